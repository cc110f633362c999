#pragma once

#include <span>
#include <string>
#include <string_view>

#include "detect/repeat_list.h"
#include "input/output_file.h"
#include "input/sequence_data.h"

// Shared by both report writers.
namespace reportpart {

// The whole sequence as the writers read it (empty when nothing was loaded).
inline std::string_view sequenceText(const SequenceData& sequence) {
    if (!sequence.text) return {};
    return {sequence.text.get(), sequence.length};
}

using AppendRecord = void (*)(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence);

// Formats every record of `list` with `appendRecord` into `pending` (which
// may already hold the part's opening bytes) and hands the bytes to `file`
// in blocks of about a megabyte, so that a part's report text is never held
// whole in memory.
void writeRecords(OutputFile& file, std::string pending, const RepeatList& list, std::string_view sequence,
                  AppendRecord appendRecord);

}  // namespace reportpart
