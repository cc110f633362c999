// The gzip decoder on data in memory: members one after the other, block-
// compressed files, supplies cut anywhere, and data that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "input/gzip_decoder.h"
#include "support/gzip_members.h"

using testsupport::blockGzip;
using testsupport::gzipMember;

namespace {

// Hands out `data` in pieces of at most `piece` bytes; -1 once `failAt`
// bytes were handed out (when set).
GzipDecoder::Supplier supplyFrom(std::string data, std::size_t piece, std::size_t failAt = std::string::npos) {
    auto at = std::make_shared<std::size_t>(0);
    return [data = std::move(data), piece, failAt, at](char* buffer, std::size_t capacity) -> long long {
        if (*at >= failAt) return -1;
        std::size_t n = std::min({piece, capacity, data.size() - *at});
        if (failAt != std::string::npos) n = std::min(n, failAt - *at);
        data.copy(buffer, n, *at);
        *at += n;
        return static_cast<long long>(n);
    };
}

// Everything the decoder delivers, read `chunk` bytes at a time; false when
// it refused the data.
bool decodeAll(GzipDecoder& decoder, std::size_t chunk, std::string& out) {
    std::vector<char> buffer(chunk);
    for (;;) {
        const long long got = decoder.read(buffer.data(), chunk);
        if (got < 0) return false;
        if (got == 0) return true;
        out.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

std::string sampleSequence(std::size_t length) {
    std::string text;
    unsigned state = 12345;
    while (text.size() < length) {
        state = state * 1103515245u + 12345u;
        text += "ACGTN\n"[(state >> 16) % 6];
    }
    return text;
}

TEST(GzipDecoder, DeliversTheContentOfEveryLayoutHoweverItIsSuppliedAndRead) {
    const std::string sequence = ">chr1 sample\n" + sampleSequence(20000);
    const struct {
        const char* name;
        std::string data;
        std::string content;
    } cases[] = {
        {"one member", gzipMember(sequence), sequence},
        {"empty member", gzipMember(""), ""},
        {"three members, one empty", gzipMember("ACGT\n") + gzipMember("") + gzipMember(sequence), "ACGT\n" + sequence},
        {"block-compressed", blockGzip(sequence, 1000), sequence},
        {"block-compressed, tiny blocks", blockGzip("ACGTACGTAC", 3), "ACGTACGTAC"},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
            for (const std::size_t chunk : {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 20}) {
                GzipDecoder decoder(supplyFrom(c.data, piece));
                std::string out;
                ASSERT_TRUE(decodeAll(decoder, chunk, out)) << c.name << " piece " << piece << " chunk " << chunk;
                EXPECT_EQ(out, c.content) << c.name << " piece " << piece << " chunk " << chunk;
                // The end stays the end.
                char byte;
                EXPECT_EQ(decoder.read(&byte, 1), 0) << c.name;
            }
        }
    }
}

TEST(GzipDecoder, EveryCutInsideAMemberIsRefused) {
    const std::string sequence = sampleSequence(800);
    const std::string one = gzipMember(sequence);
    const std::string two = gzipMember("ACGT") + one;
    for (std::size_t cut = 1; cut < one.size(); ++cut) {
        GzipDecoder decoder(supplyFrom(one.substr(0, cut), 1 << 20));
        std::string out;
        EXPECT_FALSE(decodeAll(decoder, 4096, out)) << "cut at " << cut;
    }
    // A cut between members is a whole file of fewer members; any other is not.
    const std::size_t boundary = two.size() - one.size();
    for (std::size_t cut = 1; cut < two.size(); ++cut) {
        GzipDecoder decoder(supplyFrom(two.substr(0, cut), 1 << 20));
        std::string out;
        EXPECT_EQ(decodeAll(decoder, 4096, out), cut == boundary) << "cut at " << cut;
    }
}

TEST(GzipDecoder, DamagedOrForeignDataIsRefused) {
    const std::string sequence = sampleSequence(5000);
    const std::string member = gzipMember(sequence);
    auto flipped = [&member](std::size_t at) {
        std::string damaged = member;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
        return damaged;
    };
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"damaged method byte", flipped(2)},
        {"damaged deflate data", flipped(member.size() / 2)},
        {"damaged CRC-32", flipped(member.size() - 6)},
        {"damaged length", flipped(member.size() - 2)},
        {"garbage after the last member", member + "trailing text\n"},
        {"zero bytes after the last member", member + std::string(16, '\0')},
        {"a lone magic byte after the last member", member + "\x1f"},
        {"not gzip at all", std::string("\x1f\x8b") + "ACGTACGTACGTACGTACGTACGT"},
        {"magic bytes only", "\x1f\x8b"},
    };
    for (const auto& c : cases) {
        GzipDecoder decoder(supplyFrom(c.data, 1 << 20));
        std::string out;
        EXPECT_FALSE(decodeAll(decoder, 4096, out)) << c.name;
        // Once refused, always refused.
        char byte;
        EXPECT_EQ(decoder.read(&byte, 1), -1) << c.name;
    }
}

TEST(GzipDecoder, ReadErrorOfTheSupplierIsAFailure) {
    const std::string data = gzipMember(sampleSequence(5000));
    GzipDecoder decoder(supplyFrom(data, 100, data.size() / 2));
    std::string out;
    EXPECT_FALSE(decodeAll(decoder, 4096, out));
}

}  // namespace
