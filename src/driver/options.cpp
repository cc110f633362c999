/*
 * Applies a switch scan to a job: keeps the raw words, copies each setting the scan filled, prints
 * the scan's messages, then builds the requested repeat maps in order.
 */
#include "driver/options.h"

#include "driver/analysis_job.h"
#include "repeatmap/repeat_map.h"

namespace {

std::string_view wordAt(const char* const* words, int index) {
    const char* word = words[index];
    return word == nullptr ? std::string_view{} : std::string_view{word};
}

}  // namespace

void applyOptions(AnalysisJob& job, int count, const char* const* words) {
    // Cleared first, so a second call holds only the latest words.
    job.optionWords.clear();
    for (int i = 0; i < count; ++i) job.optionWords.emplace_back(wordAt(words, i));

    const OptionScan scan = scanOptions(count, words);
    if (scan.writeTxt) job.writeTxt = *scan.writeTxt;
    if (scan.writeRtf) job.writeRtf = *scan.writeRtf;
    if (scan.writeHtml) job.writeHtml = true;
    if (scan.writeGrmSvg) job.writeGrmSvg = true;
    if (scan.keyStringLength) job.keyStringLength = *scan.keyStringLength;
    if (scan.partLength) job.partLength = *scan.partLength;
    if (scan.peakFilter) job.peakFilter = *scan.peakFilter;
    if (scan.threadCount) job.threadCount = *scan.threadCount;
    if (scan.writeBed) job.writeBed = *scan.writeBed;
    // The letters were read when the job was built: the driver found the
    // same switch among the same words then.
    if (scan.softMask) job.softMask = *scan.softMask;
    job.console << scan.messages;

    for (const RepeatMapRequest& request : scan.repeatMaps) {
        job.console << request.announcement;
        // Every setting is applied before this loop, so each map uses the job's final key string
        // length, and the messages come out before any map announcement.
        makeRepeatMap(job, request.maxLength);
    }
}
