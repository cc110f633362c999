#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "input/sequence_text.h"

// One loaded nucleotide sequence.
//
// `text` holds `length` characters in file order followed by one NUL; it is
// null until a reader has allocated it. Every user bounds positions by
// `length`, never by the NUL.
struct SequenceData {
    std::string header;               // first line of a headered file, at most 255 characters
    SequenceText text;                // owned; capacity fixed by the reader from the file size
    std::uint32_t length = 0;         // characters in `text` before the NUL
    bool moreRecords = false;         // a headered file whose later lines hold further header lines

    // The letters as the writers read them (empty when nothing was loaded).
    std::string_view letters() const { return text ? std::string_view{text.get(), length} : std::string_view{}; }

    // Back to the initial state: no header, no text, length 0.
    void clear() {
        header.clear();
        text.reset();
        length = 0;
        moreRecords = false;
    }
};
