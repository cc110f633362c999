#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "input/input_naming.h"

namespace {

TEST(InputNaming, ClassifiesByExtension) {
    const std::vector<std::pair<std::string, InputKind>> cases = {
        {"seq.fasta", InputKind::SingleSequence}, {"seq.txt", InputKind::SingleSequence},
        {"genome.fa", InputKind::MultiRecord},    {"seq.dat", InputKind::Other},
        {"SEQ.FASTA", InputKind::Other},          {".fasta", InputKind::Other},
        {"x.fasta", InputKind::SingleSequence},   {".txt", InputKind::Other},
        {".fa", InputKind::Other},                {"a.fa", InputKind::MultiRecord},
        {"seq.fasta.txt", InputKind::SingleSequence}, {"seq", InputKind::Other},
        {"", InputKind::Other},
        // Only the file name counts: a folder's name ends in nothing.
        {"dir/.fa", InputKind::Other},            {"dir\\.fasta", InputKind::Other},
        {"my.fa/seq", InputKind::Other},          {"d/x.fa", InputKind::MultiRecord},
        {".x.fa", InputKind::MultiRecord},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(classifyInput(name), kind) << name;
}

TEST(InputNaming, ReportBaseDropsTheExtensionOfTheFileNameOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\data\\chr1.fasta", "C:\\data\\chr1"},
        {"/d/seq.fasta.txt", "/d/seq.fasta"},
        {"noextension", "noextension"},
        {"", ""},
        // A full stop in a folder's name is no extension: the reports of
        // my.project/data/seq stay beside it, named after seq.
        {"C:\\my.dir\\seq", "C:\\my.dir\\seq"},
        {"my.project/data/seq", "my.project/data/seq"},
        {"./seq", "./seq"},
        {"../x", "../x"},
        // A name whose only full stop comes first has no extension.
        {"/d/.fa", "/d/.fa"},
        {".bashrc", ".bashrc"},
        {"d/.x.fasta", "d/.x"},
    };
    for (const auto& [path, base] : cases) EXPECT_EQ(reportBaseName(path), base) << path;
}

}  // namespace
