// The tandem-repeat search on arbitrary letters, key lengths, part lengths
// and peak filters. The sequence is cut into parts the way the report run
// cuts it, each part in a buffer of exactly its size (so that a read past
// the part is an ASan report), and searched by one RepeatSearch that lives
// as long as the fuzzer, as the report run keeps one across the parts of a
// sequence. Every result holds only records with copies, sorted by the first
// copy's start, each record's copies in ascending order and every start
// inside its part; the invalid-letter messages name exactly the part's
// invalid letters. When the input asks, each part is searched once more by a
// fresh findRepeatsInPart, which must agree (nothing of an earlier search
// may leak into a later one). A soft-masked search must find exactly what
// the search finds in the same letters in upper case. The copy identity of
// every record is taken over the whole sequence in a buffer of exactly its
// size (copies may run past the end): it compares no more letters than the
// further copies hold, and soft-masked it equals that of the upper case.
//
// Input: byte 0 the key length (1..20 below 128, the byte itself above),
// bytes 1-4 the part length (0 counts as 1), bytes 5-8 the peak filter,
// byte 9 bit 0 raw letters, bit 1 the fresh search too, bit 2 soft-masked,
// then the letters (at most 8192, and at most four parts' worth, which keeps
// each run short whatever the part length).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "detect/copy_identity.h"
#include "detect/find_repeats.h"
#include "fuzz_letters.h"

using fuzzletters::check;

namespace {

constexpr std::size_t kHeaderBytes = 10;
constexpr std::size_t kMaxLetters = 8192;
constexpr std::uint64_t kMaxParts = 4;

void checkPartResult(const RepeatList& list, std::uint32_t offset, std::uint32_t letterCount) {
    std::uint32_t previousFirst = 0;
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        const auto copies = list.record(i);
        check(!copies.empty());
        check(copies[0].start >= previousFirst);
        previousFirst = copies[0].start;
        for (std::size_t c = 0; c < copies.size(); ++c) {
            check(copies[c].start >= offset && copies[c].start - offset < letterCount);
            if (c > 0) check(copies[c].start > copies[c - 1].start);
        }
    }
}

void checkIdentities(const RepeatList& list, std::string_view sequence, std::string_view upperSequence,
                     bool softMask) {
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        const auto copies = list.record(i);
        const CopyAgreement agreement = compareCopies(copies, sequence, softMask);
        std::uint64_t furtherLetters = copies.size() == 1 ? copies[0].length : 0;
        for (std::size_t c = 1; c < copies.size(); ++c) furtherLetters += copies[c].length;
        check(agreement.agreeing <= agreement.compared && agreement.compared <= furtherLetters);
        check(identityOf(agreement).tenths <= 1000);
        if (softMask) check(copyIdentity(copies, upperSequence, false) == identityOf(agreement));
    }
}

bool sameResult(const RepeatList& a, const RepeatList& b) {
    if (a.count() != b.count()) return false;
    for (std::uint32_t i = 0; i < a.count(); ++i) {
        const auto x = a.record(i);
        const auto y = b.record(i);
        if (x.size() != y.size()) return false;
        for (std::size_t c = 0; c < x.size(); ++c) {
            if (x[c].start != y[c].start || x[c].length != y[c].length) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    SearchSettings settings;
    settings.keyLength = data[0] < 128 ? 1 + data[0] % 20 : data[0];
    settings.partLength = std::max<std::uint32_t>(1, fuzzletters::read32(data + 1));
    settings.peakFilter = fuzzletters::read32(data + 5);
    const bool raw = (data[9] & 1) != 0;
    const bool compareWithFresh = (data[9] & 2) != 0;
    settings.softMask = (data[9] & 4) != 0;
    const std::size_t letterLimit =
        static_cast<std::size_t>(std::min<std::uint64_t>(kMaxLetters, kMaxParts * settings.partLength));
    const std::string_view bytes(reinterpret_cast<const char*>(data + kHeaderBytes),
                                 std::min(size - kHeaderBytes, letterLimit));
    const std::string letters = fuzzletters::lettersOf(bytes, raw);

    const auto length = static_cast<std::uint32_t>(letters.size());
    const std::uint32_t lastPart = length / settings.partLength;
    // The whole sequence in a buffer of exactly its size, for the identities.
    const std::unique_ptr<char[]> wholeLetters(new char[length]);
    std::copy_n(letters.data(), length, wholeLetters.get());
    const std::string_view whole(wholeLetters.get(), length);
    const std::string upperWhole = settings.softMask ? fuzzletters::unmasked(letters) : std::string();
    static RepeatSearch search;
    for (std::uint32_t part = 0; part <= lastPart; ++part) {
        const std::uint32_t offset = part * settings.partLength;  // below length + 1: no overflow
        const std::uint32_t letterCount = part < lastPart ? settings.partLength : length % settings.partLength;
        const std::unique_ptr<char[]> partLetters(new char[letterCount]);
        std::copy_n(letters.data() + offset, letterCount, partLetters.get());

        std::string messages;
        const RepeatList found = search.findRepeats(partLetters.get(), letterCount, offset, settings, messages);
        const std::string_view partView = std::string_view(letters).substr(offset, letterCount);
        check(messages == fuzzletters::invalidLetterMessages(partView, settings.softMask));
        checkPartResult(found, offset, letterCount);
        checkIdentities(found, whole, upperWhole, settings.softMask);

        if (settings.softMask) {
            const std::string upper = fuzzletters::unmasked(partView);
            SearchSettings plain = settings;
            plain.softMask = false;
            std::string plainMessages;
            const RepeatList unmaskedResult = findRepeatsInPart(upper.data(), letterCount, offset, plain, plainMessages);
            check(plainMessages == messages);
            check(sameResult(found, unmaskedResult));
        }

        if (compareWithFresh) {
            std::string freshMessages;
            const RepeatList fresh =
                findRepeatsInPart(partLetters.get(), letterCount, offset, settings, freshMessages);
            check(freshMessages == messages);
            check(sameResult(found, fresh));
        }
    }
    return 0;
}
