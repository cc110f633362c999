#include "report/rtf_report.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/fixed_texts.h"
#include "report/letter_range.h"
#include "report/number_field.h"

namespace {

// Copies longer than this are shown by their first and last kShownEnd letters.
constexpr std::uint32_t kLongestShownCopy = 500;
constexpr std::uint32_t kShownEnd = 250;

// The RTF text of one letter: A, C, G and T switch to their colour; every
// other byte is written as "N" in the colour already in force. In a
// soft-masked sequence a, c, g and t take the colour of their upper-case
// letter and n, like N, the colour in force; each is written as it stands.
struct ColourCode {
    char bytes[6];
    std::uint8_t size;
};

using ColourTable = std::array<ColourCode, 256>;

constexpr ColourCode colourCode(const char (&text)[7]) {
    ColourCode code{};
    for (int i = 0; i < 6; ++i) code.bytes[i] = text[i];
    code.size = 6;
    return code;
}

constexpr ColourTable makeColourTable(bool softMasked) {
    ColourTable table{};
    for (ColourCode& code : table) code = ColourCode{{'N'}, 1};
    table['A'] = colourCode("\\cf1 A");
    table['C'] = colourCode("\\cf2 C");
    table['G'] = colourCode("\\cf3 G");
    table['T'] = colourCode("\\cf4 T");
    if (softMasked) {
        table['a'] = colourCode("\\cf1 a");
        table['c'] = colourCode("\\cf2 c");
        table['g'] = colourCode("\\cf3 g");
        table['t'] = colourCode("\\cf4 t");
        table['n'] = ColourCode{{'n'}, 1};
    }
    return table;
}

constexpr ColourTable kColourCodes = makeColourTable(false);
constexpr ColourTable kSoftMaskedColourCodes = makeColourTable(true);

void appendColoured(std::string& out, std::string_view letters, const ColourTable& codes) {
    // Every code is copied as six bytes and the end moved by its true size:
    // one fixed-size copy per letter, no branch.
    const std::size_t used = out.size();
    out.resize(used + letters.size() * 6);
    char* end = out.data() + used;
    for (const char letter : letters) {
        const ColourCode& code = codes[static_cast<unsigned char>(letter)];
        std::memcpy(end, code.bytes, 6);
        end += code.size;
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// The letters of one copy line: all of them, or the first and last 250 of a
// copy longer than 500; each piece cut at the end of the sequence.
void appendCopyLetters(std::string& out, std::string_view sequence, std::uint32_t start, std::uint32_t length,
                       const ColourTable& codes) {
    using reportletters::lettersBetween;
    const std::uint64_t from = start;
    const std::uint64_t to = from + length;
    if (length <= kLongestShownCopy) {
        appendColoured(out, lettersBetween(sequence, from, to), codes);
        return;
    }
    appendColoured(out, lettersBetween(sequence, from, from + kShownEnd), codes);
    out += " \\cf0 ...\t... ";
    appendColoured(out, lettersBetween(sequence, to - kShownEnd, to), codes);
}

void appendRecord(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence,
                  const ColourTable& codes) {
    out += "\r\n \\par";
    reportfield::appendWord(out, fixedtext::kRecordSeparator);
    for (const RepeatCopy& copy : copies) {
        out += "\r\n \\par ";
        reportfield::appendNumber(out, copy.start);
        reportfield::appendNumber(out, copy.length);
        out += "   ";
        appendCopyLetters(out, sequence, copy.start, copy.length, codes);
        out += " \\cf0 ";
    }
    if (copies.size() == 1) {
        // The stretch after a lone copy, never more than 250 letters.
        const RepeatCopy& copy = copies.front();
        const std::uint64_t next = std::uint64_t{copy.start} + copy.length;
        const std::uint64_t end = next + std::min(copy.length, kShownEnd);
        out += "\r\n \\par ";
        reportfield::appendNumber(out, static_cast<std::uint32_t>(next));
        reportfield::appendNumber(out, copy.length);
        out += "*  ";
        appendColoured(out, reportletters::lettersBetween(sequence, next, end), codes);
        out += " \\cf0 ";
        if (copy.length > kLongestShownCopy) out += " ... ";
    }
}

}  // namespace

void appendRtfHeader(std::string& out) {
    out += fixedtext::kRtfFontAndColours;
    out += fixedtext::kRtfTitle;
    reportfield::appendWord(out, fixedtext::kColumnSequence);
    reportfield::appendWord(out, fixedtext::kColumnRepeat);
    out += "\r\n \\line ";
    reportfield::appendWord(out, fixedtext::kColumnPosition);
    reportfield::appendWord(out, fixedtext::kColumnLength);
    out += "   ";
    out += fixedtext::kColumnSequence;
    out += " \\line ";
}

void appendRtfRecord(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence) {
    appendRecord(out, copies, sequence, kColourCodes);
}

void appendSoftMaskedRtfRecord(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence) {
    appendRecord(out, copies, sequence, kSoftMaskedColourCodes);
}

RtfReport::RtfReport(std::string path, std::string_view sequence, bool softMask, std::ostream& console,
                     const FileIdentity& keepIntact, Teller tell)
    : ReportWriter(std::move(path), console, keepIntact, tell), sequence_(sequence), softMask_(softMask) {
    std::string header;
    appendRtfHeader(header);
    file_.writeRaw(header);
}

void RtfReport::addPart(const PartRepeats& part) {
    if (!created()) return;
    const RepeatList& repeats = part.repeats;
    const auto appendRecord = softMask_ ? appendSoftMaskedRtfRecord : appendRtfRecord;
    std::string pending("\r\n");
    writeItemsInBlocks(file_, pending, repeats.count(),
                       [&](std::string& out, std::uint32_t i) { appendRecord(out, repeats.record(i), sequence_); });
    file_.writeRaw(pending);
}

bool RtfReport::finish() {
    file_.writeRaw(fixedtext::kRtfClosing);
    return ReportWriter::finish();
}
