#include "report/html_report.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <ostream>
#include <string>

#include "detect/repeat_map_histogram.h"
#include "driver/analysis_job.h"
#include "repeatmap/histogram_svg.h"
#include "report/html_data.h"
#include "report/html_page.h"
#include "report/part_writer.h"

namespace {

// The page's data goes to the file in blocks of about this size.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

// The picture of the repeat map shows at least this many distances, and
// more when the search used a longer period.
constexpr std::uint32_t kShownDistances = 2000;

}  // namespace

HtmlReport::HtmlReport(AnalysisJob& job) : job_(job) {
    if (!job.writeHtml) return;
    if (!file_.open(job.htmlReportPath)) {
        job.console << "\nError opening output file: " << job.htmlReportPath;
        job.outputFailed = true;
        return;
    }
    wanted_ = true;
    htmlpage::PageTop top;
    top.inputPath = job.inputPath;
    top.header = job.sequence.header;
    top.length = job.sequence.length;
    top.switchWords = job.optionWords;
    top.keyLength = job.keyStringLength;
    top.partLength = job.partLength;
    top.peakFilter = job.peakFilter;
    top.threadCount = job.threadCount;
    top.softMask = job.softMask;
    std::string page;
    htmlpage::appendPageTop(page, top);
    file_.writeText(page);
}

void HtmlReport::addPart(const RepeatList& list, std::span<const std::uint32_t> periods) {
    if (!wanted_) return;
    std::vector<std::uint32_t> merged;
    merged.reserve(periods_.size() + periods.size());
    std::set_union(periods_.begin(), periods_.end(), periods.begin(), periods.end(), std::back_inserter(merged));
    periods_.swap(merged);

    const std::uint32_t count = list.count();
    if (count == 0) return;
    repeatCount_ += count;
    const std::string_view sequence = reportpart::sequenceText(job_.sequence);
    std::string pending(htmlpage::kPartRowsBegin);
    pending.reserve(kBlockSize + kBlockSize / 4);
    const auto handOver = [&] {
        if (pending.size() < kBlockSize) return;
        file_.writeText(pending);
        pending.clear();
    };
    std::uint32_t previousStart = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0) pending += ',';
        htmldata::appendRow(pending, list.record(i), previousStart);
        previousStart = list.record(i).front().start;
        handOver();
    }
    pending += htmlpage::kPartLettersBegin;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0) pending += ',';
        htmldata::appendLetters(pending, list.record(i), sequence);
        handOver();
    }
    pending += htmlpage::kPartEnd;
    file_.writeText(pending);
}

void HtmlReport::finish() {
    if (!wanted_) return;
    wanted_ = false;

    // The map of the whole sequence, made again here (the search only
    // counts within parts); its invalid-letter messages were already given
    // by the search, so they go nowhere.
    std::ostream nowhere(nullptr);
    const SequenceData& sequence = job_.sequence;
    DistanceHistogram map;
    if (sequence.text != nullptr) {
        map = computeRepeatMap(sequence.text.get(), sequence.length, job_.keyStringLength, nowhere, job_.softMask,
                               job_.hardwareWorkers());
    }
    std::uint32_t lastDistance = 0;
    if (map.size > 1) {
        lastDistance = std::min(map.size - 1, kShownDistances);
        if (!periods_.empty()) lastDistance = std::max(lastDistance, periods_.back());
        map.counts.resize(std::size_t{lastDistance} + 1);
        map.counts.shrink_to_fit();
    }
    HistogramPicture picture;
    picture.counts = map.counts;
    picture.lastDistance = lastDistance;
    picture.marks = periods_;
    picture.markName = "period";

    htmlpage::PageEnd end;
    end.repeatCount = repeatCount_;
    end.softMask = job_.softMask;
    end.length = static_cast<std::uint32_t>(reportpart::sequenceText(sequence).size());
    // Whole milliseconds, shown as the console shows the run's duration.
    const auto elapsed = std::chrono::steady_clock::now() - job_.createdAt;
    end.seconds = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()) / 1000.0;
    end.keyLength = map.keyLength != 0 ? map.keyLength : job_.keyStringLength;
    end.repeatMap = &picture;
    end.periods = periods_;
    std::string page;
    htmlpage::appendPageEnd(page, end);
    file_.writeText(page);
    if (!file_.close()) {
        job_.console << "\nError writing file: " << job_.htmlReportPath;
        job_.outputFailed = true;
    }
}
