#include "report/html_data.h"

#include <algorithm>
#include <cstdint>

#include "repeatmap/markup_text.h"
#include "report/letter_range.h"

namespace htmldata {

namespace {

using reportletters::lettersBetween;

// As in the RTF report: copies longer than this show their first and last kShownEnd letters.
constexpr std::uint32_t kLongestShownCopy = 500;
constexpr std::uint32_t kShownEnd = 250;

void appendNumber(std::string& out, std::uint64_t value) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) out += digits[--count];
}

// Copies that follow one another without a gap, all of one length that the
// RTF report shows whole: their letters are one stretch of the sequence.
bool isContiguous(std::span<const RepeatCopy> copies) {
    const std::uint32_t unit = copies.front().length;
    if (unit == 0 || unit > kLongestShownCopy) return false;
    for (std::size_t i = 1; i < copies.size(); ++i) {
        if (copies[i].length != unit || copies[i].start != std::uint64_t{copies[i - 1].start} + unit) return false;
    }
    return true;
}

}  // namespace

void appendRecord(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence) {
    const RepeatCopy& first = copies.front();
    out += '[';
    appendNumber(out, first.start);
    out += ',';
    appendNumber(out, first.length);
    out += ',';
    appendNumber(out, copies.size());
    out += ',';
    if (isContiguous(copies)) {
        const std::uint64_t from = first.start;
        markup::appendJsonString(out, lettersBetween(sequence, from, from + std::uint64_t{first.length} * copies.size()));
    } else {
        const RepeatCopy& last = copies.back();
        appendNumber(out, std::uint64_t{last.start} + (last.length > 0 ? last.length - 1 : 0));
        out += ",[";
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const RepeatCopy& copy = copies[i];
            if (i > 0) out += ',';
            appendNumber(out, copy.start);
            out += ',';
            appendNumber(out, copy.length);
            out += ',';
            const std::uint64_t from = copy.start;
            const std::uint64_t to = from + copy.length;
            if (copy.length <= kLongestShownCopy) {
                markup::appendJsonString(out, lettersBetween(sequence, from, to));
            } else {
                out += '[';
                markup::appendJsonString(out, lettersBetween(sequence, from, from + kShownEnd));
                out += ',';
                markup::appendJsonString(out, lettersBetween(sequence, to - kShownEnd, to));
                out += ']';
            }
        }
        out += ']';
    }
    if (copies.size() == 1) {
        const std::uint64_t next = std::uint64_t{first.start} + first.length;
        out += ',';
        markup::appendJsonString(out, lettersBetween(sequence, next, next + std::min(first.length, kShownEnd)));
    }
    out += ']';
}

}  // namespace htmldata
