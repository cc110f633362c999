// The repeat map the record pool counts in the search itself against the
// single pass over the whole sequence, and the parts it hands over against
// those of a pool that counts no map.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "input/parallel_split.h"
#include "repeatmap/invalid_letters.h"
#include "repeatmap/repeat_map_histogram.h"
#include "run/record_pool.h"
#include "run/run_test_util.h"
#include "support/test_support.h"

namespace {

// Random letters with tandem repeats, N runs, lower case and a few bytes
// that are no letters.
std::string randomLetters(std::mt19937& random, std::uint32_t length) {
    std::string text(length, 'A');
    for (char& c : text) c = "ACGT"[random() % 4];
    for (int repeats = 0; repeats < 40; ++repeats) {
        const std::uint32_t unit = 1 + random() % 30;
        const std::uint32_t at = random() % length;
        for (std::uint32_t i = at + unit; i < length && i < at + 30 * unit; ++i) text[i] = text[i - unit];
    }
    for (int runs = 0; runs < 6; ++runs) {
        const std::uint32_t at = random() % length;
        for (std::uint32_t i = at; i < length && i < at + 1 + random() % 40; ++i) text[i] = 'N';
    }
    for (int odd = 0; odd < 12; ++odd) text[random() % length] = "acgtnx"[random() % 6];
    return text;
}

// A headered file of `letters` in lines of 60.
std::string fastaOf(const std::string& letters) {
    std::string file = ">random\n";
    for (std::size_t at = 0; at < letters.size(); at += 60) file += letters.substr(at, 60) + "\n";
    return file;
}

// Every repeat of every part, as text, in order.
std::string partsOf(RecordPool& pool, const PooledRecord& record) {
    std::string found;
    for (std::uint64_t part = 0; part < record.partCount; ++part) {
        found += "part " + std::to_string(part) + ":" + runtest::repeatsOf(pool.nextPart());
    }
    return found;
}

// The map the pool counted for `letters` equals their single pass.
void expectMapOfTheSinglePass(const CountedMap& counted, const std::string& letters, int keyLength) {
    std::ostringstream console;
    const DistanceHistogram expected =
        computeRepeatMap(letters.data(), static_cast<std::uint32_t>(letters.size()), keyLength, console, false, 1);
    EXPECT_EQ(counted.map.size, expected.size);
    EXPECT_TRUE(std::equal(counted.map.counts.begin(), counted.map.counts.end(), expected.counts.begin(),
                           expected.counts.end()));
}

struct Case {
    std::uint32_t letters;
    std::uint32_t partLength;
    int keyLength;
    unsigned workers;
    bool softMask;
};

TEST(RecordPoolMap, MapOfTheSearchEqualsTheSinglePass) {
    const Case cases[] = {
        {20000, 1000, 8, 2, false}, {20000, 333, 5, 3, true},   {20000, 7, 8, 4, false},
        {5000, 3, 6, 8, false},     {30000, 100000, 8, 3, false}, {25000, 2048, 1, 2, false},
        // Far more parts than may wait for the caller: those without room
        // are counted for the map alone and searched again in their turn.
        {60000, 10, 8, 3, false},   {50000, 8, 4, 2, true},
        // Parts on either side of the length up to which a part lists its
        // keys (4^k letters), the last part shorter; and a record of one
        // part too long to list them (the one of 30,000 letters lists them).
        {70000, 65536, 8, 3, false}, {70000, 65537, 8, 2, true}, {5000, 1024, 5, 3, false},
        {5000, 1025, 5, 2, false},   {70000, 100000, 8, 3, true},
    };
    std::mt19937 random(77);
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.letters) + " letters, parts of " + std::to_string(c.partLength) +
                                 ", k=" + std::to_string(c.keyLength) + ", " + std::to_string(c.workers) + " workers";
        SCOPED_TRACE(what);
        const std::string letters = randomLetters(random, c.letters);
        testsupport::TempDir dir;
        const std::string path = dir.file("seq.fasta");
        testsupport::writeFile(path, fastaOf(letters));
        Settings settings;
        settings.partLength = c.partLength;
        settings.keyLength = c.keyLength;
        settings.softMask = c.softMask;

        std::ostringstream console;
        const DistanceHistogram expected = computeRepeatMap(letters.data(), c.letters, c.keyLength, console,
                                                            c.softMask, 1);
        // Without the map, for the parts.
        std::string expectedParts;
        {
            RecordPool pool(settings, WorkerCounts{c.workers, c.workers}, false);
            pool.add(0, runtest::inputFile(path));
            pool.close();
            const PooledRecord* record = pool.nextRecord();
            ASSERT_NE(record, nullptr);
            EXPECT_FALSE(pool.countsMap());
            expectedParts = partsOf(pool, *record);
            pool.endRecord();
        }

        RecordPool pool(settings, WorkerCounts{c.workers, c.workers}, false, true);
        pool.add(0, runtest::inputFile(path));
        pool.close();
        const PooledRecord* record = pool.nextRecord();
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(pool.countsMap());
        // Asked for before any part is taken, as the GRM files ask for it.
        const CountedMap counted = pool.recordMap();
        EXPECT_EQ(counted.map.size, expected.size);
        EXPECT_EQ(counted.map.keyLength, c.keyLength);
        EXPECT_TRUE(std::equal(counted.map.counts.begin(), counted.map.counts.end(), expected.counts.begin(),
                               expected.counts.end()));
        // The spans told hold every invalid letter: their messages are the single pass's.
        std::ostringstream messages;
        writeInvalidLetterMessages(record->sequence.text.get(), counted.invalidSpans,
                                   keycoding::letterCodes(c.softMask), messages, 2);
        EXPECT_EQ(messages.str(), console.str());
        EXPECT_EQ(partsOf(pool, *record), expectedParts);
        pool.endRecord();
        EXPECT_EQ(pool.nextRecord(), nullptr);
    }
}

// The map asked for after every part was taken (as the HTML page asks for
// it), and records one after the other, each with a map of its own.
TEST(RecordPoolMap, RecordsOneAfterTheOtherEachWithItsMap) {
    std::mt19937 random(4);
    testsupport::TempDir dir;
    Settings settings;
    settings.partLength = 500;
    std::vector<std::string> texts;
    RecordPool pool(settings, WorkerCounts{3, 3}, true, true);
    for (std::size_t i = 0; i < 4; ++i) {
        texts.push_back(randomLetters(random, 3000 + 1700 * static_cast<std::uint32_t>(i)));
        const std::string path = dir.file("seq" + std::to_string(i) + ".fasta");
        testsupport::writeFile(path, fastaOf(texts.back()));
        pool.add(i, runtest::inputFile(path));
    }
    pool.close();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const PooledRecord* record = pool.nextRecord();
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->tag, i);
        partsOf(pool, *record);
        SCOPED_TRACE("record " + std::to_string(i));
        expectMapOfTheSinglePass(pool.recordMap(), texts[i], settings.keyLength);
        pool.endRecord();
    }
    EXPECT_EQ(pool.nextRecord(), nullptr);
}

// The records of a split written side by side, each searched as its
// letters arrive and handed over once its file has its name: every record's
// map equals its single pass, and its parts those of its file read alone,
// also for a record of far more parts than may wait for the caller while
// later records are searched beside it.
TEST(RecordPoolMap, RecordsOfASplitSideBySideEachWithItsMap) {
    std::mt19937 random(19);
    testsupport::TempDir dir;
    Settings settings;
    settings.partLength = 10;
    settings.keyLength = 6;
    const std::uint32_t lengths[] = {900, 50000, 3, 12000, 0, 45000, 700};
    std::vector<std::string> texts;
    std::string input;
    for (const std::uint32_t length : lengths) {
        texts.push_back(length == 0 ? std::string() : randomLetters(random, length));
        input += ">r" + std::to_string(texts.size()) + "\n";
        for (std::size_t at = 0; at < texts.back().size(); at += 60) input += texts.back().substr(at, 60) + "\n";
    }
    const std::string path = dir.file("in.fa");
    testsupport::writeFile(path, input);

    RecordPool pool(settings, WorkerCounts{3, 3}, false, true);
    ASSERT_TRUE(pool.countsMap());
    std::ostringstream splitConsole;
    ParallelFastaSplit split(path, dir.path().string() + "/", "", &pool, 3);
    ASSERT_TRUE(split.begin(splitConsole));
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const PooledRecord* record = pool.nextRecord();
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->tag, i);
        ASSERT_TRUE(record->written);
        ASSERT_TRUE(record->searched());
        expectMapOfTheSinglePass(pool.recordMap(), texts[i], settings.keyLength);
        parts.push_back(partsOf(pool, *record));
        pool.endRecord();
    }
    EXPECT_EQ(pool.nextRecord(), nullptr);
    EXPECT_FALSE(split.finish(splitConsole).failed);

    // Each record file read alone, by a pool that counts no map.
    RecordPool alone(settings, WorkerCounts{3, 3}, false);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        alone.add(i, runtest::inputFile(dir.file("r" + std::to_string(i + 1) + ".fasta")));
    }
    alone.close();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const PooledRecord* record = alone.nextRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(partsOf(alone, *record), parts[i]) << "record " << i;
        alone.endRecord();
    }
}

// A pool asked for the counters up to a longest distance: the single pass's
// counters that far, its size that of the whole map.
TEST(RecordPoolMap, CountersUpToTheLongestDistanceAskedFor) {
    std::mt19937 random(31);
    const std::string letters = randomLetters(random, 40000);
    testsupport::TempDir dir;
    const std::string path = dir.file("seq.fasta");
    testsupport::writeFile(path, fastaOf(letters));
    Settings settings;
    settings.partLength = 3000;
    std::ostringstream console;
    const DistanceHistogram whole = computeRepeatMap(letters.data(), 40000, settings.keyLength, console, false, 1);
    for (const std::uint32_t longest : {0u, 5u, 2999u, 3000u, whole.size - 1, whole.size + 10}) {
        SCOPED_TRACE("longest " + std::to_string(longest));
        RecordPool pool(settings, WorkerCounts{3, 3}, false, true, longest);
        pool.add(0, runtest::inputFile(path));
        pool.close();
        ASSERT_NE(pool.nextRecord(), nullptr);
        const CountedMap counted = pool.recordMap();
        EXPECT_EQ(counted.map.size, whole.size);
        const std::size_t kept = std::min<std::size_t>(whole.size, std::size_t{longest} + 1);
        EXPECT_TRUE(std::equal(counted.map.counts.begin(), counted.map.counts.end(), whole.counts.begin(),
                               whole.counts.begin() + kept));
        pool.endRecord();
    }
}

// Keys longer than 8 letters, and one worker: the map is not counted in the
// search (it is counted on its own, as before).
TEST(RecordPoolMap, CountedInTheSearchOnlyWithWorkersAndShortKeys) {
    Settings settings;
    settings.keyLength = 9;
    EXPECT_FALSE(RecordPool(settings, WorkerCounts{4, 4}, false, true).countsMap());
    settings.keyLength = 8;
    EXPECT_FALSE(RecordPool(settings, WorkerCounts{1, 1}, false, true).countsMap());
    EXPECT_TRUE(RecordPool(settings, WorkerCounts{2, 2}, false, true).countsMap());
}

}  // namespace
