// The FASTA splitter's pure parts on arbitrary bytes, checked against a plain
// model of its rules (fasta_split_model.h): the scanner, fed in blocks of
// sizes the input chooses, gives one record per header line, each with its
// header and exactly its lines followed by CR LF, and reports the lines
// before the first header once; the naming gives every record a distinct,
// safe "*.fasta" name inside the output folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fasta_split_model.h"
#include "input/fasta_record_scanner.h"
#include "input/fasta_split.h"
#include "input/record_naming.h"

using fuzzmodel::check;

namespace {

struct RecordingSink {
    std::vector<fuzzmodel::Record> records;
    std::uint64_t skipped = 0;
    int skippedCalls = 0;

    void skippedLines(std::uint64_t count) {
        check(records.empty() && count > 0);
        ++skippedCalls;
        skipped = count;
    }
    void startRecord(std::string_view headerLine) { records.push_back({std::string(headerLine), {}}); }
    void write(std::string_view bytes) {
        check(!records.empty());
        records.back().contents.append(bytes);
    }
};

void checkScanner(std::string_view input, std::uint8_t blockSeed, const fuzzmodel::SplitModel& model) {
    RecordingSink sink;
    FastaRecordScanner<RecordingSink> scanner(sink);
    // Block sizes of 1 to 16 bytes in a pattern the seed picks, so that CR LF
    // pairs, ">" and line feeds land on every side of a block boundary.
    std::uint32_t state = blockSeed * 2654435761u + 1;
    for (std::size_t at = 0; at < input.size();) {
        state = state * 1103515245u + 12345u;
        const std::size_t size = std::min<std::size_t>(1 + (state >> 16) % 16, input.size() - at);
        scanner.feed(input.data() + at, size);
        at += size;
    }
    scanner.finish();

    check(sink.skippedCalls == (model.skippedLines > 0 ? 1 : 0));
    check(sink.skipped == model.skippedLines);
    check(sink.records.size() == model.records.size());
    for (std::size_t k = 0; k < model.records.size(); ++k) {
        check(sink.records[k].header == model.records[k].header);
        check(sink.records[k].contents == model.records[k].contents);
    }
}

void checkNaming(const fuzzmodel::SplitModel& model) {
    FastaSplit split;
    split.directory = "out/";
    RecordPathRegistry registry;
    std::set<std::string> paths;
    for (std::size_t k = 0; k < model.records.size(); ++k) {
        const std::string base = recordPathFromHeader(split, model.records[k].header, k + 1);
        check(base.rfind(split.directory, 0) == 0);
        const std::string stem = base.substr(split.directory.size());
        check(stem.size() <= kMaxIdentifierLength && stem != "." && stem != "..");
        const std::string path = registry.claim(base, k + 1);
        check(path.rfind(base, 0) == 0);
        fuzzmodel::checkRecordFileName(std::string_view(path).substr(split.directory.size()));
        check(paths.insert(path).second);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const fuzzmodel::SplitModel model = fuzzmodel::modelSplit(input);
    checkScanner(input, data[0], model);
    checkNaming(model);
    return 0;
}
