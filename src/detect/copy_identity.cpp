#include "detect/copy_identity.h"

#include <algorithm>

#include "detect/key_coding.h"

namespace {

// Letters [0, count) of `copy` against those of `unit`, both already cut
// to the sequence. Codes 0..3 are the bases; N and invalid bytes have
// higher codes and never count as agreeing. Written without a branch per
// letter: most copies of a real array agree almost everywhere.
std::uint64_t agreeingLetters(const char* copy, const char* unit, std::uint32_t count,
                              const keycoding::CodeTable& codes) {
    std::uint64_t agreeing = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t a = codes[static_cast<unsigned char>(copy[i])];
        const std::uint8_t b = codes[static_cast<unsigned char>(unit[i])];
        agreeing += static_cast<std::uint64_t>((a == b) & (a < 4));
    }
    return agreeing;
}

// One further copy (start, length) against the unit, letter i against
// unit letter i mod unitLength.
void compareOne(std::uint64_t start, std::uint64_t length, std::uint64_t unitStart, std::uint64_t unitLength,
                std::string_view sequence, const keycoding::CodeTable& codes, CopyAgreement& total) {
    const std::uint64_t size = sequence.size();
    // The unit's letters that lie in the sequence; the rest are left out.
    const std::uint64_t unitShown = unitStart >= size ? 0 : std::min(unitLength, size - unitStart);
    if (unitShown == 0 || start >= size) return;
    const std::uint64_t copyEnd = std::min(start + length, size);
    for (std::uint64_t at = start; at < copyEnd; at += unitLength) {
        const std::uint64_t count = std::min(unitShown, copyEnd - at);
        total.compared += count;
        total.agreeing += agreeingLetters(sequence.data() + at, sequence.data() + unitStart,
                                          static_cast<std::uint32_t>(count), codes);
    }
}

}  // namespace

CopyAgreement compareCopies(std::span<const RepeatCopy> copies, std::string_view sequence, bool softMask) {
    const keycoding::CodeTable& codes = keycoding::letterCodes(softMask);
    const RepeatCopy& first = copies.front();
    CopyAgreement total;
    if (first.length == 0) return total;
    if (copies.size() == 1) {
        compareOne(std::uint64_t{first.start} + first.length, first.length, first.start, first.length, sequence,
                   codes, total);
        return total;
    }
    for (const RepeatCopy& copy : copies.subspan(1)) {
        compareOne(copy.start, copy.length, first.start, first.length, sequence, codes, total);
    }
    return total;
}

std::uint64_t comparedEnd(std::span<const RepeatCopy> copies) {
    const RepeatCopy& first = copies.front();
    if (copies.size() == 1) return std::uint64_t{first.start} + 2 * std::uint64_t{first.length};
    std::uint64_t end = 0;
    for (const RepeatCopy& copy : copies) end = std::max(end, std::uint64_t{copy.start} + copy.length);
    return end;
}

CopyIdentity identityOf(CopyAgreement agreement) {
    if (agreement.compared == 0) return {};
    // Whole numbers: no rounding can lift 79.99% to 80.0 or 99.99% to 100.0.
    return {static_cast<std::uint16_t>(agreement.agreeing * 1000 / agreement.compared)};
}

CopyIdentity copyIdentity(std::span<const RepeatCopy> copies, std::string_view sequence, bool softMask) {
    return identityOf(compareCopies(copies, sequence, softMask));
}
