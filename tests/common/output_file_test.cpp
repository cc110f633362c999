#include "common/output_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "support/test_support.h"

using testsupport::TempDir;
using testsupport::readFile;

namespace {

// Bytes that show any piece lost, doubled or moved: position i holds a
// letter derived from i, with a line feed now and then.
std::string patterned(std::size_t length) {
    std::string bytes(length, ' ');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = i % 61 == 60 ? '\n' : static_cast<char>('a' + (i * 7) % 26);
    return bytes;
}

std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

// The buffer grows as a file grows; files of every size around its steps
// (64 KiB doubling to 1 MiB) hold exactly what was written, however the
// writes were cut.
TEST(OutputFile, FilesOfAnySizeHoldExactlyWhatWasWritten) {
    constexpr std::size_t kStep = std::size_t{64} << 10;
    const std::size_t sizes[] = {0, 1, kStep - 1, kStep, kStep + 1, 3 * kStep + 5, 15 * kStep + 3, 40 * kStep + 11};
    TempDir dir;
    for (const std::size_t size : sizes) {
        const std::string bytes = patterned(size);
        // In one piece, in pieces of 1000, letter by letter; as text (CR LF).
        for (int way = 0; way < 4; ++way) {
            const std::string path = dir.file("out_" + std::to_string(size) + "_" + std::to_string(way) + ".txt");
            OutputFile file;
            ASSERT_TRUE(file.open(path)) << path;
            if (way == 0) file.writeRaw(bytes);
            if (way == 1) {
                for (std::size_t at = 0; at < size; at += 1000) file.writeRaw(std::string_view(bytes).substr(at, 1000));
            }
            if (way == 2) {
                for (const char c : bytes) file.writeChar(c);
            }
            if (way == 3) file.writeText(bytes);
            EXPECT_FALSE(testsupport::fileExists(path)) << "the final name appears only at the close: " << path;
            ASSERT_TRUE(file.close()) << path;
            EXPECT_EQ(readFile(path), way == 3 ? crlf(bytes) : bytes) << path;
        }
    }
}
