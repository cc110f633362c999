/*
 * Writes the HTML page while the search runs. The constructor writes the top, each addPart writes
 * one part's rows and letters and merges its periods, setRepeatMap hands over the distance
 * histogram, and finish writes the end and closes the file. repeatCount_ and periods_ build up
 * across the parts and are read only in finish. Each write is skipped when created() is false.
 */
#include "report/html_report.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "common/clock.h"
#include "common/histogram_svg.h"
#include "report/html_data.h"
#include "report/html_page.h"

namespace {

// The picture of the repeat map shows at least this many distances, and
// more when the search used a longer period.
constexpr std::uint32_t kShownDistances = 2000;

}  // namespace

// For example, parts of 5000 letters give 5000, and parts of 1000 give 2000.
std::uint32_t HtmlReport::shownDistancesAtMost(std::uint32_t partLength) {
    return std::max(kShownDistances, partLength);
}

HtmlReport::HtmlReport(std::string path, std::string_view inputPath, std::string_view header,
                       std::string_view sequence, const Settings& settings, std::int64_t startMilliseconds,
                       std::ostream& console, const FileIdentity& keepIntact, Teller tell)
    : ReportWriter(std::move(path), console, keepIntact, tell),
      sequence_(sequence),
      softMask_(settings.softMask),
      keyLength_(settings.keyLength),
      startMilliseconds_(startMilliseconds) {
    // The members are set even when the file was not created, but nothing is written.
    if (!created()) return;
    htmlpage::PageTop top;
    top.inputPath = inputPath;
    top.header = header;
    top.length = static_cast<std::uint32_t>(sequence.size());
    top.switchWords = settings.switchWords;
    top.keyLength = settings.keyLength;
    top.partLength = settings.partLength;
    top.peakFilter = settings.peakFilter;
    top.threadCount = settings.threadCount;
    top.softMask = settings.softMask;
    std::string page;
    htmlpage::appendPageTop(page, top);
    file_.writeText(page);
}

void HtmlReport::addPart(const PartRepeats& part) {
    if (!created()) return;
    const RepeatList& repeats = part.repeats;
    const std::span<const std::uint32_t> periods = part.periods;
    std::vector<std::uint32_t> merged;
    merged.reserve(periods_.size() + periods.size());
    // Both lists are ascending with no repeats, so the union is too. For example, {3, 7} and {5,
    // 7} give {3, 5, 7}. The merge happens before the check for zero repeats, so periods from
    // parts without repeats still count.
    std::set_union(periods_.begin(), periods_.end(), periods.begin(), periods.end(), std::back_inserter(merged));
    periods_.swap(merged);

    const std::uint32_t count = repeats.count();
    // A part without repeats writes no data scripts at all.
    if (count == 0) return;
    repeatCount_ += count;
    // The rows and letters are JSON without line ends: only the fixed texts
    // around them need the file's CR LF.
    std::string pending;
    file_.writeText(htmlpage::kPartRowsBegin);
    writeItemsInBlocks(file_, pending, count, [&](std::string& out, std::uint32_t i) {
        if (i > 0) out += ',';
        // The previous record's first start is given as the base, matching appendRow's relative
        // start. The first row uses 0.
        htmldata::appendRow(out, repeats.record(i), i > 0 ? repeats.record(i - 1).front().start : 0,
                            part.identities[i]);
    });
    file_.writeRaw(pending);
    // Clears what was already written, so the rows are not sent again with the letters.
    pending.clear();
    file_.writeText(htmlpage::kPartLettersBegin);
    writeItemsInBlocks(file_, pending, count, [&](std::string& out, std::uint32_t i) {
        if (i > 0) out += ',';
        htmldata::appendLetters(out, repeats.record(i), sequence_);
    });
    file_.writeRaw(pending);
    file_.writeText(htmlpage::kPartEnd);
}

bool HtmlReport::finish() {
    if (created()) {
        std::uint32_t lastDistance = 0;
        // lastDistance is the last distance the map holds, capped at 2000 and then raised to the
        // longest period. For example, a map of 50001 counters with a longest period of 3000 gives
        // 3000, and the counters are resized to 3001. A map of at most one counter gives 0.
        if (map_.size > 1) {
            lastDistance = std::min(map_.size - 1, kShownDistances);
            if (!periods_.empty()) lastDistance = std::max(lastDistance, periods_.back());
            map_.counts.resize(std::size_t{lastDistance} + 1);
        }
        HistogramPicture picture;
        picture.counts = map_.counts;
        picture.lastDistance = lastDistance;
        picture.marks = periods_;
        picture.markName = "period";

        htmlpage::PageEnd end;
        end.repeatCount = repeatCount_;
        end.softMask = softMask_;
        end.length = static_cast<std::uint32_t>(sequence_.size());
        // Whole milliseconds, shown as the console shows the run's duration.
        end.seconds = static_cast<double>(millisecondsNow() - startMilliseconds_) / 1000.0;
        // A key length of 0 means no map was set, so the settings' key length is shown.
        end.keyLength = map_.keyLength != 0 ? map_.keyLength : keyLength_;
        end.repeatMap = &picture;
        end.periods = periods_;
        std::string page;
        htmlpage::appendPageEnd(page, end);
        file_.writeText(page);
    }
    map_ = DistanceHistogram{};  // the counters go before the file is closed
    return ReportWriter::finish();
}
