#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "detect/distance_histogram.h"
#include "detect/repeat_list.h"
#include "report/report_writer.h"

// The HTML report ("-html"): one self-contained page with the input's facts,
// the repeat map of the whole sequence as a picture with the periods the
// search used, and a table of the repeats with their copy identities that
// can be sorted, filtered and opened to show each repeat's coloured copies.
//
// The page is written as the parts come: each part's repeats go to the file
// at once (compact table rows and their copies' letters), so nothing of a
// part stays in memory but the periods its search used.
class HtmlReport final : public ReportWriter {
public:
    // The page of the input `inputPath` (as given) with the header line
    // `header` ("" for a letter file) and the whole sequence `sequence`
    // (which must outlive the writer), analysed with `settings`; the page
    // shows the time from `startMilliseconds` (the program's clock) to finish.
    HtmlReport(std::string path, std::string_view inputPath, std::string_view header, std::string_view sequence,
               const Settings& settings, std::int64_t startMilliseconds, std::ostream& console,
               const FileIdentity& keepIntact = {}, Teller tell = {});

    void addPart(const PartRepeats& part) override;

    // The repeat map of the whole sequence, counted with the settings' key
    // length and letters, for the picture; given before finish. Its counters
    // past shownDistancesAtMost are never read.
    void setRepeatMap(DistanceHistogram map) { map_ = std::move(map); }

    // Writes the rest of the page (repeat count, duration, the repeat map
    // picture, the table and the page's script) and closes the file.
    bool finish() override;

    // The largest distance the picture may show for a search in parts of
    // `partLength` letters: at least 2,000, more when a period was longer (a
    // period is shorter than its part).
    static std::uint32_t shownDistancesAtMost(std::uint32_t partLength);

private:
    std::string_view sequence_;
    bool softMask_;
    int keyLength_;
    std::int64_t startMilliseconds_;
    std::uint64_t repeatCount_ = 0;
    std::vector<std::uint32_t> periods_;  // every period used so far, ascending, each once
    DistanceHistogram map_;
};
