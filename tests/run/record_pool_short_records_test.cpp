// Short records, which the caller searches itself rather than waking a
// worker, among longer ones that the workers search: every part, its
// messages, copy identities and periods are what a pool without workers
// hands over, record after record.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "input/parallel_split.h"
#include "run/record_pool.h"
#include "run/run_test_util.h"
#include "support/test_support.h"

namespace {

// Random letters with a few tandem repeats, an N run and an invalid letter.
std::string shortRecordLetters(std::mt19937& random, std::uint32_t length) {
    std::string text(length, 'A');
    for (char& c : text) c = "ACGT"[random() % 4];
    if (length < 2) return text;
    for (int repeats = 0; repeats < 3; ++repeats) {
        const std::uint32_t unit = 1 + random() % 12;
        const std::uint32_t at = random() % length;
        for (std::uint32_t i = at + unit; i < length && i < at + 15 * unit; ++i) text[i] = text[i - unit];
    }
    text[random() % length] = 'N';
    text[random() % length] = 'x';
    return text;
}

// Every part of the record the pool gave, as text, in order.
std::string shortRecordParts(RecordPool& pool, const PooledRecord& record) {
    std::string found;
    for (std::uint64_t part = 0; part < record.partCount; ++part) {
        const SearchedPart searched = pool.nextPart();
        found += "part " + std::to_string(part) + ":" + runtest::repeatsOf(searched) + " identities";
        for (const CopyIdentity identity : searched.identities) found += " " + std::to_string(identity.tenths);
        for (const std::uint32_t period : searched.periods) found += " p" + std::to_string(period);
    }
    return found;
}

TEST(RecordPoolShortRecords, SearchedByTheCallerAsByAPoolWithoutWorkers) {
    std::mt19937 random(12);
    // Either side of the length below which the caller searches a record.
    const std::uint32_t lengths[] = {0, 1, 150, 4095, 30000, 4096, 4097, 2, 12000, 700, 3000};
    std::string input;
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        input += ">r" + std::to_string(i + 1) + "\n";
        const std::string letters = shortRecordLetters(random, lengths[i]);
        for (std::size_t at = 0; at < letters.size(); at += 60) input += letters.substr(at, 60) + "\n";
    }
    for (const std::uint32_t partLength : {1000000u, 1000u}) {
        SCOPED_TRACE("parts of " + std::to_string(partLength));
        testsupport::TempDir dir;
        const std::string path = dir.file("in.fa");
        testsupport::writeFile(path, input);
        Settings settings;
        settings.partLength = partLength;

        // Split side by side while the pool of workers reads each record.
        std::vector<std::string> parts;
        {
            RecordPool pool(settings, WorkerCounts{4, 4}, true);
            ASSERT_TRUE(pool.threaded());
            std::ostringstream splitConsole;
            ParallelFastaSplit split(path, dir.path().string() + "/", "", &pool, 3);
            ASSERT_TRUE(split.begin(splitConsole));
            while (const PooledRecord* record = pool.nextRecord()) {
                ASSERT_TRUE(record->written);
                parts.push_back(shortRecordParts(pool, *record));
                pool.endRecord();
            }
            EXPECT_FALSE(split.finish(splitConsole).failed);
        }
        ASSERT_EQ(parts.size(), std::size(lengths));

        // Each record file read alone by a pool without workers.
        RecordPool alone(settings, WorkerCounts{1, 1}, true);
        ASSERT_FALSE(alone.threaded());
        for (std::size_t i = 0; i < std::size(lengths); ++i) {
            alone.add(i, runtest::inputFile(dir.file("r" + std::to_string(i + 1) + ".fasta")));
        }
        alone.close();
        for (std::size_t i = 0; i < std::size(lengths); ++i) {
            const PooledRecord* record = alone.nextRecord();
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(shortRecordParts(alone, *record), parts[i]) << "record " << i << " of " << lengths[i];
            alone.endRecord();
        }
        EXPECT_EQ(alone.nextRecord(), nullptr);
    }
}

}  // namespace
