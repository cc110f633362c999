#include "input/load_sequence.h"

#include "input/input_naming.h"

LoadStatus loadSequence(const std::string& path, std::string_view namingPath, bool softMask, unsigned threads,
                        SequenceData& sequence, std::ostream& console) {
    const LoadOptions load{.threads = threads};
    switch (classifyInput(namingPath)) {
        case InputKind::SingleSequence:
            return readHeaderedSequence(path, sequence, console, load);
        case InputKind::Other:
            return softMask ? readSoftMaskedLetterSequence(path, sequence, console, load)
                            : readLetterSequence(path, sequence, console, load);
        case InputKind::MultiRecord:
            break;
    }
    return LoadStatus::Loaded;
}
