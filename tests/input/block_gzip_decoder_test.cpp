// The block-compressed decoder on data in memory: members decoded apart on
// several threads and delivered in order, batches larger than its input
// buffer, a plain member after the blocks, and data that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "input/block_gzip_decoder.h"
#include "support/gzip_members.h"

using testsupport::blockGzip;
using testsupport::gzipMember;

namespace {

// Hands out `data` in pieces of at most `piece` bytes.
GzipDecoder::Supplier supplyFrom(std::string data, std::size_t piece) {
    auto at = std::make_shared<std::size_t>(0);
    return [data = std::move(data), piece, at](char* buffer, std::size_t capacity) -> long long {
        const std::size_t n = std::min({piece, capacity, data.size() - *at});
        data.copy(buffer, n, *at);
        *at += n;
        return static_cast<long long>(n);
    };
}

// Everything the decoder delivers, read `chunk` bytes at a time; false when
// it refused the data.
bool decodeAll(BlockGzipDecoder& decoder, std::size_t chunk, std::string& out) {
    std::vector<char> buffer(chunk);
    for (;;) {
        const long long got = decoder.read(buffer.data(), chunk);
        if (got < 0) return false;
        if (got == 0) return true;
        out.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

// Letters and line ends, `length` bytes; `random` makes them incompressible
// enough that the compressed data outgrows the decoder's input buffer.
std::string sampleText(std::size_t length, bool random) {
    std::mt19937 engine(20261215);
    std::string text;
    text.reserve(length);
    while (text.size() < length) {
        text += random ? static_cast<char>(engine()) : "ACGTN\n"[text.size() * 7 % 6];
    }
    return text;
}

TEST(BlockGzipDecoder, DeliversTheContentInOrderOnAnyNumberOfThreads) {
    const std::string small = ">chr1\n" + sampleText(200000, false);
    // About 9 MB compressed: more than one input buffer, so members are
    // carried over from one reading to the next.
    const std::string large = sampleText(9u << 20, true);
    const struct {
        const char* name;
        std::string data;
        std::string content;
    } cases[] = {
        {"many small members", blockGzip(small, 1000), small},
        {"members of the usual size", blockGzip(small), small},
        {"only the empty end member", blockGzip(""), ""},
        {"a plain member after the blocks", blockGzip(small, 5000) + gzipMember("ACGT"), small + "ACGT"},
        {"blocks, then plain members, then blocks",
         blockGzip("AC", 1) + gzipMember("GT") + gzipMember("NN") + blockGzip("TT", 1), "ACGTNNTT"},
        {"input larger than the decoder's buffer", blockGzip(large), large},
    };
    for (const auto& c : cases) {
        for (const unsigned threads : {1u, 4u}) {
            for (const std::size_t piece : {std::size_t{7}, std::size_t{1} << 20}) {
                BlockGzipDecoder decoder(supplyFrom(c.data, piece), threads);
                std::string out;
                EXPECT_TRUE(decodeAll(decoder, 65536, out)) << c.name << ", threads " << threads;
                EXPECT_TRUE(out == c.content) << c.name << ", threads " << threads << ", pieces of " << piece;
            }
        }
    }
}

TEST(BlockGzipDecoder, RefusesDamagedCutOrTrailingData) {
    const std::string content = sampleText(50000, false);
    const std::string blocks = blockGzip(content, 4000);
    const std::string second = gzipMember(content.substr(4000, 4000), true);
    const std::size_t secondAt = blocks.find(second);
    ASSERT_NE(secondAt, std::string::npos);
    const auto changed = [&](std::size_t at, char bit) {
        std::string data = blocks;
        data[at] ^= bit;
        return data;
    };
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"a CRC-32 that does not match", changed(secondAt + second.size() - 6, 1)},
        {"a stated length that does not match", changed(secondAt + second.size() - 4, 1)},
        {"a stated length no deflate data reaches", changed(secondAt + second.size() - 1, 0x40)},
        {"damaged deflate data", changed(secondAt + 30, 0x55)},
        {"a member size that cuts the member short", changed(secondAt + 16, 8)},
        {"cut inside a member", blocks.substr(0, secondAt + second.size() / 2)},
        {"cut inside a header", blocks.substr(0, secondAt + 5)},
        {"bytes after the last member", blocks + "ACGT"},
        {"a member too short to be one", blocks.substr(0, secondAt) + std::string("\x1f\x8b\x08\x04", 4) +
                                             std::string(6, '\0') + std::string("\x06\0BC\x02\0\x05\0", 8)},
    };
    for (const auto& c : cases) {
        for (const unsigned threads : {1u, 4u}) {
            BlockGzipDecoder decoder(supplyFrom(c.data, 1000), threads);
            std::string out;
            EXPECT_FALSE(decodeAll(decoder, 4096, out)) << c.name << ", threads " << threads;
            // What was delivered is what the sound members before it hold.
            EXPECT_EQ(out, content.substr(0, out.size())) << c.name;
            // And stays refused.
            char byte;
            EXPECT_EQ(decoder.read(&byte, 1), -1) << c.name;
        }
    }
}

TEST(BlockGzipDecoder, TellsBlockMembersFromOtherGzipData) {
    EXPECT_TRUE(startsBlockGzipMember(gzipMember("ACGT", true)));
    EXPECT_TRUE(startsBlockGzipMember(blockGzip("")));
    EXPECT_FALSE(startsBlockGzipMember(gzipMember("ACGT")));
    EXPECT_FALSE(startsBlockGzipMember(gzipMember("ACGT", true).substr(0, 14)));
    EXPECT_FALSE(startsBlockGzipMember("ACGT"));
}

}  // namespace
