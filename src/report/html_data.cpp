/*
 * Turns each repeat into the two JSON pieces of one part's data in the HTML report: appendRow
 * writes its five table numbers, and appendLetters writes its copies' letters. Every string of
 * letters goes through appendLetterValue. That function packs runs made only of A, C, G and T
 * three to a character, using kLetterCodes and kPackedDigits, and writes any other run byte for
 * byte through markup::appendJsonBytes. isContiguous decides whether a repeat's letters go out as
 * one stretch or as one entry per copy.
 */
#include "report/html_data.h"

#include "report/number_field.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/markup_text.h"
#include "report/letter_range.h"

namespace htmldata {

namespace {

using reportletters::lettersBetween;

// As in the RTF report: copies longer than this show their first and last kShownEnd letters.
constexpr std::uint32_t kLongestShownCopy = 500;
// This is half of kLongestShownCopy, so the first and last 250 letters of a longer copy never
// overlap.
constexpr std::uint32_t kShownEnd = 250;

// There are 64 characters, one for each packed value from 0 to 63 (three letters with four codes
// each, 4 x 4 x 4 = 64). All of them are letters, digits, "-" or "_", so none needs escaping in a
// JSON string.
constexpr std::string_view kPackedDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Every byte maps to -1 except upper-case A, C, G and T. Lower-case letters therefore count as
// unpackable and go out byte for byte.
constexpr std::array<std::int8_t, 256> makeLetterCodes() {
    std::array<std::int8_t, 256> codes{};
    for (auto& code : codes) code = -1;
    codes['A'] = 0;
    codes['C'] = 1;
    codes['G'] = 2;
    codes['T'] = 3;
    return codes;
}
constexpr std::array<std::int8_t, 256> kLetterCodes = makeLetterCodes();


// Packs only when there are at least two letters and every one has a code. For example, "ACGT" is
// packed, while "ACNT" or "acgt" becomes a plain JSON string.
void appendLetterValue(std::string& out, std::string_view letters) {
    const bool packable = letters.size() >= 2 && std::all_of(letters.begin(), letters.end(), [](char letter) {
                              return kLetterCodes[static_cast<unsigned char>(letter)] >= 0;
                          });
    if (packable) {
        appendPackedLetters(out, letters);
    } else {
        markup::appendJsonBytes(out, letters);
    }
}

// Copies that follow one another without a gap, all of one length that the
// RTF report shows whole: their letters are one stretch of the sequence.
bool isContiguous(std::span<const RepeatCopy> copies) {
    // A unit of zero or of more than 500 letters, a copy of another length, or a gap or overlap
    // all lead to the per-copy form. For example, copies of length 3 at 10 and 13 are contiguous,
    // but copies at 10 and 14 are not.
    const std::uint32_t unit = copies.front().length;
    if (unit == 0 || unit > kLongestShownCopy) return false;
    for (std::size_t i = 1; i < copies.size(); ++i) {
        if (copies[i].length != unit || copies[i].start != std::uint64_t{copies[i - 1].start} + unit) return false;
    }
    return true;
}

}  // namespace

// Each group of three letters gives value = code x 16 + code x 4 + code, because the value is
// multiplied by 4 before each letter is added. In a short last group the missing letters add 0,
// the same as A. For example, "ACGTA" gives ACG = 0 + 4 + 2 = 6 and "TA" = 48, so the string is
// two characters.
void appendPackedLetters(std::string& out, std::string_view letters) {
    out += '"';
    for (std::size_t i = 0; i < letters.size(); i += 3) {
        int value = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            value *= 4;
            if (i + k < letters.size()) value += kLetterCodes[static_cast<unsigned char>(letters[i + k])];
        }
        out += kPackedDigits[static_cast<std::size_t>(value)];
    }
    out += '"';
}

void appendRow(std::string& out, std::span<const RepeatCopy> copies, std::uint32_t previousStart,
               CopyIdentity identity) {
    const RepeatCopy& first = copies.front();
    const RepeatCopy& last = copies.back();
    // The difference is taken as a signed 64-bit number, so a start before previousStart prints as
    // a negative number instead of wrapping.
    reportfield::appendDecimal(out, std::int64_t{first.start} - previousStart);
    out += ',';
    // Last letter minus first start. For example, copies of length 3 at 100 and 103 give 103 + 2 -
    // 100 = 5. A zero-length last copy counts its start as the end.
    reportfield::appendDecimal(out, std::int64_t{last.start} + (last.length > 0 ? last.length - 1 : 0) - first.start);
    out += ',';
    reportfield::appendDecimal(out, first.length);
    out += ',';
    reportfield::appendDecimal(out, copies.size());
    out += ',';
    reportfield::appendDecimal(out, identity.tenths);
}

void appendLetters(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence) {
    const RepeatCopy& first = copies.front();
    const bool single = copies.size() == 1;
    const bool contiguous = isContiguous(copies);
    if (contiguous) {
        if (single) out += '[';
        const std::uint64_t from = first.start;
        // The length is unit x copies in 64 bits; lettersBetween cuts the range at the end of the
        // sequence.
        appendLetterValue(out, lettersBetween(sequence, from, from + std::uint64_t{first.length} * copies.size()));
    } else {
        out += '[';
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const RepeatCopy& copy = copies[i];
            if (i > 0) out += ',';
            reportfield::appendDecimal(out, copy.start);
            out += ',';
            reportfield::appendDecimal(out, copy.length);
            out += ',';
            const std::uint64_t from = copy.start;
            const std::uint64_t to = from + copy.length;
            if (copy.length <= kLongestShownCopy) {
                appendLetterValue(out, lettersBetween(sequence, from, to));
            } else {
                out += '[';
                // A copy of more than 500 letters becomes a nested pair: its first 250 letters,
                // then its last 250.
                appendLetterValue(out, lettersBetween(sequence, from, from + kShownEnd));
                out += ',';
                appendLetterValue(out, lettersBetween(sequence, to - kShownEnd, to));
                out += ']';
            }
        }
    }
    if (single) {
        // The letters after a lone copy. For example, a copy at 40 of length 6 adds positions 46
        // up to 52. A copy of 300 letters adds at most 250.
        const std::uint64_t next = std::uint64_t{first.start} + first.length;
        out += ',';
        appendLetterValue(out, lettersBetween(sequence, next, next + std::min(first.length, kShownEnd)));
    }
    // A bare string is left without a bracket only for a contiguous repeat of two or more copies.
    if (single || !contiguous) out += ']';
}

}  // namespace htmldata
