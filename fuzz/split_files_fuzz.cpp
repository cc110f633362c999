// A real split of arbitrary bytes into a fresh temporary folder, checked
// against the plain model of fasta_split_model.h: nothing is written outside
// the folder, there is one file per header line, each named "*.fasta" with a
// distinct safe name and holding exactly its record, and the split reports
// success. Bytes that begin as gzip data are decompressed by the split: the
// model cannot read them, so for them only the decided error (or a split of
// safe, distinct, complete record files) and a clean folder are checked.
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

#include "fasta_split_model.h"
#include "input/fasta_split.h"

using fuzzmodel::check;

namespace {

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const fuzzmodel::SplitModel model = fuzzmodel::modelSplit(input);

    std::string pattern = (fs::temp_directory_path() / "split_files_fuzz_XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr);
    const fs::path root(pattern);
    const fs::path recordsFolder = root / "records";
    fs::create_directory(recordsFolder);
    const fs::path inputPath = root / "in.fa";
    {
        std::ofstream out(inputPath, std::ios::binary);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }

    std::ostringstream console;
    const std::string directory = recordsFolder.string() + "/";
    const FastaSplit split = splitFastaFile(inputPath.string(), directory, console);

    const std::string text = console.str();
    check(text.rfind("\nCheckig file size...\n\nSpliting to fasta files..", 0) == 0);
    check(text.ends_with("\t...end!\n"));

    if (input.starts_with("\x1f\x8b")) {
        if (split.failed) {
            check(text.find("\nError reading compressed file: " + inputPath.string()) != std::string::npos);
            for (std::size_t k = 0; k < split.count; ++k) check(!split.recordWritten(k));
        }
        std::set<std::string> fileNames;
        for (std::size_t k = 0; k < split.count; ++k) {
            check(split.names[k].rfind(directory, 0) == 0);
            const std::string fileName = split.names[k].substr(directory.size());
            fuzzmodel::checkRecordFileName(fileName);
            check(fileNames.insert(fileName).second);
        }
        // Only record files lie in the folder: no temporary file is left.
        for (const auto& entry : fs::directory_iterator(recordsFolder)) {
            check(entry.is_regular_file());
            check(fileNames.count(entry.path().filename().string()) == 1);
        }
        fs::remove_all(root);
        return 0;
    }

    check(!split.failed);
    check(split.count == model.records.size());
    check(split.names.size() == split.count);
    std::set<std::string> fileNames;
    for (std::size_t k = 0; k < split.count; ++k) {
        const std::string& name = split.names[k];
        check(split.recordWritten(k));
        check(name.rfind(directory, 0) == 0);
        const std::string fileName = name.substr(directory.size());
        fuzzmodel::checkRecordFileName(fileName);
        check(fileNames.insert(fileName).second);
        check(contentsOf(name) == model.records[k].contents);
    }

    // The folder holds exactly the record files, and nothing else appeared
    // next to the input.
    std::set<std::string> onDisk;
    for (const auto& entry : fs::directory_iterator(recordsFolder)) {
        check(entry.is_regular_file());
        onDisk.insert(entry.path().filename().string());
    }
    check(onDisk == fileNames);
    check(std::distance(fs::directory_iterator(root), fs::directory_iterator()) == 2);
    fs::remove_all(root);
    return 0;
}
