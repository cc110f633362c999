// The parallel loader against the in-order parsers: the same text, length,
// header and stop letter for any cut into regions and blocks; read errors,
// a file that shrinks or reads differently, and nothing written past the
// measured size.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "input/parallel_loading.h"
#include "input/region_scan.h"
#include "input/sequence_parsers.h"

namespace {

// Reads `content` like a file measured at `size` bytes: never past `size`
// (a file that grew), and only what there is (a file that shrank). A read
// that touches [failFrom, failTo) fails.
struct MemoryFile {
    std::string content;
    std::uint64_t failFrom = 0;
    std::uint64_t failTo = 0;

    long long read(std::uint64_t offset, char* buffer, std::size_t count, std::uint64_t size) const {
        if (offset >= size || offset >= content.size()) return 0;
        const std::uint64_t end = std::min<std::uint64_t>({offset + count, size, content.size()});
        if (offset < failTo && end > failFrom) return -1;
        // Short reads now and then: the loader must go on reading.
        const std::uint64_t delivered = end - offset > 3 && offset % 5 == 1 ? (end - offset) / 2 : end - offset;
        std::memcpy(buffer, content.data() + offset, delivered);
        return static_cast<long long>(delivered);
    }
    ContentReader reader(std::uint64_t size) const {
        return [this, size](std::uint64_t offset, char* buffer, std::size_t count) {
            return read(offset, buffer, count, size);
        };
    }
};

constexpr char kGuard = '\x5a';
constexpr std::size_t kGuardBytes = 64;

// A text of capacity `size` followed by guard bytes that must stay untouched.
struct GuardedText {
    explicit GuardedText(std::size_t size) : size(size), bytes(size + kGuardBytes, kGuard) {}
    char* data() { return bytes.data(); }
    bool guardIntact() const {
        return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(size), bytes.end(),
                           [](char c) { return c == kGuard; });
    }
    std::size_t size;
    std::vector<char> bytes;
};

struct Expected {
    std::string text;
    std::string header;
    bool stopped = false;
    char invalid = 0;
};

Expected parseHeadered(const std::string& content) {
    std::vector<char> text(content.size() + 1);
    HeaderedParser parser(text.data());
    parser.feed(content.data(), content.size());
    parser.finish();
    return {std::string(text.data(), parser.length()), parser.header()};
}

template <LetterSet Letters>
Expected parseLetters(const std::string& content) {
    std::vector<char> text(content.size() + 10);
    BasicLetterParser<Letters> parser(text.data());
    parser.feed(content.data(), content.size());
    parser.finish();
    return {std::string(text.data(), parser.length()), "", parser.stoppedAtInvalidLetter(), parser.invalidLetter()};
}

// The cuts every input is loaded with: regions (one, a few, more than there
// are bytes) and block sizes from one byte up. The regions decide the result;
// one cut of each runs on threads, the others take their regions in turn on
// the calling thread (starting threads is slow under the sanitizers).
std::vector<ParallelLoadSettings> cutsFor(std::size_t size) {
    std::vector<ParallelLoadSettings> cuts;
    for (const std::size_t regions : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, size + 5}) {
        for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{64}}) {
            const unsigned threads = block == 5 ? static_cast<unsigned>(std::min<std::size_t>(regions, 3)) : 1;
            cuts.push_back({threads, regions, block});
        }
    }
    return cuts;
}

std::string describe(const std::string& content, const ParallelLoadSettings& cut) {
    std::string shown;
    for (const char c : content.substr(0, 120)) shown += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    return "content \"" + shown + "\" (" + std::to_string(content.size()) + " bytes), regions " +
           std::to_string(cut.regions) + ", block " + std::to_string(cut.blockSize);
}

void expectHeaderedSame(const std::string& content) {
    const Expected expected = parseHeadered(content);
    const MemoryFile file{content};
    for (const ParallelLoadSettings& cut : cutsFor(content.size())) {
        GuardedText text(content.size());
        const ParallelHeaderedLoad load = loadHeaderedInParallel(file.reader(content.size()), content.size(), text.data(), cut);
        ASSERT_EQ(load.outcome, ParallelLoadOutcome::Loaded) << describe(content, cut);
        EXPECT_EQ(load.header, expected.header) << describe(content, cut);
        ASSERT_EQ(std::string(text.data(), load.length), expected.text) << describe(content, cut);
        EXPECT_TRUE(text.guardIntact()) << describe(content, cut);
    }
}

template <LetterSet Letters>
void expectLettersSame(const std::string& content) {
    const Expected expected = parseLetters<Letters>(content);
    const MemoryFile file{content};
    for (const ParallelLoadSettings& cut : cutsFor(content.size())) {
        GuardedText text(content.size());
        const ParallelLetterLoad load =
            loadLettersInParallel<Letters>(file.reader(content.size()), content.size(), text.data(), cut);
        ASSERT_EQ(load.outcome, ParallelLoadOutcome::Loaded) << describe(content, cut);
        ASSERT_EQ(std::string(text.data(), load.length), expected.text) << describe(content, cut);
        EXPECT_EQ(load.stoppedAtInvalidLetter, expected.stopped) << describe(content, cut);
        EXPECT_EQ(load.invalidLetter, expected.invalid) << describe(content, cut);
        EXPECT_TRUE(text.guardIntact()) << describe(content, cut);
    }
}

// Lines of random length from a few kinds of bytes, ended by LF, CR LF, a
// lone CR or nothing; CRs are frequent so that they fall on every kind of
// region and block boundary.
std::string randomLines(std::mt19937& random, std::size_t lines, const std::string& letters) {
    static const char* const kEnds[] = {"\n", "\r\n", "\r", "\r\r\n", "", "\n\n"};
    std::string content;
    for (std::size_t line = 0; line < lines; ++line) {
        for (std::size_t i = random() % 12; i > 0; --i) content += letters[random() % letters.size()];
        content += kEnds[random() % std::size(kEnds)];
    }
    return content;
}

TEST(ParallelLoading, HeaderedFileLoadsAsTheParserReadsIt) {
    const std::string longHeader = ">" + std::string(300, 'h') + "\r\n";
    const std::string explicitCases[] = {
        "",
        "\n",
        "\r",
        "\r\n",
        ">header only",
        ">header only\r",
        ">header only\r\n",
        ">h\nACGT",
        ">h\r\nAC\r\nGT\r\n",
        ">h\nAC\rGT\r",
        ">h\n\r\r\r\n\r\n\n\r",
        ">h\r\r\nA\r",
        longHeader + "ACGT\r\nacgt\n",
        std::string(300, 'h'),  // no line end: all header
        ">" + std::string(254, 'h') + "\r\r\nA",  // the first CR is the header's 256th character
    };
    for (const std::string& content : explicitCases) expectHeaderedSame(content);

    std::mt19937 random(7);
    for (int round = 0; round < 150; ++round) {
        expectHeaderedSame(randomLines(random, 1 + random() % 25, "ACGTNacgx>\r"));
    }
}

TEST(ParallelLoading, LetterFileStopsWhereTheParserStops) {
    const std::string explicitCases[] = {
        "",
        "ACGTN",
        "ACGTN\n",
        "ACGT\r\nACGT",
        "ACGT\rACGT",
        "ACGT\r",
        "\r",
        "\r\n",
        "xACGT",
        "ACGTacgt",
        "ACGTNNNNACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTx",
    };
    for (const std::string& content : explicitCases) {
        expectLettersSame<LetterSet::UpperCase>(content);
        expectLettersSame<LetterSet::SoftMasked>(content);
    }

    // Long runs with one or two stops (or none) anywhere: early, late, in the
    // first or last region, a CR before a LF or alone.
    std::mt19937 random(11);
    const std::string stops[] = {"x", "\r\n", "\r", "\n", "a", ">", "\r\r"};
    for (int round = 0; round < 150; ++round) {
        std::string content;
        for (std::size_t i = random() % 150; i > 0; --i) content += "ACGTNacgtn"[random() % (round % 2 ? 10 : 5)];
        for (int stop = random() % 3; stop > 0; --stop) {
            content.insert(random() % (content.size() + 1), stops[random() % std::size(stops)]);
        }
        expectLettersSame<LetterSet::UpperCase>(content);
        expectLettersSame<LetterSet::SoftMasked>(content);
    }
}

TEST(ParallelLoading, ReadErrorFailsWhereTheBytesAreNeeded) {
    const std::string headered = ">h\n" + std::string(200, 'A') + "\n" + std::string(200, 'C') + "\n";
    const ParallelLoadSettings cut{3, 3, 16};
    for (const std::uint64_t at : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{150}, headered.size() - 1}) {
        const MemoryFile file{headered, at, at + 1};
        GuardedText text(headered.size());
        EXPECT_EQ(loadHeaderedInParallel(file.reader(headered.size()), headered.size(), text.data(), cut).outcome,
                  ParallelLoadOutcome::ReadFailed)
            << at;
    }

    // A letter file needs the bytes up to its stop (and the one after a CR) only.
    const std::string letters = std::string(100, 'A') + "\r\n" + std::string(300, 'G');
    const struct {
        std::uint64_t failAt;
        ParallelLoadOutcome outcome;
    } letterCases[] = {
        {0, ParallelLoadOutcome::ReadFailed},
        {100, ParallelLoadOutcome::ReadFailed},
        {101, ParallelLoadOutcome::ReadFailed},  // tells whether the CR is reported as a LF
        {250, ParallelLoadOutcome::Loaded},      // far behind the stop
        {letters.size() - 1, ParallelLoadOutcome::Loaded},
    };
    for (const auto& c : letterCases) {
        const MemoryFile file{letters, c.failAt, c.failAt + 1};
        GuardedText text(letters.size());
        const ParallelLetterLoad load =
            loadLettersInParallel<LetterSet::UpperCase>(file.reader(letters.size()), letters.size(), text.data(), {4, 4, 8});
        EXPECT_EQ(load.outcome, c.outcome) << c.failAt;
        if (load.outcome == ParallelLoadOutcome::Loaded) {
            EXPECT_EQ(load.length, 100u);
            EXPECT_EQ(load.invalidLetter, '\n');
        }
    }
}

TEST(ParallelLoading, FileThatShrinksIsToBeReadAgainAndOneThatGrowsIsReadToItsMeasuredSize) {
    const std::string headered = ">h\r\n" + std::string(500, 'T') + "\r\n";
    const std::string letters = std::string(500, 'T');
    for (const std::size_t kept : {std::size_t{0}, std::size_t{2}, std::size_t{300}, std::size_t{503}}) {
        const MemoryFile shrunk{headered.substr(0, kept)};
        GuardedText text(headered.size());
        EXPECT_EQ(loadHeaderedInParallel(shrunk.reader(headered.size()), headered.size(), text.data(), {3, 3, 32}).outcome,
                  ParallelLoadOutcome::Changed)
            << kept;
        const MemoryFile shrunkLetters{letters.substr(0, std::min(kept, letters.size() - 1))};
        GuardedText letterText(letters.size());
        EXPECT_EQ(loadLettersInParallel<LetterSet::UpperCase>(shrunkLetters.reader(letters.size()), letters.size(),
                                                              letterText.data(), {3, 3, 32})
                      .outcome,
                  ParallelLoadOutcome::Changed)
            << kept;
    }

    // Bytes beyond the measured size are never read: a CR that ends the
    // measured content stays a character although a LF now follows it.
    const std::string grown = ">h\nACGT\r\nGG";
    const std::uint64_t measured = 8;  // ">h\nACGT\r"
    const MemoryFile file{grown};
    GuardedText text(measured);
    const ParallelHeaderedLoad load = loadHeaderedInParallel(file.reader(measured), measured, text.data(), {2, 2, 2});
    ASSERT_EQ(load.outcome, ParallelLoadOutcome::Loaded);
    EXPECT_EQ(std::string(text.data(), load.length), "ACGT\r");
    EXPECT_TRUE(text.guardIntact());
}

TEST(ParallelLoading, FileThatReadsDifferentlyTheSecondTimeIsToBeReadAgainWithinItsSize) {
    // The second reading of each region finds fewer line feeds, so that every
    // region keeps more than the first reading placed for it.
    const std::string first = ">h\n" + std::string(40, '\n') + std::string(40, 'A') + std::string(40, '\n');
    const std::string second = ">h\n" + std::string(120, 'C');
    std::atomic<int> headerReads{0};
    std::atomic<std::uint64_t> bytesRead{0};
    const std::uint64_t size = first.size();
    const ContentReader changing = [&](std::uint64_t offset, char* buffer, std::size_t count) -> long long {
        const std::uint64_t end = std::min<std::uint64_t>(offset + count, size);
        if (offset >= end) return 0;
        // The first reading of the whole file: the header plus every byte once.
        const bool firstReading = bytesRead.fetch_add(end - offset) < size + 64;
        headerReads += offset == 0;
        std::memcpy(buffer, (firstReading ? first : second).data() + offset, end - offset);
        return static_cast<long long>(end - offset);
    };
    GuardedText text(size);
    const ParallelHeaderedLoad load = loadHeaderedInParallel(changing, size, text.data(), {1, 4, 8});
    EXPECT_EQ(load.outcome, ParallelLoadOutcome::Changed);
    EXPECT_TRUE(text.guardIntact());
    EXPECT_EQ(headerReads.load(), 1);
}

// The kept bytes one by one: the rule the scans must agree with.
std::string keptBytesOneByOne(const std::string& bytes, int next) {
    std::string kept;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int follower = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : next;
        if (bytes[i] == '\n' || (bytes[i] == '\r' && follower == '\n')) continue;
        kept += bytes[i];
    }
    return kept;
}

TEST(RegionScan, LongStretchesAreCountedAndCopiedByTheRule) {
    // Long enough for the counter's wide steps and its lane sums, with
    // stretches where nearly every byte is dropped.
    std::mt19937 random(3);
    for (const std::size_t length : {std::size_t{17}, std::size_t{4095}, std::size_t{4097}, std::size_t{20000}}) {
        for (const char* alphabet : {"\r\nA", "\n", "\r\n", "ACGT\r\n"}) {
            std::string bytes;
            for (std::size_t i = 0; i < length; ++i) bytes += alphabet[random() % std::strlen(alphabet)];
            for (const int next : {kNoNextByte, int{'\n'}}) {
                const std::string kept = keptBytesOneByOne(bytes, next);
                EXPECT_EQ(countKeptLineBytes(bytes.data(), bytes.size(), next), kept.size()) << length << alphabet;
                std::string out(bytes.size(), '#');
                copyKeptLineBytes(bytes.data(), bytes.size(), next, out.data(), out.size());
                EXPECT_EQ(out.substr(0, kept.size()), kept) << length << alphabet;
            }
        }
    }
}

TEST(RegionScan, KeptBytesAreCountedAndCopiedAlike) {
    const struct {
        std::string bytes;
        int next;
        std::string kept;
    } cases[] = {
        {"", kNoNextByte, ""},
        {"AC\nGT", kNoNextByte, "ACGT"},
        {"AC\r\nGT\r", '\n', "ACGT"},
        {"AC\r\nGT\r", 'A', "ACGT\r"},
        {"AC\r\nGT\r", kNoNextByte, "ACGT\r"},
        {"\nA\r\rB\r\n", kNoNextByte, "A\r\rB"},
        {std::string(600, '\n') + "A" + std::string(600, '\r') + "\n", kNoNextByte, "A" + std::string(599, '\r')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countKeptLineBytes(c.bytes.data(), c.bytes.size(), c.next), c.kept.size()) << c.kept;
        std::string out(c.bytes.size() + 1, '#');
        EXPECT_EQ(copyKeptLineBytes(c.bytes.data(), c.bytes.size(), c.next, out.data(), out.size()), c.kept.size());
        EXPECT_EQ(out.substr(0, c.kept.size()), c.kept);
        // With less room, only what fits is written.
        std::string tight(c.kept.size() / 2 + 1, '#');
        const std::size_t room = c.kept.size() / 2;
        copyKeptLineBytes(c.bytes.data(), c.bytes.size(), c.next, tight.data(), room);
        EXPECT_EQ(tight, c.kept.substr(0, room) + "#");
    }
}

}  // namespace
