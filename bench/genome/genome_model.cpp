#include "genome_model.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "random_source.h"
#include "sequence_pieces.h"

namespace {

// The elements copied across the genome, made once per seed.
struct ElementFamilies {
    std::string shortElement;   // about 300 letters, copies end in a run of A
    std::string longElement;    // 6,000 letters, copies mostly cut at the front
    std::string terminalRepeat; // 300 letters, the ends of the retroviral element
    std::string retroviral;     // terminal repeat + 2,400 letters + terminal repeat
    std::string transposon;     // 1,500 letters with inverted ends
};

// The monomers of the satellite arrays: about 170 letters, and a dimer of
// two monomers that differ by a fifth of their letters, so that its arrays
// repeat every 340 letters.
struct SatelliteFamilies {
    std::string monomer;
    std::string dimer;
};

ElementFamilies makeElementFamilies(RandomSource& random) {
    ElementFamilies families;
    families.shortElement = randomLetters(random, 282, 520);
    families.longElement = randomLetters(random, 6000, 400);
    families.terminalRepeat = randomLetters(random, 300, 450);
    families.retroviral = families.terminalRepeat + randomLetters(random, 2400, 440) + families.terminalRepeat;
    const std::string end = randomLetters(random, 40, 450);
    families.transposon = end + randomLetters(random, 1420, 420) + reverseComplement(end);
    return families;
}

SatelliteFamilies makeSatelliteFamilies(RandomSource& random) {
    SatelliteFamilies families;
    families.monomer = randomLetters(random, 171, 380);
    families.dimer = families.monomer;
    std::string second;
    appendDiverged(second, families.monomer, 200, false, random);
    families.dimer += second;
    return families;
}

// Large features come at positions fixed in advance, so that even a short
// genome holds them; everything else is placed as the genome grows.
enum class PlannedKind { SatelliteMonomer, SatelliteDimer, Gap };

struct PlannedFeature {
    std::uint64_t position;
    PlannedKind kind;
};

std::vector<PlannedFeature> planLargeFeatures(std::uint64_t length, RandomSource& random) {
    std::vector<PlannedFeature> plan;
    std::uint64_t arrays = length / 4000000;
    if (length >= 1000000) arrays = std::max<std::uint64_t>(arrays, 2);
    for (std::uint64_t i = 0; i < arrays; ++i) {
        const std::uint64_t position = (random.next() >> 11) % length;
        plan.push_back({position, i % 2 == 0 ? PlannedKind::SatelliteMonomer : PlannedKind::SatelliteDimer});
    }
    const std::uint64_t gaps = length / 3000000;
    for (std::uint64_t i = 0; i < gaps; ++i) {
        plan.push_back({(random.next() >> 11) % length, PlannedKind::Gap});
    }
    std::sort(plan.begin(), plan.end(),
              [](const PlannedFeature& a, const PlannedFeature& b) { return a.position < b.position; });
    return plan;
}

void count(FeatureTally& tally, std::size_t before, const std::string& out) {
    ++tally.count;
    tally.letters += out.size() - before;
}

void appendGap(std::string& out, RandomSource& random) {
    // Assembly gaps: many of a fixed unknown size, some sized, some large.
    const std::uint32_t kind = random.below(10);
    std::uint32_t length = 100;
    if (kind >= 5 && kind < 8) length = random.between(1000, 20000);
    if (kind >= 8) length = 50000;
    out.append(length, 'N');
}

void appendSatelliteArray(std::string& out, std::string_view monomer, std::uint32_t maxCopies,
                          RandomSource& random) {
    // Each array has its own variant of the family's unit; its copies
    // differ from that variant by a few per cent.
    std::string unit;
    appendDiverged(unit, monomer, 20, false, random);
    const std::uint32_t copies = random.between(100, maxCopies);
    const std::uint32_t divergence = random.between(10, 50);
    for (std::uint32_t i = 0; i < copies; ++i) appendDiverged(out, unit, divergence, false, random);
}

std::string microsatelliteUnit(RandomSource& random) {
    static constexpr std::array<std::uint32_t, 6> kWeights = {25, 30, 12, 20, 7, 6};  // units 1..6
    std::uint32_t pick = random.below(100);
    std::uint32_t unitLength = 1;
    while (pick >= kWeights[unitLength - 1]) {
        pick -= kWeights[unitLength - 1];
        ++unitLength;
    }
    // Simple repeats are mostly rich in A and T (poly-A, CA, AT, AAAT, ...).
    return randomLetters(random, unitLength, unitLength == 1 ? 150 : 350);
}

void appendTandem(std::string& out, std::string_view unit, std::uint32_t totalLength,
                  std::uint32_t divergence, bool lowerCase, RandomSource& random) {
    std::string perfect;
    perfect.reserve(totalLength + unit.size());
    while (perfect.size() < totalLength) perfect += unit;
    perfect.resize(totalLength);
    appendDiverged(out, perfect, divergence, lowerCase, random);
}

void appendMicrosatellite(std::string& out, RandomSource& random) {
    const std::string unit = microsatelliteUnit(random);
    appendTandem(out, unit, random.spread(12, 200), random.between(0, 80), random.chance(20), random);
}

void appendMinisatellite(std::string& out, RandomSource& random) {
    // Minisatellite units are rich in G and C.
    const std::string unit = randomLetters(random, random.between(10, 60), 580);
    const std::uint32_t copies = random.spread(3, 60);
    appendTandem(out, unit, static_cast<std::uint32_t>(unit.size()) * copies, random.between(10, 120), false,
                 random);
}

void appendInterspersedCopy(std::string& out, const ElementFamilies& families, RandomSource& random) {
    std::string copy;
    const std::uint32_t family = random.below(100);
    if (family < 60) {
        copy = families.shortElement;
        copy.append(random.between(8, 40), 'A');
    } else if (family < 85) {
        // Most copies of the long element lost their front part.
        const std::uint32_t kept = random.chance(100) ? 6000 : random.spread(150, 6000);
        copy = families.longElement.substr(families.longElement.size() - kept);
    } else if (family < 95) {
        // Most retroviral insertions left a lone terminal repeat behind.
        copy = random.chance(700) ? families.terminalRepeat : families.retroviral;
    } else {
        copy = families.transposon;
    }
    if (random.chance(500)) copy = reverseComplement(copy);
    // Old copies have drifted far from their element, young ones little.
    appendDiverged(out, copy, random.between(20, 250), random.chance(20), random);
}

}  // namespace

std::string makeGenome(const GenomeSettings& settings, GenomeComposition* composition) {
    RandomSource random(settings.seed);
    const ElementFamilies elements = makeElementFamilies(random);
    const SatelliteFamilies satellites = makeSatelliteFamilies(random);
    const std::vector<PlannedFeature> plan = planLargeFeatures(settings.length, random);
    GenomeComposition tally;
    BackgroundSource background;

    std::string out;
    // Room for the longest feature past the end, so the string never moves.
    out.reserve(settings.length + 400000);

    // Like an assembled chromosome, the genome starts and ends in N.
    const std::uint64_t endGap = std::min<std::uint64_t>(10000, settings.length / 100);
    out.append(endGap, 'N');
    if (endGap > 0) count(tally.gaps, 0, out);

    std::size_t nextPlanned = 0;
    while (out.size() < settings.length) {
        const std::size_t before = out.size();
        if (nextPlanned < plan.size() && plan[nextPlanned].position <= before) {
            switch (plan[nextPlanned++].kind) {
                case PlannedKind::SatelliteMonomer:
                    appendSatelliteArray(out, satellites.monomer, 1000, random);
                    count(tally.satelliteArrays, before, out);
                    break;
                case PlannedKind::SatelliteDimer:
                    appendSatelliteArray(out, satellites.dimer, 600, random);
                    count(tally.satelliteArrays, before, out);
                    break;
                case PlannedKind::Gap:
                    appendGap(out, random);
                    count(tally.gaps, before, out);
                    break;
            }
            continue;
        }
        background.append(out, random.between(50, 1750), random);
        const std::size_t featureStart = out.size();
        const std::uint32_t pick = random.below(1000);
        if (pick < 550) {
            appendMicrosatellite(out, random);
            count(tally.microsatellites, featureStart, out);
        } else if (pick < 930) {
            appendInterspersedCopy(out, elements, random);
            count(tally.interspersed, featureStart, out);
        } else if (pick < 995) {
            appendMinisatellite(out, random);
            count(tally.minisatellites, featureStart, out);
        } else {
            // A few letters that the assembly could not call.
            out.append(random.between(1, 20), 'N');
            count(tally.gaps, featureStart, out);
        }
    }
    out.resize(settings.length);
    if (endGap > 0 && settings.length > endGap) {
        out.replace(settings.length - endGap, endGap, endGap, 'N');
        ++tally.gaps.count;
        tally.gaps.letters += endGap;
    }
    if (composition != nullptr) *composition = tally;
    return out;
}

LetterCounts countLetters(std::string_view letters) {
    LetterCounts counts;
    for (const char letter : letters) {
        switch (letter) {
            case 'C': case 'G': ++counts.strong; break;
            case 'c': case 'g': ++counts.strong; ++counts.lower; break;
            case 'A': case 'T': ++counts.weak; break;
            case 'a': case 't': ++counts.weak; ++counts.lower; break;
            case 'N': ++counts.unknown; break;
            default: ++counts.other; break;
        }
    }
    return counts;
}
