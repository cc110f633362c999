#include "report/bed_report.h"

#include "report/number_field.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "common/path_names.h"
#include "report/letter_range.h"

namespace {

// Units up to this many letters are named by their letters.
constexpr std::uint32_t kLongestNamedUnit = 20;
// BED scores run from 0 to 1000.
constexpr std::uint32_t kHighestScore = 1000;

bool isVisible(char c) { return c > ' ' && c < '\x7f'; }

// `text` with every byte that is not visible ASCII as "_": a blank or tab
// would split a column, a line end a line.
void appendVisible(std::string& out, std::string_view text) {
    for (const char c : text) out += isVisible(c) ? c : '_';
}

std::string_view firstHeaderWord(std::string_view header) {
    if (!header.starts_with('>')) return {};
    std::size_t begin = 1;
    while (begin < header.size() && (header[begin] == ' ' || header[begin] == '\t')) ++begin;
    std::size_t end = begin;
    while (end < header.size() && header[end] != ' ' && header[end] != '\t') ++end;
    return header.substr(begin, end - begin);
}

std::string_view fileNameWithoutExtension(std::string_view path) {
    path = fileNameOf(path);
    const std::size_t fullStop = path.rfind('.');
    return fullStop == std::string_view::npos ? path : path.substr(0, fullStop);
}

}  // namespace

std::string bedSequenceName(std::string_view header, std::string_view namingPath) {
    std::string_view name = firstHeaderWord(header);
    if (name.empty()) name = fileNameWithoutExtension(namingPath);
    if (name.empty()) name = "sequence";
    std::string safe;
    // Lines beginning so are comment or header lines to BED readers, which
    // would drop every interval of the sequence without a word.
    if (name.starts_with('#') || name.starts_with("track") || name.starts_with("browser")) safe += '_';
    appendVisible(safe, name);
    return safe;
}

void appendBedRecord(std::string& out, std::string_view chrom, std::span<const RepeatCopy> copies,
                     std::string_view sequence, CopyIdentity identity) {
    const RepeatCopy& first = copies.front();
    const RepeatCopy& last = copies.back();
    const std::uint64_t start = first.start;
    // The last copy starts inside the sequence, after the first; the guard
    // keeps the interval well-formed whatever the copies hold.
    const std::uint64_t end =
        std::max(start, std::min<std::uint64_t>(std::uint64_t{last.start} + last.length, sequence.size()));
    const auto copyCount = static_cast<std::uint32_t>(copies.size());

    out += chrom;
    out += '\t';
    reportfield::appendDecimal(out, start);
    out += '\t';
    reportfield::appendDecimal(out, end);
    out += '\t';
    const std::string_view letters =
        reportletters::lettersBetween(sequence, first.start, std::uint64_t{first.start} + first.length);
    if (first.length <= kLongestNamedUnit && !letters.empty()) {
        appendVisible(out, letters);
    } else {
        reportfield::appendDecimal(out, first.length);
        out += "bp";
    }
    out += '\t';
    reportfield::appendDecimal(out, std::min(copyCount, kHighestScore));
    out += "\t.\t";
    reportfield::appendDecimal(out, first.length);
    out += '\t';
    reportfield::appendDecimal(out, copyCount);
    out += '\t';
    reportfield::appendTenths(out, identity.tenths);
    out += '\n';
}

BedReport::BedReport(std::string path, std::string chrom, std::string_view sequence, std::ostream& console,
                     const FileIdentity& keepIntact, Teller tell)
    : ReportWriter(std::move(path), console, keepIntact, tell), chrom_(std::move(chrom)), sequence_(sequence) {}

void BedReport::addPart(const PartRepeats& part) {
    if (!created()) return;
    const RepeatList& repeats = part.repeats;
    std::string pending;
    writeItemsInBlocks(file_, pending, repeats.count(), [&](std::string& out, std::uint32_t i) {
        appendBedRecord(out, chrom_, repeats.record(i), sequence_, part.identities[i]);
    });
    file_.writeRaw(pending);
}
