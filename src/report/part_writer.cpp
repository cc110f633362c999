/*
 * Formats a part's records into one buffer and writes it to the file each time it reaches a
 * megabyte, so the text is held about one block at a time.
 */
#include "report/part_writer.h"

namespace reportpart {

namespace {
constexpr std::size_t kBlockSize = std::size_t{1} << 20;
}  // namespace

void writeRecords(OutputFile& file, std::string pending, const RepeatList& list, std::string_view sequence,
                  AppendRecord appendRecord) {
    pending.reserve(kBlockSize + kBlockSize / 4);
    const std::uint32_t count = list.count();
    for (std::uint32_t i = 0; i < count; ++i) {
        appendRecord(pending, list.record(i), sequence);
        if (pending.size() >= kBlockSize) {
            file.writeRaw(pending);
            pending.clear();
        }
    }
    // Writes the rest, or only the opening bytes when the list is empty.
    file.writeRaw(pending);
}

}  // namespace reportpart
