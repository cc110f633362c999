// A block-compressed file decompressed on several threads: the same content,
// and the same end or failure after it, as the file's block source reads in
// order, whatever the file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/bgzf_read_ahead.h"
#include "input/block_source.h"
#include "support/gzip_members.h"
#include "support/test_support.h"

using testsupport::blockGzip;
using testsupport::gzipMember;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

struct Content {
    std::string bytes;
    long long end = 0;  // what the read after the bytes said: 0 or -1
    std::string reason;  // the source's failure reason once read
};

// Reads in order are as large as the blocks the reading on threads falls
// back to: what a damaged member delivers depends on where reads end.
constexpr std::size_t kReadSize = 500;

Content readInOrder(const std::string& path) {
    BlockSource source;
    EXPECT_TRUE(source.open(path));
    Content content;
    char buffer[kReadSize];
    for (;;) {
        const long long got = source.read(buffer, sizeof buffer);
        if (got <= 0) {
            content.end = got;
            break;
        }
        content.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    content.reason = source.failureReason();
    return content;
}

// Small batches, so that a file of a few kilobytes makes many of them; the
// first ones smaller still when `firstBatchInput` is below 700.
Content readOnThreads(const std::string& path, unsigned threads, std::size_t firstBatchInput = 700) {
    BlockSource source;
    EXPECT_TRUE(source.open(path));
    EXPECT_TRUE(source.blockCompressed());
    Content content;
    {
        BgzfReadAhead ahead(source, {.threads = threads,
                                     .batchInput = 700,
                                     .batchOutput = 3000,
                                     .firstBatchInput = firstBatchInput,
                                     .inOrderBlock = kReadSize});
        for (;;) {
            const char* data = nullptr;
            const long long got = ahead.next(data);
            if (got <= 0) {
                content.end = got;
                // The end stays the end, a failure a failure.
                EXPECT_EQ(ahead.next(data), got);
                break;
            }
            content.bytes.append(data, static_cast<std::size_t>(got));
        }
    }
    content.reason = source.failureReason();
    return content;
}

std::string fastaSampleLines(std::size_t lines) {
    std::string text = ">chr1\n";
    unsigned state = 11;
    for (std::size_t i = 0; i < lines; ++i) {
        for (int j = 0; j < 60; ++j) {
            state = state * 1103515245u + 12345u;
            text += "ACGT"[(state >> 16) % 4];
        }
        text += '\n';
    }
    return text;
}

struct Case {
    std::string name;
    std::string bytes;
};

// The members of blockGzip(content, 400), in order, the empty end block last.
std::vector<std::string> membersOf(const std::string& content) {
    std::vector<std::string> members;
    for (std::size_t at = 0; at < content.size(); at += 400) members.push_back(gzipMember(content.substr(at, 400), true));
    members.push_back(gzipMember("", true));
    return members;
}

std::string joined(const std::vector<std::string>& members, std::size_t from = 0, std::size_t to = ~std::size_t{0}) {
    std::string bytes;
    for (std::size_t i = from; i < members.size() && i < to; ++i) bytes += members[i];
    return bytes;
}

std::vector<Case> cases() {
    const std::string content = fastaSampleLines(200);
    const std::vector<std::string> members = membersOf(content);
    const std::size_t late = members.size() - 4;  // a member of a late batch
    const std::string before = joined(members, 0, late);
    const std::string after = joined(members, late + 1);
    const std::string& member = members[late];

    std::vector<Case> list = {
        {"intact", joined(members)},
        {"no end block", joined(members, 0, members.size() - 1)},
        {"only the end block", members.back()},
        {"empty members between blocks", before + gzipMember("", true) + gzipMember("", true) + member + after},
        {"a plain gzip member after the blocks", joined(members) + gzipMember("ACGT\n")},
        {"plain gzip members in the middle", before + gzipMember("ACGT\n") + gzipMember("TTTT\n") + member + after},
        {"a member larger than a batch", blockGzip(content, 5000)},
        {"garbage after the end block", joined(members) + "garbage"},
        {"a zero byte after the end block", joined(members) + std::string(1, '\0')},
        {"a lone magic byte at the end", joined(members) + "\x1f"},
    };
    // Each byte of the trailer of the late member changed: the CRC-32 and
    // the length fail their checks.
    for (std::size_t back = 1; back <= 8; ++back) {
        std::string damaged = member;
        damaged[damaged.size() - back] ^= 0x10;
        list.push_back({"late member, trailer byte -" + std::to_string(back) + " changed", before + damaged + after});
    }
    // The deflate data damaged in the middle.
    {
        std::string damaged = member;
        damaged[member.size() / 2] ^= 0xff;
        list.push_back({"late member, deflate data changed", before + damaged + after});
    }
    // The size in the header too small and too large.
    for (const int change : {-1, 1, -20, 20}) {
        std::string damaged = member;
        const int size = (static_cast<unsigned char>(damaged[16]) | static_cast<unsigned char>(damaged[17]) << 8) + change;
        damaged[16] = static_cast<char>(size & 0xff);
        damaged[17] = static_cast<char>(size >> 8);
        list.push_back({"late member, stated size " + std::to_string(change), before + damaged + after});
    }
    // The header's fields changed one byte at a time: the magic, the
    // method, the flags, the extra field's length, the subfield's name and
    // length.
    for (const std::size_t at : {0, 1, 2, 3, 10, 11, 12, 13, 14, 15}) {
        std::string damaged = member;
        damaged[at] ^= 0x01;
        list.push_back({"late member, header byte " + std::to_string(at) + " changed", before + damaged + after});
    }
    // The file cut inside every field of the late member, and between it and
    // the next.
    for (std::size_t cut = 0; cut <= member.size(); ++cut) {
        list.push_back({"cut " + std::to_string(cut) + " bytes into the late member", before + member.substr(0, cut)});
    }
    return list;
}

TEST(BgzfReadAhead, DeliversWhatReadingInOrderDelivers) {
    TempDir dir;
    const std::string path = dir.file("in.fasta.gz");
    for (const Case& c : cases()) {
        writeFile(path, c.bytes);
        const Content inOrder = readInOrder(path);
        for (const unsigned threads : {1u, 3u}) {
            // Batches all alike, and batches growing from one member on.
            for (const std::size_t first : {std::size_t{700}, std::size_t{100}}) {
                const Content onThreads = readOnThreads(path, threads, first);
                const std::string where = c.name + ", threads " + std::to_string(threads) + ", first batch " +
                                          std::to_string(first);
                EXPECT_EQ(onThreads.bytes, inOrder.bytes) << where;
                EXPECT_EQ(onThreads.end, inOrder.end) << where;
                EXPECT_EQ(onThreads.reason, inOrder.reason) << where;
            }
        }
    }
}

TEST(BgzfReadAhead, FailsOnlyWhereReadingInOrderFails) {
    // The table above compares the two readings; these cases pin down what
    // reading in order itself says, so that a reading that broke both the
    // same way could not pass.
    TempDir dir;
    const std::string path = dir.file("in.fasta.gz");
    const std::string content = fastaSampleLines(200);
    const std::vector<std::string> members = membersOf(content);
    std::string damagedLate = joined(members);
    damagedLate[damagedLate.size() - members.back().size() - 5] ^= 0x01;  // the last block's CRC-32
    const struct {
        const char* name;
        std::string bytes;
        std::string content;
        long long end;
    } pinned[] = {
        {"intact", joined(members), content, 0},
        {"a plain member after the blocks", joined(members) + gzipMember("AC\n"), content + "AC\n", 0},
        {"damaged CRC in the last block", damagedLate, content, -1},
        {"cut inside the end block", joined(members).substr(0, joined(members).size() - 3), content, -1},
    };
    for (const auto& c : pinned) {
        writeFile(path, c.bytes);
        const Content onThreads = readOnThreads(path, 3);
        EXPECT_EQ(onThreads.bytes, c.content) << c.name;
        EXPECT_EQ(onThreads.end, c.end) << c.name;
    }
}

}  // namespace
