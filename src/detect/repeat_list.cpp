#include "detect/repeat_list.h"

#include <utility>

namespace {
constexpr std::uint32_t kInitialCopies = 30;
constexpr std::uint32_t kInitialRecords = 128;
}  // namespace

RepeatRecord::RepeatRecord() : copies_(kInitialCopies), capacity_(kInitialCopies) {}

void RepeatRecord::addCopy(std::uint32_t start, std::uint32_t length) {
    if (count_ == capacity_) {
        capacity_ *= 2;
        copies_.resize(capacity_);
    }
    copies_[count_++] = RepeatCopy{start, length};
}

void RepeatRecord::clear() {
    // Keeps the grown capacity: the working record is reused for every repeat.
    for (std::uint32_t i = 0; i < count_; ++i) copies_[i] = RepeatCopy{};
    count_ = 0;
}

// The list keeps all copies of all records in one array and each record as a
// (first copy, count) span: a record costs its copies and eight bytes, not a
// 30-slot block, and sorting moves spans, not copies.
RepeatList::RepeatList() : capacity_(kInitialRecords) { records_.reserve(kInitialRecords); }

std::uint32_t RepeatList::count() const { return static_cast<std::uint32_t>(records_.size()); }

std::uint32_t RepeatList::capacity() const { return capacity_; }

std::span<const RepeatCopy> RepeatList::record(std::uint32_t i) const {
    const Span& span = records_[i];
    return {copies_.data() + span.first, span.count};
}

void RepeatList::appendRecord(const RepeatRecord& record) {
    if (record.count() == 0) return;
    if (count() == capacity_) {
        capacity_ *= 2;
        records_.reserve(capacity_);
    }
    const auto copies = record.copies();
    records_.push_back(Span{static_cast<std::uint32_t>(copies_.size()), record.count()});
    copies_.insert(copies_.end(), copies.begin(), copies.end());
}

void RepeatList::closeRecord(RepeatRecord& working) {
    appendRecord(working);
    working.clear();
}

void RepeatList::sortByFirstCopy(std::int64_t left, std::int64_t right) {
    const auto firstStart = [this](const Span& span) { return copies_[span.first].start; };
    const auto less = [&](const Span& a, const Span& b) {
        return a.count > 0 && b.count > 0 && firstStart(a) < firstStart(b);
    };
    // The program's quicksort scheme, step for step: its tie order shows in
    // the reports. The two partitions are disjoint, so the order in which they
    // are sorted does not change the result; recursing into the smaller one
    // and looping on the other bounds the stack depth.
    while (left < right) {
        const Span pivot = records_[static_cast<std::size_t>((left + right) / 2)];
        std::int64_t i = left;
        std::int64_t j = right;
        for (;;) {
            while (less(records_[static_cast<std::size_t>(i)], pivot) && i < right) ++i;
            while (less(pivot, records_[static_cast<std::size_t>(j)]) && j > left) --j;
            if (i > j) break;
            std::swap(records_[static_cast<std::size_t>(i)], records_[static_cast<std::size_t>(j)]);
            ++i;
            --j;
            if (i > j) break;
        }
        if (j - left < right - i) {
            if (left < j) sortByFirstCopy(left, j);
            left = i;
        } else {
            if (i < right) sortByFirstCopy(i, right);
            right = j;
        }
    }
}
