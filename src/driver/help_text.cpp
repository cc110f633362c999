/*
 * Writes the program's fixed help text, a framed table of switches and what they do, to whatever
 * output stream it is given. The switch scan captures it into a string, so any std::ostream will
 * do.
 */
#include "driver/help_text.h"

void printHelp(std::ostream& console) {
    // Every line starts on a new line, seven tabs in; the option column is 20 wide.
    static constexpr const char* kLines[] = {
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
    // Nothing is put between the elements: each begins with its own newline, so the text starts on
    // a fresh line and ends without one. A literal split over two source lines is one element,
    // joined at compile time.
    for (const char* line : kLines) console << line;
}
