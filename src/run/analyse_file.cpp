#include "run/analyse_file.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unistd.h>

#include "common/captured_output.h"
#include "common/clock.h"
#include "common/file_failure.h"
#include "common/fixed_texts.h"
#include "common/path_names.h"
#include "common/worker_count.h"
#include "input/block_source.h"
#include "input/fasta_split.h"
#include "input/input_naming.h"
#include "input/load_sequence.h"
#include "input/parallel_split.h"
#include "report/bed_report.h"
#include "report/html_report.h"
#include "report/rtf_report.h"
#include "report/text_report.h"
#include "repeatmap/grm_file.h"
#include "run/part_feed.h"
#include "run/progress_meter.h"
#include "run/record_pool.h"
#include "run/repeat_maps.h"
#include "run/run_summary.h"
#include "run/standard_input.h"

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

Reports openReports(const std::string& path, const std::string& namingPath, const std::string& outputNaming,
                    const SequenceData& sequence,
                    const Settings& settings, std::int64_t start, const FileIdentity& input, std::ostream& console,
                    Teller tell) {
    const std::string base = reportBaseName(outputNaming);
    const std::string_view letters = sequence.letters();
    Reports reports;
    if (settings.writeRtf) {
        reports.rtf = std::make_unique<RtfReport>(base + std::string(kRtfReportSuffix), letters, settings.softMask,
                                                  console, input, tell);
    }
    if (settings.writeTxt) {
        reports.text =
            std::make_unique<TextReport>(base + std::string(kTextReportSuffix), letters, console, input, tell);
    }
    if (settings.writeBed) {
        reports.bed = std::make_unique<BedReport>(base + std::string(kBedReportSuffix),
                                                  bedSequenceName(sequence.header, namingPath), letters, console,
                                                  input, tell);
    }
    if (settings.writeHtml) {
        reports.html = std::make_unique<HtmlReport>(base + std::string(kHtmlReportSuffix), path, sequence.header,
                                                    letters, settings, start, console, input, tell);
    }
    return reports;
}

// Says on standard error that `folder` takes no new file, before anything is
// searched; the console gets the decided message for the first output.
bool outputFolderWritable(const std::string& folderPrefix, const std::string& firstOutput, std::ostream& console) {
    const std::string folder = folderPrefix.empty() ? "." : folderPrefix;
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
    const int error = errno;
    console << fixedtext::kErrorOpeningOutput << firstOutput;
    tellFileFailure("write in", folder, std::string(systemReason(error)) + " (\"-outdir DIR\" puts the outputs elsewhere)");
    return false;
}

// The first output the settings ask for, as the reports are made.
std::string firstOutputOf(const std::string& namingPath, const Settings& settings) {
    const std::string base = reportBaseName(namingPath);
    if (!settings.repeatMaps.empty()) return grmFilePath(namingPath, settings.keyLength);
    if (settings.writeRtf) return base + std::string(kRtfReportSuffix);
    if (settings.writeTxt) return base + std::string(kTextReportSuffix);
    if (settings.writeBed) return base + std::string(kBedReportSuffix);
    return base + std::string(kHtmlReportSuffix);
}

}  // namespace

namespace {

// The map of the whole sequence: for the GRM files and the HTML page's picture.
bool wantsRepeatMap(const Settings& settings) { return !settings.repeatMaps.empty() || settings.writeHtml; }

}  // namespace

std::string InputFile::outputNamingPath() const {
    return outputFolder.empty() ? namingPath : outputFolder + std::string(fileNameOf(namingPath));
}

namespace {

// Records of this many letters or more have their reports written side by
// side (see PartFeed); for a shorter one the threads cost more than they
// gain (a multi-record input has thousands of small records).
constexpr std::uint32_t kSideBySideLetters = std::uint32_t{4} << 20;

// What a record's reports print (their open and write failures, the parts'
// messages) while the text that goes before it on the console, the repeat
// maps', is not out yet: the maps are written only once the search has
// counted the whole map. The reports keep speaking to it to the end.
struct HeldReportText {
    CapturedOutput text;
    std::function<void()> printBefore;  // writes the maps, printing their text
    bool released = false;              // printBefore has been called: the parts speak on the console

    // Prints what goes before (the first time), then the text held so far.
    void release(std::ostream& console, Teller tell) {
        if (!released) {
            released = true;
            printBefore();
        }
        text.replay(console, nullptr, tell);
    }
};

// Held report text beyond this much is let out, the maps written first
// (their map then counted ahead of the search, see RecordPool), rather than
// kept: only a sequence of many invalid letters says that much.
constexpr std::size_t kMostHeldReportText = std::size_t{1} << 20;

// The parts of `record`, taken from the pool in order, handed to every
// writer with their copy identities (with `workers`, the writers side by
// side); returns what they hold, and how many lower-case a, c, g, t and n
// the search took for invalid letters. With `held`, the parts' messages are
// held there until it is released, at the latest once the last part is
// handed on, before the writers are waited for.
SearchCounts writeParts(RecordPool& pool, const PooledRecord& record, std::span<ReportWriter* const> writers,
                        bool softMask, const WorkerCounts& workers, const RunConsole& out,
                        HeldReportText* held = nullptr) {
    const std::uint32_t length = record.sequence.length;
    const std::uint32_t partLength = pool.partLength();
    ProgressMeter progress(out.progressTerminal, out.console, out.consoleOnTerminal,
                           std::string(fileNameOf(record.file.shownPath)), record.partCount, length,
                           millisecondsNow());
    const auto release = [&] {
        if (held != nullptr) held->release(out.console, out.tell);
    };
    PartFeed feed(writers, workers.search > 1 && length >= kSideBySideLetters);
    SearchCounts counts;
    for (std::uint64_t part = 0; part < record.partCount; ++part) {
        auto searched = std::make_shared<SearchedPart>(pool.nextPart());
        // A part searched while its record was read has them only now that
        // the whole sequence is there.
        if (searched->identities.size() != searched->list.count()) {
            searched->identities = copyIdentities(searched->list, record.sequence.letters(), softMask);
        }
        counts.lowerCaseInvalid += searched->lowerCaseInvalid;
        if (!searched->messages.empty()) progress.clear();
        (held != nullptr && !held->released ? held->text.console() : out.console) << searched->messages;
        counts.repeats += searched->list.count();
        for (const CopyIdentity identity : searched->identities) {
            if (identity.tenths >= kAlikeIdentityTenths) ++counts.alike;
        }
        feed.add(std::move(searched));
        progress.partDone(part + 1 < record.partCount ? partLength : length % partLength, millisecondsNow());
        if (held != nullptr && held->text.size() > kMostHeldReportText) release();
    }
    // The maps are written while the writers take the last parts.
    release();
    feed.finish();
    progress.clear();
    return counts;
}

// One record the pool loaded, from its load's console text on: prints the
// switch scan's messages, writes the repeat maps asked for, then hands its
// searched parts to every report in part order (on the console; a map
// counted by the search is written after the parts are handed on).
AnalysisResult analyseLoaded(RecordPool& pool, const PooledRecord& record, const Settings& settings,
                             const WorkerCounts& workers, const RunConsole& out) {
    const InputFile& file = record.file;
    const SequenceData& sequence = record.sequence;
    std::ostream& console = out.console;
    record.printLoad(console, out.tell);
    const bool readable = record.status == LoadStatus::Loaded;
    AnalysisResult result;
    if (readable && sequence.moreRecords) {
        result.moreRecords = true;
        return result;
    }
    console << settings.messages;

    // Outputs never replace the input, whatever they are named.
    const FileIdentity input = record.identity.known ? record.identity : FileIdentity::of(file.path);
    result.succeeded = readable;
    RepeatMaps maps;
    // Counted by the search itself when the pool can, else on its own.
    const bool mapInSearch = readable && pool.countsMap();
    std::function<CountedMap()> countedMap;
    if (mapInSearch) countedMap = [&pool] { return pool.recordMap(); };
    // A map the search counts is complete only once the search has ended:
    // meanwhile the reports take the parts as they come, their text held
    // for after the maps' (the first announcement, which precedes the
    // count, is out at once). A record of one part has its map with that
    // part: nothing to gain. A progress line is drawn as the console goes:
    // then the maps come first.
    const bool mapsAfterParts = mapInSearch && record.partCount > 1 && !settings.repeatMaps.empty() &&
                                out.progressTerminal == nullptr;
    const auto writeMaps = [&] {
        maps = writeRepeatMaps(sequence, file.outputNamingPath(), file.namingPath, settings, workers.hardware,
                               settings.writeHtml, input, console, countedMap, out.tell, mapsAfterParts);
        if (!maps.written) result.succeeded = false;
    };
    std::optional<HeldReportText> held;
    if (mapsAfterParts) {
        console << settings.repeatMaps.front().announcement;
        held.emplace();
        held->printBefore = writeMaps;
    } else if (readable) {
        writeMaps();
    } else {
        // Nothing to map: the announcements still stand where the maps would.
        for (const RepeatMapRequest& request : settings.repeatMaps) console << request.announcement;
    }

    std::ostream& reportConsole = held ? held->text.console() : console;
    const Teller reportTell = held ? Teller(held->text) : out.tell;
    reportConsole << fixedtext::kCalculating;
    SearchCounts counts;
    std::vector<std::string> writtenFiles;
    if (readable) {
        try {
            Reports reports = openReports(file.shownPath, file.namingPath, file.outputNamingPath(), sequence,
                                          settings, record.loadStart, input, reportConsole, reportTell);
            const std::vector<ReportWriter*> writers = reports.all();
            counts = writeParts(pool, record, writers, settings.softMask, workers, out, held ? &*held : nullptr);
            writtenFiles = std::move(maps.files);
            if (reports.html) {
                // Counted after the search, whose working memory is gone by
                // now, unless the search or a GRM file had it counted already.
                DistanceHistogram map;
                if (maps.counted) {
                    map = std::move(maps.forPage);
                } else if (mapInSearch) {
                    map = pool.recordMap().map;
                    map.keyLength = settings.keyLength;
                } else {
                    map = pageRepeatMap(sequence, settings, workers.hardware);
                }
                reports.html->setRepeatMap(std::move(map));
            }
            for (ReportWriter* writer : writers) {
                const bool written = writer->finish();
                if (!written) result.succeeded = false;
                if (written) writtenFiles.push_back(writer->path());
                if (written && (writer == reports.rtf.get() || writer == reports.text.get())) {
                    result.viewable.push_back(writer->path());
                }
            }
        } catch (...) {
            // What went before the failure stands on the console.
            if (held) held->release(console, out.tell);
            throw;
        }
        // What the reports said as they were finished.
        if (held) held->release(console, out.tell);
        if (const std::string why = whyNoLetters(file.path, file.kind, sequence); !why.empty()) {
            tellFileFailure("find a sequence letter in", file.shownPath, why, out.tell);
            result.succeeded = false;
        } else if (counts.lowerCaseInvalid > 0) {
            tellNote(file.shownPath + ": " + std::to_string(counts.lowerCaseInvalid) +
                     " lower-case letters were read as invalid letters (and counted as A); "
                     "\"-softmask\" reads a, c, g, t and n as bases",
                     out.tell);
        }
    }
    console << fixedtext::kCalculationEnd;
    if (out.summary != nullptr) {
        // The console's text first; where both streams reach one terminal,
        // pipe or file, the summary starts on a line of its own.
        console.flush();
        std::string summary = out.summaryOwnLine ? "\n" : "";
        summary += formatSummary({file.shownPath, readable, sequence.length, counts, writtenFiles});
        *out.summary << summary << std::flush;
    }
    return result;
}

}  // namespace

AnalysisResult analyseFile(const InputFile& file, const Settings& settings, const RunConsole& out) {
    const WorkerCounts workers = workerCountsFor(settings.threadCount);
    RecordPool pool(settings, workers, settings.writeHtml, wantsRepeatMap(settings), longestMapDistance(settings));
    pool.add(0, file);
    pool.close();
    const PooledRecord* record = pool.nextRecord();
    AnalysisResult result = analyseLoaded(pool, *record, settings, workers, out);
    pool.endRecord();
    return result;
}

namespace {

AnalysisResult failedInput() {
    AnalysisResult result;
    result.succeeded = false;
    return result;
}

// A split that wrote no record from a file with content: nothing was
// analysed, which is no success.
bool heldRecords(const FastaSplit& split, const InputFile& file, Teller tell) {
    std::error_code ignored;
    if (!split.failed && split.count == 0 && std::filesystem::file_size(file.path, ignored) > 0) {
        tellFileFailure("find a record in", file.shownPath, "it holds no header line (\">\")", tell);
        return false;
    }
    return true;
}

// Console text of records analysed while the split still runs is held for
// after the split's own, up to this much; then the caller waits for the
// split to end.
constexpr std::size_t kMostHeldAhead = std::size_t{8} << 20;

// Splits `file` into record files in `folderPrefix` and analyses each record
// written completely.
AnalysisResult splitAndAnalyse(const InputFile& file, const std::string& folderPrefix, const Settings& settings,
                               const RunConsole& out) {
    // Each record is loaded and searched while the split writes it.
    const WorkerCounts workers = workerCountsFor(settings.threadCount);
    RecordPool pool(settings, workers, settings.writeHtml, wantsRepeatMap(settings), longestMapDistance(settings));
    AnalysisResult result;
    std::optional<ParallelFastaSplit> parallel;
    if (pool.threaded()) {
        parallel.emplace(file.path, folderPrefix, file.shownPath, &pool, workers.hardware, out.tell);
        if (!parallel->begin(out.console)) parallel.reset();
    }
    if (!parallel) {
        // Split in order (a compressed input, or one worker): the records
        // are analysed, and speak on the console, once the split has ended
        // and told which of them stand.
        const FastaSplit split =
            splitFastaFile(file.path, folderPrefix, out.console, file.shownPath, &pool, workers.search, out.tell);
        pool.close();
        result.succeeded = !split.failed && heldRecords(split, file, out.tell);
        while (const PooledRecord* record = pool.nextRecord()) {
            // A record whose file is missing or incomplete was reported by the split.
            if (split.recordWritten(record->tag) &&
                !analyseLoaded(pool, *record, settings, workers, out).succeeded) {
                result.succeeded = false;
            }
            pool.endRecord();
        }
        return result;
    }

    // Split side by side: each record whose file has its final name is
    // analysed at once, its reports written while later records are split;
    // what it prints is held until the split's text is out.
    bool recordsSucceeded = true;
    bool splitEnded = false;
    CapturedOutput ahead;
    const auto endSplit = [&] {
        const FastaSplit split = parallel->finish(out.console);
        splitEnded = true;
        result.succeeded = !split.failed && heldRecords(split, file, out.tell);
        ahead.replay(out.console, out.summary, out.tell);
    };
    // The progress line is drawn as the console goes: no record goes ahead.
    const bool mayGoAhead = out.progressTerminal == nullptr;
    while (const PooledRecord* record = pool.nextRecord()) {
        if (!splitEnded && (!mayGoAhead || ahead.size() > kMostHeldAhead)) endSplit();
        if (record->written) {
            bool succeeded;
            if (splitEnded) {
                succeeded = analyseLoaded(pool, *record, settings, workers, out).succeeded;
            } else {
                const RunConsole heldOut{ahead.console(), nullptr, false,
                                         out.summary != nullptr ? &ahead.summary() : nullptr, out.summaryOwnLine,
                                         Teller(ahead)};
                succeeded = analyseLoaded(pool, *record, settings, workers, heldOut).succeeded;
            }
            if (!succeeded) recordsSucceeded = false;
        }
        pool.endRecord();
    }
    if (!splitEnded) endSplit();
    if (!recordsSucceeded) result.succeeded = false;
    return result;
}

// Analyses `file`, or splits it when its name says so or it proves to hold
// several records.
AnalysisResult analyseOrSplit(const InputFile& file, const std::string& folderPrefix, const Settings& settings,
                              const RunConsole& out) {
    const std::string firstOutput =
        file.kind == InputKind::MultiRecord ? folderPrefix : firstOutputOf(file.outputNamingPath(), settings);
    if (!outputFolderWritable(folderPrefix, firstOutput, out.console)) return failedInput();
    if (file.kind == InputKind::MultiRecord) return splitAndAnalyse(file, folderPrefix, settings, out);
    AnalysisResult result = analyseFile(file, settings, out);
    if (!result.moreRecords) return result;
    tellNote(file.shownPath + " holds several records: each is analysed on its own");
    return splitAndAnalyse(file, folderPrefix, settings, out);
}

}  // namespace

AnalysisResult analyseInput(const std::string& path, const Settings& settings, const RunConsole& out) {
    const std::string outputFolder = folderPrefix(settings.outputFolder);
    if (path == "-") {
        SpooledInput spooled;
        if (!spooled.spool(outputFolder)) {
            out.console << fixedtext::kErrorOpeningInput << path;
            tellFileFailure("read", "standard input", systemReason(spooled.error()));
            return failedInput();
        }
        InputFile file{spooled.path(), "-", "stdin", InputKind::Other, outputFolder};
        file.kind = inputKindOf(file.path, file.namingPath);
        return analyseOrSplit(file, outputFolder, settings, out);
    }
    const std::string named(nameWithoutCompression(path, hasGzipContent(path)));
    InputFile file{path, path, named, InputKind::Other, outputFolder};
    file.kind = inputKindOf(path, file.namingPath);
    return analyseOrSplit(file, outputFolder.empty() ? std::string(folderOf(path)) : outputFolder, settings, out);
}
