/*
 * Draws the repeat map as an SVG histogram beside its GRM file. The picture's path comes from the
 * GRM file's path, and its counts are cut to the same records that grmRecordCount gives the GRM
 * file. The ten highest peaks up to the last distance are marked, and writeGrmPicture opens,
 * writes and closes the file through the shared output helpers.
 */
#include "repeatmap/grm_svg.h"

#include <algorithm>
#include <span>

#include "common/output_file.h"
#include "repeatmap/grm_file.h"
#include "common/histogram_svg.h"

namespace {

constexpr std::size_t kLabelledPeaks = 10;

}  // namespace

std::string grmPicturePath(const std::string& inputPath, int keyLength) {
    std::string path = grmFilePath(inputPath, keyLength);
    // grmFilePath always ends in ").grm", so its last four characters are ".grm".
    path.replace(path.size() - 4, 4, ".svg");
    return path;
}

std::string grmPicture(const DistanceHistogram& map, std::uint32_t maxLength, const std::string& title) {
    // The same distances as the GRM file, whose first record is distance 0.
    std::span<const std::uint32_t> counts(map.counts.data(), std::min<std::size_t>(map.size, map.counts.size()));
    const std::uint32_t records = map.size == 0 ? 0 : grmRecordCount(map, maxLength);
    // For example, 40 records give distances 0 to 39, so the last distance is 39; with 0 or 1
    // record it is 0.
    const std::uint32_t lastDistance = records > 1 ? records - 1 : 0;
    // A map of size 100 with 40 records keeps counts[0..39].
    counts = counts.first(std::min<std::size_t>(counts.size(), records));

    HistogramPicture picture;
    picture.counts = counts;
    picture.lastDistance = lastDistance;
    picture.marks = highestPeaks(counts, lastDistance, kLabelledPeaks);
    picture.markName = "distance";
    picture.title = "Repeat map of " + title + " (key length " + std::to_string(map.keyLength) +
                    ", distances 1 to " + std::to_string(lastDistance) + ")";
    std::string svg;
    appendHistogramSvg(svg, picture, true);
    return svg;
}

bool writeGrmPicture(const DistanceHistogram& map, std::uint32_t maxLength, const std::string& inputPath,
                     const std::string& title, std::ostream& console, const FileIdentity& keepIntact,
                     Teller tell) {
    const std::string path = grmPicturePath(inputPath, map.keyLength);
    OutputFile file;
    if (!openOutput(file, path, console, keepIntact, tell)) return false;
    file.writeText(grmPicture(map, maxLength, title));
    return closeOutput(file, console, tell);
}
