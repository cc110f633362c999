/*
 * Prints the help text in one of two lengths: the fixed list of switches alone, or that list
 * followed by the lines for the switches and input forms it leaves out. Both write to the given
 * stream piece by piece.
 */
#include "cli/help_text.h"

#include "common/fixed_texts.h"

namespace {

// The switches the fixed text does not list, in its layout: seven tabs in,
// the switch in a column of 20.
constexpr std::string_view kMoreLines[] = {
    "\n\t\t\t\t\t\t\t-bed                Also write the repeats as BED intervals (BASE_Tandems.bed).",
    "\n\t\t\t\t\t\t\t-html               Also write the HTML report to look at in a browser (BASE_Tandems.html).",
    "\n\t\t\t\t\t\t\t-grmsvg             With -grm or -grm-M: also draw the repeat map as a picture (.svg).",
    "\n\t\t\t\t\t\t\t-softmask           Lower-case a, c, g, t, n are bases, as in soft-masked genomes.",
    "\n\t\t\t\t\t\t\t-threads N          N workers search at once (default and 0: one per hardware thread).",
    "\n\t\t\t\t\t\t\t-outdir DIR         Write every output into DIR (made when missing), not beside the input.",
    "\n\t\t\t\t\t\t\t-quiet              No summary of each input on standard error (may stand anywhere).",
    "\n\t\t\t\t\t\t\t-                   As an input: read standard input (outputs named stdin_...).",
    "\n\t\t\t\t\t\t\tFILE ...            Several inputs are analysed in turn with the same switches.",
    "\n\t\t\t\t\t\t\t--version           Print the version.",
    "\n\t\t\t\t\t\t\t--help, -h          Displays this help.",
    "\n",
};

}  // namespace

void printHelp(std::ostream& console) {
    for (const std::string_view line : fixedtext::kHelpLines) console << line;
}

// Each piece starts with its own line break, so the extra lines follow the fixed text's last line
// directly. The final bare "\n" in kMoreLines ends the whole output with a line break.
void printFullHelp(std::ostream& console) {
    printHelp(console);
    for (const std::string_view line : kMoreLines) console << line;
}
