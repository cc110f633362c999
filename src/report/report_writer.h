#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "common/output_file.h"
#include "detect/copy_identity.h"
#include "detect/repeat_list.h"

// What the search of one part hands to every writer.
struct PartRepeats {
    const RepeatList& repeats;                 // sorted by their first copy's start
    std::span<const CopyIdentity> identities;  // one per repeat, in the order of `repeats`
    std::span<const std::uint32_t> periods;    // the periods its search used, ascending (empty when not asked for)
};

// The shape every report shares: constructing a writer creates its file and
// writes the head of the report; addPart writes one part's repeats as the
// search hands them over, in part order; finish writes the end and closes
// the file. Each writer owns its file.
//
// A file that cannot be created is announced on the console
// ("\nError opening output file: " + path) when the writer is made; the
// writer then writes nothing, and finish says false. A file not completely
// written is announced when it is closed ("\nError writing file: " + path).
class ReportWriter {
public:
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;
    virtual ~ReportWriter() = default;

    // One part's repeats, as the parts come.
    virtual void addPart(const PartRepeats& part) = 0;

    // Ends the report and closes its file. True when the whole report
    // reached its file.
    virtual bool finish() { return closeOutput(file_, console_, tell_) && created_; }

    const std::string& path() const { return path_; }

protected:
    // `keepIntact`: the input, which the report must never replace. `tell`:
    // where its lines for standard error go.
    ReportWriter(std::string path, std::ostream& console, const FileIdentity& keepIntact, Teller tell)
        : console_(console), tell_(tell), path_(std::move(path)),
          created_(openOutput(file_, path_, console_, keepIntact, tell_)) {}

    bool created() const { return created_; }

    OutputFile file_;
    std::ostream& console_;
    Teller tell_;

private:
    std::string path_;
    bool created_;
};

// The reports of an input are named after it: its base name + one of these.
inline constexpr std::string_view kTextReportSuffix = "_Tandems.txt";
inline constexpr std::string_view kRtfReportSuffix = "_Tandems.rtf";
inline constexpr std::string_view kBedReportSuffix = "_Tandems.bed";
inline constexpr std::string_view kHtmlReportSuffix = "_Tandems.html";
