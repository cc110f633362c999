#pragma once

#include <string_view>

// The program's established console and report texts. Users' scripts and
// earlier reports depend on them: they stay byte for byte as they are,
// misspellings ("postition", "Checkig", "Spliting", the help text) included.
namespace fixedtext {

// Console: the run.
inline constexpr std::string_view kStartFromCommandPrompt = "\nError: start program in Command Prompt\n";
inline constexpr std::string_view kPressEnter = "Press Enter to continue . . .";
inline constexpr std::string_view kCalculating = "\n\tCalculating, please wait...";
inline constexpr std::string_view kCalculationEnd = "\t\t...end!";
inline constexpr std::string_view kDuration = "\n\n\tDuration: ";   // + seconds
inline constexpr std::string_view kDurationEnd = " sec\n\t";
inline constexpr std::string_view kOutOfMemory = "\nError: out of memory";

// Console: the switches.
inline constexpr std::string_view kInvalidKeyLength = "\n\tinvalid kslen value: using default kslen = 8";
inline constexpr std::string_view kInvalidPartLength = "\n\tinvalid partlen value: using default partlen = 1000000";
inline constexpr std::string_view kGrmLengthAnnouncement = "\n\t\tgrm out len ";  // + distances

// Console: reading an input.
inline constexpr std::string_view kReadingFile = "\nReading file (";  // + path
inline constexpr std::string_view kReadingFileEnd = ")...";
inline constexpr std::string_view kHeaderedFileRead = "End";
inline constexpr std::string_view kLetterFileRead = ". End";
inline constexpr std::string_view kInvalidLetter = "\n\tInvalid letter (in: data string)";  // + letter or index + "!"
inline constexpr std::string_view kInvalidLetterEnd = "!";
inline constexpr std::string_view kErrorOpeningInput = "\nError opening input file: ";  // + path
inline constexpr std::string_view kErrorReadingInput = "\nError reading input file: ";  // + path
inline constexpr std::string_view kErrorReadingCompressed = "\nError reading compressed file: ";  // + path
inline constexpr std::string_view kSequenceTooLong = "\nError: sequence too long: ";  // + path

// Console: splitting a multi-record file.
inline constexpr std::string_view kSplitOpenFailed = "\nError opening input file\n";
inline constexpr std::string_view kCheckingFileSize = "\nCheckig file size...\n";
inline constexpr std::string_view kSplitting = "\nSpliting to fasta files..";
inline constexpr std::string_view kSplitEnd = "\t...end!\n";
inline constexpr std::string_view kSkippedLines = "\n\tSkipped lines before the first header: ";  // + count

// Console: writing outputs.
inline constexpr std::string_view kErrorOpeningOutput = "\nError opening output file: ";  // + path
inline constexpr std::string_view kErrorWriting = "\nError writing file: ";  // + path
inline constexpr std::string_view kErrorOpeningGrmFile = "\nError opening file!";

// The column words of the text and RTF reports.
inline constexpr std::string_view kColumnSequence = "sequence";
inline constexpr std::string_view kColumnRepeat = "repeat";
inline constexpr std::string_view kColumnPosition = "postition";
inline constexpr std::string_view kColumnLength = "length";
inline constexpr std::string_view kRecordSeparator = "-------";

// The RTF report's document head and end.
inline constexpr std::string_view kRtfFontAndColours =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;"
    "\\red127\\green127\\blue0;}";
inline constexpr std::string_view kRtfTitle =
    "\r\n\\viewkind4\\uc1\\pard\\lang1033\\f0\\fs22 Tandem repeats less than 1MBp.\\par ";
inline constexpr std::string_view kRtfClosing = "\\par}";

// The help text: one line per entry, each starting on a new line seven tabs
// in; the switch column is 20 wide.
inline constexpr std::string_view kHelpLines[] = {
    "\n\t\t\t\t\t\t\t*************************************",
    "\n\t\t\t\t\t\t\tAvailable commands: ",
    "\n\t\t\t\t\t\t\tparameter\t\t\tdescriprion",
    "\n\t\t\t\t\t\t\t--------------------------------",
    "\n\t\t\t\t\t\t\t-rtf                Output .rft colourized data file with reduced data (full colour "
    "output can be very large).",
    "\n\t\t\t\t\t\t\t-nortf              Don't output .rft colour file with reduced data",
    "\n\t\t\t\t\t\t\t-txt                Output txt noncolourized data output (full data output)",
    "\n\t\t\t\t\t\t\t-notxt              Don't output txt noncolourized data output (full data output)",
    "\n\t\t\t\t\t\t\t-kslen\tN           Set key string length valute to the N. N can be in range fomr 1 to "
    "16. Default value od N is 8.",
    "\n\t\t\t\t\t\t\t-partlen L          Set data breaking length to the value L. Default value is 1Mbp.",
    "\n\t\t\t\t\t\t\t-GRMfilter G        Set GRM data pek filter to value G. Default value of G is 600.",
    "\n\t\t\t\t\t\t\t-help               Displays this help.",
    "\n\t\t\t\t\t\t\t-grm                Write out GRM file.",
    "\n\t\t\t\t\t\t\t-grm-M              Write out GRM file, with output data len M.",
    "\n\t\t\t\t\t\t\t************************************",
};

}  // namespace fixedtext
