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
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(classifyInput(name), kind) << name;
}

TEST(InputNaming, ReportBaseDropsTheLastExtension) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\data\\chr1.fasta", "C:\\data\\chr1"},
        {"/d/seq.fasta.txt", "/d/seq.fasta"},
        {"C:\\my.dir\\seq", "C:\\my"},
        {"/d/.fa", "/d/"},
        {"noextension", "noextension"},
        {"", ""},
    };
    for (const auto& [path, base] : cases) EXPECT_EQ(reportBaseName(path), base) << path;
}

}  // namespace
