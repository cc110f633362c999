// The progress line: its text from the figures, and when the meter draws,
// redraws and clears it. Times are given by the test, never read.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "run/progress_line.h"
#include "run/progress_meter.h"

namespace {

TEST(ProgressLine, FiguresRateAndTimeLeft) {
    struct Case {
        ProgressFigures figures;
        const char* line;
    };
    // Rate = letters done * 1000 / elapsed ms; time left = letters left / rate, rounded up.
    const Case cases[] = {
        {{"chr1.fasta", 12, 249, 12'000'000, 249'000'000, 3000},
         "chr1.fasta: 12 of 249 parts, 4.0 M letters/s, 1 min 00 s left"},  // 237 M / 4 M = 59.25 s
        {{"a.txt", 1, 4, 5000, 20000, 2000}, "a.txt: 1 of 4 parts, 2500 letters/s, 6 s left"},
        {{"a.txt", 1, 4, 9999, 20000, 1000}, "a.txt: 1 of 4 parts, 9999 letters/s, 2 s left"},
        {{"a.txt", 1, 4, 10000, 20000, 1000}, "a.txt: 1 of 4 parts, 10.0 k letters/s, 1 s left"},
        {{"a.txt", 1, 4, 999'949, 2'000'000, 1000}, "a.txt: 1 of 4 parts, 999.9 k letters/s, 2 s left"},
        {{"a.txt", 1, 4, 999'950, 2'000'000, 1000}, "a.txt: 1 of 4 parts, 1.0 M letters/s, 2 s left"},
        {{"g", 1, 9000, 1'000'000, 3'000'000'000, 1000}, "g: 1 of 9000 parts, 1.0 M letters/s, 49 min 59 s left"},
        {{"g", 1, 9000, 1'000'000, 10'000'000'000, 1000}, "g: 1 of 9000 parts, 1.0 M letters/s, 2 h 46 min left"},
        {{"g", 2, 2, 50, 50, 1000}, "g: 2 of 2 parts, 50 letters/s, 0 s left"},
        {{"none.fasta", 0, 3, 0, 3000, 1500}, "none.fasta: 0 of 3 parts, ... letters/s, time left unknown"},
        {{"fast", 1, 3, 1000, 3000, 0}, "fast: 1 of 3 parts, ... letters/s, time left unknown"},
        // A name could carry a terminal's escape sequence.
        {{"a\x1b[2J\tb\x7f", 0, 1, 0, 1, 1}, "a?[2J?b?: 0 of 1 parts, ... letters/s, time left unknown"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatProgressLine(c.figures, 79), c.line);
}

TEST(ProgressLine, LongNameIsCutFromItsFront) {
    const std::string name = std::string(100, 'x') + "end.fasta";
    const std::string line = formatProgressLine({name, 3, 10, 300, 1000, 1000}, 79);
    const std::string tail = ": 3 of 10 parts, 300 letters/s, 3 s left";
    EXPECT_EQ(line, "..." + name.substr(name.size() - (79 - 3 - tail.size())) + tail);
    EXPECT_EQ(line.size(), 79u);
    // Names that fit, or that cutting would not shorten, stay whole.
    EXPECT_EQ(formatProgressLine({"short", 3, 10, 300, 1000, 1000}, 79), "short" + tail);
    EXPECT_EQ(formatProgressLine({"abc", 3, 10, 300, 1000, 1000}, 10), "abc" + tail);
    EXPECT_EQ(formatProgressLine({"abcd", 3, 10, 300, 1000, 1000}, 10), "..." + tail);
}

TEST(ProgressMeter, DrawsAfterASecondAtMostFiveTimesASecondAndClears) {
    std::ostringstream terminal;
    std::ostringstream console;
    const std::int64_t start = 5000;
    const std::string widest = "seq.fasta: 5 of 10 parts, 62.3 k letters/s, 1 s left";
    {
        ProgressMeter meter(&terminal, console, true, "seq.fasta", 10, 100000, start);
        meter.partDone(500, start + 400);
        EXPECT_EQ(terminal.str(), "");  // a short run shows nothing

        meter.partDone(500, start + 1000);
        const std::string first = "seq.fasta: 2 of 10 parts, 1000 letters/s, 1 min 39 s left";
        // Below the console's line, on a line of its own.
        EXPECT_EQ(terminal.str(), "\n\r" + first);

        terminal.str("");
        meter.partDone(1000, start + 1199);
        EXPECT_EQ(terminal.str(), "");  // within 200 ms of the last line

        meter.partDone(78000, start + 1200);
        const std::string second = "seq.fasta: 4 of 10 parts, 66.7 k letters/s, 1 s left";
        // Rewritten in place; spaces cover the rest of the longer line.
        EXPECT_EQ(terminal.str(), "\r" + second + std::string(first.size() - second.size(), ' '));

        terminal.str("");
        meter.clear();
        EXPECT_EQ(terminal.str(), "\r" + std::string(first.size(), ' ') + "\r");
        terminal.str("");
        meter.clear();
        EXPECT_EQ(terminal.str(), "");  // nothing shown, nothing to clear

        // After a clear (the console wrote) the line starts anew below.
        meter.partDone(1000, start + 1300);
        EXPECT_EQ(terminal.str(), "\n\r" + widest);
        terminal.str("");
        for (int part = 6; part <= 10; ++part) meter.partDone(3000, start + 2000 * part);
        // Parts 6 to 9 drawn; the last part ends the run and draws nothing.
        EXPECT_EQ(terminal.str().find("10 of 10"), std::string::npos);
        EXPECT_NE(terminal.str().find("9 of 10"), std::string::npos);
        terminal.str("");
    }
    // Going away clears what is shown: the widest line since it started anew.
    EXPECT_EQ(terminal.str(), "\r" + std::string(widest.size(), ' ') + "\r");
    EXPECT_EQ(console.str(), "");
}

TEST(ProgressMeter, ConsoleOnAnotherDeviceAndNoTerminal) {
    std::ostringstream terminal;
    std::ostringstream console;
    {
        ProgressMeter meter(&terminal, console, false, "s", 3, 300, 0);
        meter.partDone(100, 1000);
        EXPECT_EQ(terminal.str(), "\rs: 1 of 3 parts, 100 letters/s, 2 s left");  // no line of its own
    }
    // Without a terminal nothing is drawn, whatever the time.
    ProgressMeter silent(nullptr, console, true, "s", 3, 300, 0);
    silent.partDone(100, 5000);
    silent.partDone(100, 10000);
    silent.clear();
    EXPECT_EQ(console.str(), "");
}

}  // namespace
