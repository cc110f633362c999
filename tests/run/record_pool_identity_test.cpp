// Copy identities of the parts the workers search while a long record is
// still read: whatever the workers compared early must be what the whole
// sequence gives, as the writers would compare it once the record is read.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "run/record_pool.h"
#include "run/run_test_util.h"
#include "support/gzip_members.h"
#include "support/test_support.h"

namespace {

// Random letters crowded with tandem repeats of units up to 40 letters,
// some of them with changed letters, so that identities vary.
std::string lettersWithManyRepeats(std::uint32_t length) {
    std::mt19937 random(5);
    std::string text(length, 'A');
    for (char& c : text) c = "ACGT"[random() % 4];
    for (std::uint32_t at = 0; at + 2000 < length; at += 700 + random() % 1500) {
        const std::uint32_t unit = 1 + random() % 40;
        const std::uint32_t copies = 2 + random() % 25;
        for (std::uint32_t i = at + unit; i < at + copies * unit; ++i) text[i] = text[i - unit];
        for (int changed = 0; changed < 3; ++changed) text[at + random() % (copies * unit)] = "ACGTN"[random() % 5];
    }
    return text;
}

std::string fastaOfLetters(const std::string& letters) {
    std::string file = ">long record\n";
    for (std::size_t at = 0; at < letters.size(); at += 60) file += letters.substr(at, 60) + "\n";
    return file;
}

// Every repeat of every part with its copy identity, taken as the writers
// take them: identities a part lacks are compared in the whole sequence.
std::string repeatsWithIdentities(RecordPool& pool, const PooledRecord& record) {
    std::string found;
    for (std::uint64_t part = 0; part < record.partCount; ++part) {
        SearchedPart searched = pool.nextPart();
        if (searched.identities.size() != searched.list.count()) {
            searched.identities = copyIdentities(searched.list, record.sequence.letters(), false);
        }
        found += "part " + std::to_string(part) + ":";
        for (std::uint32_t i = 0; i < searched.list.count(); ++i) {
            for (const RepeatCopy copy : searched.list.record(i))
                found += " " + std::to_string(copy.start) + "+" + std::to_string(copy.length);
            found += " = " + std::to_string(searched.identities[i].tenths) + ";";
        }
        found += "\n";
    }
    return found;
}

std::string searchedWith(const std::string& path, unsigned workers) {
    Settings settings;
    settings.partLength = 50000;
    RecordPool pool(settings, WorkerCounts{workers, workers}, false);
    // Read as the program reads it: a headered file, whatever its suffix.
    pool.add(0, InputFile{path, path, path, InputKind::SingleSequence, ""});
    pool.close();
    const PooledRecord* record = pool.nextRecord();
    EXPECT_NE(record, nullptr);
    if (record == nullptr) return {};
    std::string found = repeatsWithIdentities(pool, *record);
    pool.endRecord();
    return found;
}

TEST(RecordPoolIdentities, PartsSearchedWhileTheRecordIsReadCarryTheWholeSequencesIdentities) {
    // Letters enough for several of the loader's blocks, so that workers
    // search parts before the last block is read.
    const std::string fasta = fastaOfLetters(lettersWithManyRepeats(14000000));
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("long.fasta"), fasta);
    testsupport::writeFile(dir.file("long.fasta.gz"), testsupport::gzipMember(fasta));
    // One worker searches each part in turn once the record is read whole.
    const std::string expected = searchedWith(dir.file("long.fasta"), 1);
    ASSERT_NE(expected.find(" = 1000;"), std::string::npos);
    ASSERT_NE(expected.find(" = 9"), std::string::npos);
    for (const char* name : {"long.fasta", "long.fasta.gz"}) {
        for (const unsigned workers : {2u, 5u}) {
            EXPECT_EQ(searchedWith(dir.file(name), workers), expected) << name << ", " << workers << " workers";
        }
    }
}

}  // namespace
