#include "input/parallel_loading.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "input/region_scan.h"
#include "common/task_threads.h"

namespace {

using Outcome = ParallelLoadOutcome;

// Reads `count` bytes from `offset` on, going on after short reads; fewer
// only where the content ends, -1 on a read error.
long long readFully(const ContentReader& read, std::uint64_t offset, char* buffer, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const long long n = read(offset + got, buffer + got, count - got);
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

struct Region {
    std::uint64_t begin;
    std::uint64_t end;
};

// Region `index` of `count` nearly equal regions of [begin, end).
Region regionOf(std::uint64_t begin, std::uint64_t end, std::size_t count, std::size_t index) {
    const std::uint64_t total = end - begin;
    const std::uint64_t share = total / count;
    const std::uint64_t extra = total % count;  // the first `extra` regions are one byte longer
    const auto at = [&](std::uint64_t i) { return begin + share * i + std::min<std::uint64_t>(i, extra); };
    return {at(index), at(index + 1)};
}

void lowerTo(std::atomic<std::uint64_t>& value, std::uint64_t candidate) {
    std::uint64_t current = value.load();
    while (candidate < current && !value.compare_exchange_weak(current, candidate)) {
    }
}

std::size_t regionCount(const ParallelLoadSettings& settings) {
    if (settings.regions != 0) return settings.regions;
    return settings.threads != 0 ? settings.threads : 1;
}

// The header line of a headered file, read in order from the start: the
// header and where the lines after it begin (`size` when there are none).
struct HeaderLine {
    Outcome outcome = Outcome::Loaded;
    std::string header;
    std::uint64_t bodyStart = 0;
};

HeaderLine readHeaderLine(const ContentReader& read, std::uint64_t size, char* text, std::size_t blockSize) {
    // A header line is short as a rule: small blocks spare reading much of
    // the file twice.
    constexpr std::size_t kHeaderBlock = std::size_t{64} << 10;
    blockSize = std::min(blockSize, kHeaderBlock);
    HeaderLine line;
    HeaderedParser parser(text);  // fed the header line alone, so it writes no text
    const std::unique_ptr<char[]> block(new char[blockSize]);
    std::uint64_t offset = 0;
    while (offset < size) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, size - offset));
        const long long got = readFully(read, offset, block.get(), want);
        if (got < 0) return {Outcome::ReadFailed, "", 0};
        if (static_cast<std::size_t>(got) < want) return {Outcome::Changed, "", 0};
        const auto* lineFeed = static_cast<const char*>(std::memchr(block.get(), '\n', want));
        const std::size_t taken = lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - block.get()) + 1 : want;
        parser.feed(block.get(), taken);
        offset += taken;
        if (lineFeed != nullptr) break;
    }
    parser.finish();  // keeps a CR that ends a file without line feed
    line.header = parser.header();
    line.bodyStart = offset;
    return line;
}

// The worse of two outcomes: a read error outweighs a change.
Outcome worse(Outcome a, Outcome b) {
    if (a == Outcome::ReadFailed || b == Outcome::ReadFailed) return Outcome::ReadFailed;
    if (a == Outcome::Changed || b == Outcome::Changed) return Outcome::Changed;
    return Outcome::Loaded;
}

}  // namespace

ParallelHeaderedLoad loadHeaderedInParallel(const ContentReader& read, std::uint64_t size, char* text,
                                            const ParallelLoadSettings& settings) {
    const std::size_t blockSize = std::max<std::size_t>(settings.blockSize, 1);
    const unsigned threads = std::max(settings.threads, 1u);
    ParallelHeaderedLoad result;
    HeaderLine line = readHeaderLine(read, size, text, blockSize);
    if (line.outcome != Outcome::Loaded) return {line.outcome, "", 0};
    result.header = std::move(line.header);

    const std::size_t regions = regionCount(settings);
    std::vector<std::unique_ptr<char[]>> buffers(threads);  // one block and the byte after it, per worker
    std::vector<Outcome> outcomes(regions, Outcome::Loaded);
    std::atomic<bool> failed{false};

    // Hands each block of region `index` to take(data, size, next), with the
    // byte that follows the block in the content (a CR at a block's end is
    // dropped when a LF follows, also when that LF opens the next region).
    // The last block of the content has no follower: its CR is kept.
    const auto eachBlock = [&](unsigned worker, std::size_t index, const auto& take) {
        if (buffers[worker] == nullptr) buffers[worker].reset(new char[blockSize + 1]);
        char* const buffer = buffers[worker].get();
        const Region region = regionOf(line.bodyStart, size, regions, index);
        for (std::uint64_t offset = region.begin; offset < region.end;) {
            if (failed.load(std::memory_order_relaxed)) return;
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, region.end - offset));
            const std::size_t want = n + (offset + n < size ? 1 : 0);
            const long long got = readFully(read, offset, buffer, want);
            if (got < 0 || static_cast<std::size_t>(got) < want) {
                outcomes[index] = got < 0 ? Outcome::ReadFailed : Outcome::Changed;
                failed = true;
                return;
            }
            take(buffer, n, want > n ? static_cast<unsigned char>(buffer[n]) : kNoNextByte);
            offset += n;
        }
    };
    const auto outcomeOfAll = [&] {
        Outcome all = Outcome::Loaded;
        for (const Outcome outcome : outcomes) all = worse(all, outcome);
        return all;
    };

    std::vector<std::uint64_t> kept(regions, 0);
    runTasksOnThreads(threads, regions, [&](unsigned worker, std::size_t index) {
        eachBlock(worker, index, [&](const char* data, std::size_t n, int next) {
            kept[index] += countKeptLineBytes(data, n, next);
        });
    });
    if (const Outcome outcome = outcomeOfAll(); outcome != Outcome::Loaded) return {outcome, "", 0};

    // A region keeps at most its own bytes, so every region's place ends no
    // later than the region itself ends in the file, and the copy below,
    // which writes at most the count of the first reading, stays inside
    // `size` bytes even when the file reads differently the second time.
    std::vector<std::uint64_t> place(regions + 1, 0);
    for (std::size_t i = 0; i < regions; ++i) place[i + 1] = place[i] + kept[i];

    runTasksOnThreads(threads, regions, [&](unsigned worker, std::size_t index) {
        std::uint64_t written = 0;
        char* const out = text + place[index];
        eachBlock(worker, index, [&](const char* data, std::size_t n, int next) {
            const std::uint64_t room = written < kept[index] ? kept[index] - written : 0;
            written += copyKeptLineBytes(data, n, next, out + written,
                                         static_cast<std::size_t>(std::min<std::uint64_t>(room, n)));
        });
        if (outcomes[index] == Outcome::Loaded && written != kept[index]) {
            outcomes[index] = Outcome::Changed;
            failed = true;
        }
    });
    if (const Outcome outcome = outcomeOfAll(); outcome != Outcome::Loaded) return {outcome, "", 0};
    result.length = place[regions];
    return result;
}

template <LetterSet Letters>
ParallelLetterLoad loadLettersInParallel(const ContentReader& read, std::uint64_t size, char* text,
                                         const ParallelLoadSettings& settings) {
    constexpr std::uint64_t kNowhere = std::numeric_limits<std::uint64_t>::max();
    const std::size_t blockSize = std::max<std::size_t>(settings.blockSize, 1);
    const std::size_t regions = regionCount(settings);
    std::atomic<std::uint64_t> stop{size};         // the first byte outside the run found so far
    std::atomic<std::uint64_t> failedAt{kNowhere};  // the first block that could not be read
    std::atomic<std::uint64_t> endedAt{kNowhere};   // where the content was found to end before `size`

    runTasksOnThreads(std::max(settings.threads, 1u), regions, [&](unsigned, std::size_t index) {
        const Region region = regionOf(0, size, regions, index);
        for (std::uint64_t offset = region.begin; offset < region.end;) {
            // Past any of these, no byte can change the result.
            if (offset > std::min({stop.load(), failedAt.load(), endedAt.load()})) return;
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, region.end - offset));
            const long long got = readFully(read, offset, text + offset, n);
            if (got < 0) {
                lowerTo(failedAt, offset);
                return;
            }
            const auto delivered = static_cast<std::size_t>(got);
            if (const std::size_t at = findFirstNonLetter<Letters>(text + offset, delivered); at < delivered) {
                lowerTo(stop, offset + at);
                return;
            }
            if (delivered < n) {
                lowerTo(endedAt, offset + delivered);
                return;
            }
            offset += n;
        }
    });

    // Every block that starts at or before `end` was read whole and holds no
    // earlier stop, unless it failed or ended short there.
    const std::uint64_t end = stop.load();
    ParallelLetterLoad result;
    if (failedAt.load() <= end) return {Outcome::ReadFailed, 0, false, 0};
    if (endedAt.load() <= end) return {Outcome::Changed, 0, false, 0};
    result.length = end;
    if (end == size) return result;

    result.stoppedAtInvalidLetter = true;
    result.invalidLetter = text[end];
    // A CR that a LF follows is reported as the LF; one that ends the content as itself.
    if (text[end] == '\r' && end + 1 < size) {
        char follower = 0;
        const long long got = readFully(read, end + 1, &follower, 1);
        if (got < 0) return {Outcome::ReadFailed, 0, false, 0};
        if (got == 0) return {Outcome::Changed, 0, false, 0};
        if (follower == '\n') result.invalidLetter = '\n';
    }
    return result;
}

template ParallelLetterLoad loadLettersInParallel<LetterSet::UpperCase>(const ContentReader&, std::uint64_t, char*,
                                                                        const ParallelLoadSettings&);
template ParallelLetterLoad loadLettersInParallel<LetterSet::SoftMasked>(const ContentReader&, std::uint64_t, char*,
                                                                         const ParallelLoadSettings&);
