/*
 * Drives the progress line: each finished part adds to the counts and, once the first delay has
 * passed and the redraw interval allows, rewrites the line in place with formatProgressLine.
 * `shownWidth_` also acts as state: zero means no line is on screen, so the next draw flushes the
 * console first and, with `ownLine_`, starts on a new line.
 */
#include "run/progress_meter.h"

#include <algorithm>
#include <utility>

#include "run/progress_line.h"

ProgressMeter::ProgressMeter(std::ostream* terminal, std::ostream& console, bool ownLine, std::string input,
                             std::uint64_t partCount, std::uint64_t letterCount, std::int64_t startMilliseconds)
    : terminal_(terminal),
      console_(console),
      ownLine_(ownLine),
      input_(std::move(input)),
      partCount_(partCount),
      letterCount_(letterCount),
      start_(startMilliseconds),
      lastDrawn_(startMilliseconds) {}

void ProgressMeter::partDone(std::uint64_t letters, std::int64_t now) {
    ++partsDone_;
    lettersDone_ += letters;
    // Nothing is drawn once the last part is done, so the line does not reappear just before
    // `clear`.
    if (terminal_ == nullptr || partsDone_ >= partCount_) return;
    if (now - start_ < kFirstDelayMilliseconds) return;
    // The interval applies only between two draws; after `clear`, the next eligible part draws at
    // once.
    if (shownWidth_ != 0 && now - lastDrawn_ < kIntervalMilliseconds) return;

    const std::string line = formatProgressLine(
        {input_, partsDone_, partCount_, lettersDone_, letterCount_, now - start_}, kColumns);
    std::string text;
    if (shownWidth_ == 0) {
        console_.flush();
        if (ownLine_) text += '\n';
    }
    text += '\r';
    text += line;
    // Spaces over what is left of a longer line before.
    if (line.size() < shownWidth_) text.append(shownWidth_ - line.size(), ' ');
    *terminal_ << text << std::flush;
    // Keeps the widest line drawn so far, so `clear` blanks all of it: a 60-character line after a
    // 70-character one gets 10 spaces, and `shownWidth_` stays 70.
    shownWidth_ = std::max(line.size(), shownWidth_);
    lastDrawn_ = now;
}

void ProgressMeter::clear() {
    if (terminal_ == nullptr || shownWidth_ == 0) return;
    *terminal_ << '\r' << std::string(shownWidth_, ' ') << '\r' << std::flush;
    shownWidth_ = 0;
}
