#include "repeatmap/grm_file.h"

#include <charconv>

#include "common/file_failure.h"
#include "common/fixed_texts.h"
#include "common/output_file.h"
#include "input/input_naming.h"

namespace {

// Writes `value` in decimal at `out` (room for ten digits); returns the end.
char* putDecimal(char* out, std::uint32_t value) { return std::to_chars(out, out + 10, value).ptr; }

}  // namespace

std::uint32_t grmRecordCount(const DistanceHistogram& map, std::uint32_t maxLength) {
    if (maxLength >= map.size) return map.size;
    std::uint32_t count = maxLength;
    while (count > 0 && map.counts[count] == 0) --count;
    return count;
}

std::string grmFilePath(const std::string& inputPath, int keyLength) {
    std::string path = reportBaseName(inputPath);
    path += "(KSL ";
    if (keyLength < 10) path += '0';
    path += std::to_string(keyLength);
    path += ").grm";
    return path;
}

bool writeGrmFile(DistanceHistogram& map, std::uint32_t maxLength, const std::string& inputPath,
                  std::ostream& console, const FileIdentity& keepIntact, Teller tell) {
    if (map.size > 0) map.counts[0] = 0;
    const std::uint32_t recordCount = grmRecordCount(map, maxLength);

    OutputFile file;
    const std::string path = grmFilePath(inputPath, map.keyLength);
    if (!file.open(path, keepIntact)) {
        console << fixedtext::kErrorOpeningGrmFile;
        tellFileFailure("create", path, file.reason(), tell);
        return false;
    }
    // A record is at most CR LF, ten digits, a tab and ten digits; it is
    // formatted in place and handed over in one piece (maps run to hundreds
    // of thousands of records).
    char record[2 + 10 + 1 + 10];
    for (std::uint32_t distance = 0; distance < recordCount; ++distance) {
        char* end = record;
        *end++ = '\r';
        *end++ = '\n';
        end = putDecimal(end, distance);
        *end++ = '\t';
        end = putDecimal(end, map.counts[distance]);
        file.writeRaw({record, static_cast<std::size_t>(end - record)});
    }
    return closeOutput(file, console, tell);
}
