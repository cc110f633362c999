// Arbitrary bytes split in order (splitFastaFile) and side by side
// (ParallelFastaSplit, three writers) into folders of their own: the same
// console text, outcome, record names and record files, and nothing told on
// standard error by the split side by side. The split in order is checked
// against its model by the split_files target; here it is the reference.
// Compressed bytes go to the split in order either way and are left out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "common/captured_output.h"
#include "fasta_split_model.h"
#include "input/fasta_split.h"
#include "input/parallel_split.h"

using fuzzmodel::check;

namespace {

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> filesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        check(entry.is_regular_file());
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.starts_with("\x1f\x8b")) return 0;

    std::string pattern = (fs::temp_directory_path() / "split_side_by_side_fuzz_XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr);
    const fs::path root(pattern);
    const fs::path inputPath = root / "in.fa";
    {
        std::ofstream out(inputPath, std::ios::binary);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    const fs::path inOrderFolder = root / "in-order";
    const fs::path sideFolder = root / "side";
    fs::create_directory(inOrderFolder);
    fs::create_directory(sideFolder);
    const std::string inOrderDirectory = inOrderFolder.string() + "/";
    const std::string sideDirectory = sideFolder.string() + "/";

    std::ostringstream inOrderConsole;
    const FastaSplit inOrder = splitFastaFile(inputPath.string(), inOrderDirectory, inOrderConsole);
    std::ostringstream sideConsole;
    CapturedOutput told;
    const FastaSplit side =
        splitFastaFileInParallel(inputPath.string(), sideDirectory, sideConsole, "", nullptr, 3, Teller(told));

    check(sideConsole.str() == inOrderConsole.str());
    check(told.toldLines().empty());
    check(side.failed == inOrder.failed);
    check(side.count == inOrder.count);
    check(filesIn(sideFolder) == filesIn(inOrderFolder));
    for (std::size_t k = 0; k < side.count; ++k) {
        check(side.recordWritten(k) == inOrder.recordWritten(k));
        check(side.names[k].substr(sideDirectory.size()) == inOrder.names[k].substr(inOrderDirectory.size()));
        check(contentsOf(side.names[k]) == contentsOf(inOrder.names[k]));
    }
    fs::remove_all(root);
    return 0;
}
