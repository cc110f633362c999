#include "run/repeat_maps.h"

#include <algorithm>

#include "repeatmap/grm_file.h"
#include "repeatmap/grm_svg.h"
#include "repeatmap/invalid_letters.h"
#include "repeatmap/repeat_map_histogram.h"
#include "report/html_report.h"

namespace {

DistanceHistogram countMap(const SequenceData& sequence, const Settings& settings, unsigned threads) {
    DistanceHistogram map;
    if (sequence.text != nullptr)
        map = countRepeatMap(sequence.text.get(), sequence.length, settings.keyLength, settings.softMask, threads);
    // A sequence without keys (or without letters) gives an empty map; its
    // file is still made, named with the key length asked for.
    map.keyLength = settings.keyLength;
    return map;
}

}  // namespace

RepeatMaps writeRepeatMaps(const SequenceData& sequence, const std::string& outputNaming, const std::string& name,
                           const Settings& settings,
                           unsigned threads, bool keepForPage, const FileIdentity& input, std::ostream& console,
                           const std::function<CountedMap()>& counted, Teller tell, bool firstAnnounced) {
    RepeatMaps maps;
    DistanceHistogram map;
    // Where the invalid letters are: the whole sequence unless the count
    // said which parts hold them.
    std::vector<LetterSpan> invalidSpans{{0, sequence.length}};
    for (const RepeatMapRequest& request : settings.repeatMaps) {
        if (maps.counted || !firstAnnounced) console << request.announcement;
        if (!maps.counted) {
            if (counted) {
                CountedMap given = counted();
                map = std::move(given.map);
                map.keyLength = settings.keyLength;
                invalidSpans = std::move(given.invalidSpans);
            } else {
                map = countMap(sequence, settings, threads);
            }
            maps.counted = true;
        }
        // Each map tells the invalid letters again; they are made again
        // (on the threads) rather than kept, which for a sequence of
        // invalid letters would take far more memory than the sequence.
        if (sequence.text != nullptr) {
            writeInvalidLetterMessages(sequence.text.get(), invalidSpans, keycoding::letterCodes(settings.softMask),
                                       console, threads);
        }
        // "-grm" and "-grm-M" write the same file, the later one over the earlier.
        const auto wrote = [&](bool written, std::string path) {
            if (!written) {
                maps.written = false;
            } else if (std::find(maps.files.begin(), maps.files.end(), path) == maps.files.end()) {
                maps.files.push_back(std::move(path));
            }
        };
        wrote(writeGrmFile(map, request.maxLength, outputNaming, console, input, tell),
              grmFilePath(outputNaming, map.keyLength));
        if (settings.writeGrmSvg) {
            wrote(writeGrmPicture(map, request.maxLength, outputNaming, name, console, input, tell),
                  grmPicturePath(outputNaming, map.keyLength));
        }
    }
    if (keepForPage && maps.counted) {
        // Only the distances the picture can show stay in memory during the search.
        const std::size_t kept = std::size_t{HtmlReport::shownDistancesAtMost(settings.partLength)} + 1;
        if (map.counts.size() > kept) {
            map.counts.resize(kept);
            map.counts.shrink_to_fit();
        }
        maps.forPage = std::move(map);
    }
    return maps;
}

std::uint32_t longestMapDistance(const Settings& settings) {
    std::uint32_t longest = settings.writeHtml ? HtmlReport::shownDistancesAtMost(settings.partLength) : 0;
    for (const RepeatMapRequest& request : settings.repeatMaps) longest = std::max(longest, request.maxLength);
    return longest;
}

DistanceHistogram pageRepeatMap(const SequenceData& sequence, const Settings& settings, unsigned threads) {
    return countMap(sequence, settings, threads);
}
