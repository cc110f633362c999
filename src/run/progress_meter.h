#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// The progress line of one report run on a terminal: drawn once the run has
// taken a second, redrawn in place ("\r") at most five times a second as
// parts are done, and cleared when the run ends. Times come from the caller
// (milliseconds of one monotonic clock), so the meter itself is plain logic.
class ProgressMeter {
public:
    // `terminal` receives the line; null shows nothing at all. `console` is
    // flushed before the line is first drawn, so that its text stands before
    // it; with `ownLine` (the console writes to the same terminal) the line
    // starts on a line of its own, below the console's text. `input` names
    // what is analysed; the run has `partCount` parts of `letterCount`
    // letters in all and began at `startMilliseconds`.
    ProgressMeter(std::ostream* terminal, std::ostream& console, bool ownLine, std::string input,
                  std::uint64_t partCount, std::uint64_t letterCount, std::int64_t startMilliseconds);
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;
    ~ProgressMeter() { clear(); }

    // One more part of `letters` letters is done at `nowMilliseconds`.
    void partDone(std::uint64_t letters, std::int64_t nowMilliseconds);

    // Clears the line if it is shown (before the console writes, and at the
    // end); a later draw starts it anew.
    void clear();

    // Before the first line: the run is still short. Between two lines: at most five a second.
    static constexpr std::int64_t kFirstDelayMilliseconds = 1000;
    static constexpr std::int64_t kIntervalMilliseconds = 200;
    // Columns the line keeps within, for terminals of 80 columns.
    static constexpr std::size_t kColumns = 79;

private:
    std::ostream* terminal_;
    std::ostream& console_;
    bool ownLine_;
    std::string input_;
    std::uint64_t partCount_;
    std::uint64_t letterCount_;
    std::int64_t start_;
    std::uint64_t partsDone_ = 0;
    std::uint64_t lettersDone_ = 0;
    std::int64_t lastDrawn_ = 0;
    std::size_t shownWidth_ = 0;  // characters of the line on screen; 0 when none is shown
};
