#include "input/input_naming.h"

#include "common/path_names.h"

namespace {

// True when `name` ends in `extension` with at least one character before it.
bool hasExtension(std::string_view name, std::string_view extension) {
    return name.size() > extension.size() && name.ends_with(extension);
}

}  // namespace

InputKind classifyInput(std::string_view path) {
    const std::string_view name = fileNameOf(path);
    if (hasExtension(name, ".fasta")) return InputKind::SingleSequence;
    if (hasExtension(name, ".txt")) return InputKind::SingleSequence;
    if (hasExtension(name, ".fa")) return InputKind::MultiRecord;
    return InputKind::Other;
}

std::string reportBaseName(std::string_view path) {
    // Only the file name has an extension: a full stop in a folder's name
    // is part of the folder, and a name's first character starts no extension.
    const std::size_t nameStart = path.size() - fileNameOf(path).size();
    const std::size_t fullStop = path.rfind('.');
    if (fullStop == std::string_view::npos || fullStop <= nameStart) return std::string(path);
    return std::string(path.substr(0, fullStop));
}

std::string_view nameWithoutCompression(std::string_view name, bool compressedContent) {
    constexpr std::string_view kCompressed = ".gz";
    if (!compressedContent || !hasExtension(name, kCompressed)) return name;
    return name.substr(0, name.size() - kCompressed.size());
}
