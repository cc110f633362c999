#pragma once

#include <cstdint>
#include <span>
#include <vector>

// One copy of a repeat unit: absolute start in the whole sequence and its
// number of letters (as a rule the period of the repeat).
struct RepeatCopy {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// The working record of the search: the copies of one repeat in the order
// they were added. Starts with room for 30 copies and doubles when full;
// `clear` empties it but keeps the capacity it has grown to.
class RepeatRecord {
public:
    RepeatRecord();

    void addCopy(std::uint32_t start, std::uint32_t length);
    void clear();

    std::uint32_t count() const { return count_; }
    std::uint32_t capacity() const { return capacity_; }
    std::span<const RepeatCopy> copies() const { return {copies_.data(), count_}; }

private:
    std::vector<RepeatCopy> copies_;  // `capacity_` slots, those from `count_` on zero
    std::uint32_t capacity_;
    std::uint32_t count_ = 0;
};

// The repeats of one part, each a non-empty run of copies. The list keeps
// its own copies of the records (never shares storage with the working
// record); its capacity starts at 128 records and doubles when full.
class RepeatList {
public:
    RepeatList();

    std::uint32_t count() const;
    std::uint32_t capacity() const;

    // The copies of record i (0 <= i < count()), never empty.
    std::span<const RepeatCopy> record(std::uint32_t i) const;

    // Appends a copy of `record`; a record without copies is ignored.
    void appendRecord(const RepeatRecord& record);

    // Ends one repeat: appends the working record, then empties it.
    void closeRecord(RepeatRecord& working);

    // Sorts records left..right (both included) by the start of their first
    // copy with the program's quicksort scheme; ties end in the order that
    // scheme gives. `right` < `left` sorts nothing.
    void sortByFirstCopy(std::int64_t left, std::int64_t right);

private:
    // Implementation's choice; see repeat_list.cpp.
    struct Span {
        std::uint32_t first;  // index of the record's first copy in `copies_`
        std::uint32_t count;
    };
    std::vector<Span> records_;
    std::vector<RepeatCopy> copies_;
    std::uint32_t capacity_;
};
