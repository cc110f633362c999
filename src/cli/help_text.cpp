#include "cli/help_text.h"

#include "common/fixed_texts.h"

void printHelp(std::ostream& console) {
    for (const std::string_view line : fixedtext::kHelpLines) console << line;
}
