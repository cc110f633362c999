#include "run/analyse_file.h"

#include <memory>

#include "common/clock.h"
#include "common/fixed_texts.h"
#include "common/path_names.h"
#include "common/worker_count.h"
#include "input/block_source.h"
#include "input/fasta_split.h"
#include "input/input_naming.h"
#include "input/load_sequence.h"
#include "report/bed_report.h"
#include "report/html_report.h"
#include "report/rtf_report.h"
#include "report/text_report.h"
#include "run/part_loop.h"
#include "run/repeat_maps.h"
#include "run/run_summary.h"

namespace {

// The reports the settings ask for, created in the order RTF, text, BED,
// HTML (their open errors reach the console in that order).
struct Reports {
    std::unique_ptr<RtfReport> rtf;
    std::unique_ptr<TextReport> text;
    std::unique_ptr<BedReport> bed;
    std::unique_ptr<HtmlReport> html;

    std::vector<ReportWriter*> all() const {
        std::vector<ReportWriter*> writers;
        for (ReportWriter* writer : std::initializer_list<ReportWriter*>{rtf.get(), text.get(), bed.get(), html.get()}) {
            if (writer != nullptr) writers.push_back(writer);
        }
        return writers;
    }
};

Reports openReports(const std::string& path, const std::string& namingPath, const SequenceData& sequence,
                    const Settings& settings, std::int64_t start, std::ostream& console) {
    const std::string base = reportBaseName(namingPath);
    const std::string_view letters = sequence.letters();
    Reports reports;
    if (settings.writeRtf) {
        reports.rtf = std::make_unique<RtfReport>(base + std::string(kRtfReportSuffix), letters, settings.softMask,
                                                  console);
    }
    if (settings.writeTxt) {
        reports.text = std::make_unique<TextReport>(base + std::string(kTextReportSuffix), letters, console);
    }
    if (settings.writeBed) {
        reports.bed = std::make_unique<BedReport>(base + std::string(kBedReportSuffix),
                                                  bedSequenceName(sequence.header, namingPath), letters, console);
    }
    if (settings.writeHtml) {
        reports.html = std::make_unique<HtmlReport>(base + std::string(kHtmlReportSuffix), path, sequence.header,
                                                    letters, settings, start, console);
    }
    return reports;
}

}  // namespace

AnalysisResult analyseFile(const std::string& path, const Settings& settings, const RunConsole& out) {
    const std::int64_t start = millisecondsNow();
    std::ostream& console = out.console;
    const std::string namingPath(nameWithoutCompression(path, hasGzipContent(path)));
    const WorkerCounts workers = workerCountsFor(settings.threadCount);

    SequenceData sequence;
    const bool readable =
        loadSequence(path, namingPath, settings.softMask, workers.hardware, sequence, console) == LoadStatus::Loaded;
    console << settings.messages;

    AnalysisResult result;
    result.succeeded = readable;
    RepeatMaps maps;
    if (readable) {
        maps = writeRepeatMaps(sequence, namingPath, settings, workers.hardware, settings.writeHtml, console);
        if (!maps.written) result.succeeded = false;
    } else {
        // Nothing to map: the announcements still stand where the maps would.
        for (const RepeatMapRequest& request : settings.repeatMaps) console << request.announcement;
    }

    console << fixedtext::kCalculating;
    SearchCounts counts;
    std::vector<std::string> writtenFiles = std::move(maps.files);
    if (readable) {
        Reports reports = openReports(path, namingPath, sequence, settings, start, console);
        const std::vector<ReportWriter*> writers = reports.all();
        counts = searchInParts(sequence.letters(), settings, workers.search, writers, reports.html != nullptr,
                               fileNameOf(path), out);
        if (reports.html) {
            // Counted after the search, whose working memory is gone by now,
            // unless a GRM file had it counted already.
            reports.html->setRepeatMap(maps.counted ? std::move(maps.forPage)
                                                    : pageRepeatMap(sequence, settings, workers.hardware));
        }
        for (ReportWriter* writer : writers) {
            const bool written = writer->finish();
            if (!written) result.succeeded = false;
            if (written) writtenFiles.push_back(writer->path());
            if (written && (writer == reports.rtf.get() || writer == reports.text.get())) {
                result.viewable.push_back(writer->path());
            }
        }
    }
    console << fixedtext::kCalculationEnd;
    if (out.summary != nullptr) {
        // The console's text first; where both streams reach one terminal,
        // pipe or file, the summary starts on a line of its own.
        console.flush();
        std::string summary = out.summaryOwnLine ? "\n" : "";
        summary += formatSummary({path, readable, sequence.length, counts, writtenFiles});
        *out.summary << summary << std::flush;
    }
    return result;
}

AnalysisResult analyseInput(const std::string& path, const std::string& fileName, const std::string& directory,
                            const Settings& settings, const RunConsole& out) {
    if (classifyInput(nameWithoutCompression(fileName, hasGzipContent(path))) != InputKind::MultiRecord) {
        return analyseFile(path, settings, out);
    }
    const FastaSplit split = splitFastaFile(path, directory, out.console);
    AnalysisResult result;
    result.succeeded = !split.failed;
    for (std::size_t i = 0; i < split.count; ++i) {
        // A record whose file is missing or incomplete was reported by the split.
        if (!split.recordWritten(i)) continue;
        if (!analyseFile(split.recordPath(i), settings, out).succeeded) result.succeeded = false;
    }
    return result;
}
