// The gzip decoder on data in memory: members one after the other, block-
// compressed files, supplies cut anywhere, and data that must be refused.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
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
    // The lambda is not mutable, so the position it advances lives behind a pointer. The
    // shared_ptr also keeps one position for every copy of the supplier.
    auto at = std::make_shared<std::size_t>(0);
    return [data = std::move(data), piece, failAt, at](char* buffer, std::size_t capacity) -> long long {
        // Once failAt is reached, every later call returns -1, so the failure persists.
        if (*at >= failAt) return -1;
        // At most piece bytes, never more than the decoder's capacity, and 0 once the data is used
        // up. For example, piece 7 with 20 bytes left and capacity 4096 gives 7.
        std::size_t n = std::min({piece, capacity, data.size() - *at});
        // Stops exactly at failAt, so the call after the first failAt bytes is the one that fails.
        if (failAt != std::string::npos) n = std::min(n, failAt - *at);
        data.copy(buffer, n, *at);
        *at += n;
        return static_cast<long long>(n);
    };
}

// Everything the decoder delivers, read `chunk` bytes at a time; false when
// it refused the data.
bool decodeAll(GzipDecoder& decoder, std::size_t chunk, std::string& out) {
    // A chunk of 1 makes every read return a single byte, so the decoder must resume mid-block on
    // each call.
    std::vector<char> buffer(chunk);
    for (;;) {
        const long long got = decoder.read(buffer.data(), chunk);
        if (got < 0) return false;
        if (got == 0) return true;
        out.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

// Deterministic text from a linear congruential generator, so every run compresses the same bytes.
// Newlines among the letters make it look like FASTA lines.
std::string sampleSequence(std::size_t length) {
    std::string text;
    unsigned state = 12345;
    while (text.size() < length) {
        state = state * 1103515245u + 12345u;
        // The character is picked from the state's upper bits.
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
        // Every case is decoded for each pairing of supply piece and read chunk, nine runs in all.
        // Sizes range from single bytes to more than the whole data.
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
    // Every cut from 1 byte to one short of the member must be refused; a partial member is never
    // a sound end.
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
        // Only at the boundary is the data exactly the first member, which must decode as a
        // complete file.
        EXPECT_EQ(decodeAll(decoder, 4096, out), cut == boundary) << "cut at " << cut;
    }
}

// The optional fields of a member's header, as gzip writes them.
struct HeaderFields {
    std::optional<std::string> extra{};
    std::optional<std::string> name{};
    std::optional<std::string> comment{};
    // headerCrc adds the two-byte header CRC. damagedHeaderCrc flips one bit of it, which the
    // decoder must refuse.
    bool headerCrc = false;
    bool damagedHeaderCrc = false;
    std::uint8_t moreFlags = 0;  // further flag bits, reserved ones for instance
};

// `member` (with a bare ten-byte header, as gzipMember makes it) with
// `fields` in its header.
std::string withHeaderFields(const std::string& member, const HeaderFields& fields) {
    // gzipMember writes a bare ten-byte header without flags. The first ten bytes are copied, and
    // the flag byte at index 3 is rewritten below.
    std::string header = member.substr(0, 10);
    std::uint8_t flags = fields.moreFlags;
    if (fields.extra) {
        // The extra field is preceded by its two-byte length, low byte first, as gzip defines it.
        flags |= 0x04;
        header += static_cast<char>(fields.extra->size() & 0xff);
        header += static_cast<char>(fields.extra->size() >> 8);
        header += *fields.extra;
    }
    if (fields.name) {
        flags |= 0x08;
        // Name and comment end at a zero byte, whereas the length-prefixed extra field may contain
        // one.
        header += *fields.name + '\0';
    }
    if (fields.comment) {
        flags |= 0x10;
        header += *fields.comment + '\0';
    }
    if (fields.headerCrc) flags |= 0x02;
    // The flag byte is set before the CRC is taken, because the header CRC covers every header
    // byte before it, flags included.
    header[3] = static_cast<char>(flags);
    if (fields.headerCrc) {
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(header.data()), static_cast<uInt>(header.size()));
        // The header CRC is the low 16 bits of the CRC-32 over the header so far. XOR with 0x0100
        // flips one bit to damage it.
        const unsigned crc16 = (crc & 0xffff) ^ (fields.damagedHeaderCrc ? 0x0100 : 0);
        header += static_cast<char>(crc16 & 0xff);
        header += static_cast<char>(crc16 >> 8);
    }
    // The compressed data and trailer follow unchanged, so the member's content is the same.
    return header + member.substr(10);
}

// Every optional header field, in pieces down to single bytes: the member's
// content is delivered, and the member after it is read from its first
// byte. A damaged field or one that ends with the data is refused.
TEST(GzipDecoder, HeaderFieldsAreReadHoweverTheyAreSupplied) {
    const std::string sequence = ">chr1\n" + sampleSequence(3000);
    const std::string member = gzipMember(sequence);
    const std::string next = gzipMember("ACGT\n");
    std::string extra(300, 'x');
    // A zero byte inside the extra field checks that the field is skipped by its length, not by
    // searching for a terminator.
    extra[5] = '\0';
    const std::string longName(100000, 'n');
    const struct {
        const char* name;
        HeaderFields fields;
        bool sound;
    } cases[] = {
        {"a file name", {.name = "genome.fasta"}, true},
        {"an empty file name", {.name = ""}, true},
        {"a long file name", {.name = longName}, true},
        {"a comment", {.comment = "made for a test"}, true},
        {"an extra field with a zero byte", {.extra = extra}, true},
        {"an empty extra field", {.extra = ""}, true},
        {"a header CRC", {.headerCrc = true}, true},
        {"every field", {.extra = "BC\2\0ab", .name = "a.fa", .comment = "c", .headerCrc = true}, true},
        {"a damaged header CRC", {.name = "a.fa", .headerCrc = true, .damagedHeaderCrc = true}, false},
        {"a reserved flag", {.moreFlags = 0x20}, false},
    };
    for (const auto& c : cases) {
        // The member appended after the changed one shows that, after skipping the fields, reading
        // carries on at the next member's first byte.
        const std::string data = withHeaderFields(member, c.fields) + next;
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
            GzipDecoder decoder(supplyFrom(data, piece));
            std::string out;
            EXPECT_EQ(decodeAll(decoder, 4096, out), c.sound) << c.name << " piece " << piece;
            if (c.sound) {
                EXPECT_EQ(out, sequence + "ACGT\n") << c.name << " piece " << piece;
            }
        }
    }
    // The data ends inside each field.
    const std::string whole = withHeaderFields(member, {.extra = "xyz", .name = "a.fa", .comment = "c", .headerCrc = true});
    // The header is 24 bytes: ten fixed bytes, the two-byte extra length plus "xyz", "a.fa" with
    // its zero byte, "c" with its zero byte, and the two-byte CRC. Every cut inside it must fail.
    for (std::size_t cut = 1; cut < 10 + 5 + 5 + 2 + 2; ++cut) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{1} << 20}) {
            GzipDecoder decoder(supplyFrom(whole.substr(0, cut), piece));
            std::string out;
            EXPECT_FALSE(decodeAll(decoder, 4096, out)) << "cut at " << cut << " piece " << piece;
            // Nothing may be delivered from a header that never finished.
            EXPECT_EQ(out, "") << "cut at " << cut;
        }
    }
}

TEST(GzipDecoder, DamagedOrForeignDataIsRefused) {
    const std::string sequence = sampleSequence(5000);
    const std::string member = gzipMember(sequence);
    // Returns a copy of the member with several bits of one byte changed.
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
    // Each case must be refused: damage to the method byte, the deflate data, the CRC-32 or the
    // length, and any bytes after the last member that are not a whole member, even zeros or one
    // magic byte.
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
    // The supplier fails halfway through the member, in pieces of 100 bytes. The decoder must pass
    // that failure on instead of taking it for an end.
    GzipDecoder decoder(supplyFrom(data, 100, data.size() / 2));
    std::string out;
    EXPECT_FALSE(decodeAll(decoder, 4096, out));
}

}  // namespace
