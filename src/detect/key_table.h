#pragma once

#include <cstdint>
#include <utility>
#include <span>
#include <string>
#include <vector>

#include "detect/key_coding.h"
#include "detect/large_page_allocator.h"

// One occurrence of a key: the packed window (two bits a letter, first letter
// highest, A 0 C 1 G 2 T 3) and the index of its first letter in the letters
// it was built from.
struct KeyEntry {
    std::uint32_t key = 0;
    std::uint32_t position = 0;

    friend bool operator==(const KeyEntry&, const KeyEntry&) = default;
};

// A block of key entries that keeps its memory between uses: a search that
// runs part after part touches fresh memory only when a part is larger than
// any before it.
class EntryBlock {
public:
    EntryBlock() = default;
    EntryBlock(EntryBlock&& other) noexcept { swap(other); }
    EntryBlock& operator=(EntryBlock&& other) noexcept {
        EntryBlock(std::move(other)).swap(*this);
        return *this;
    }
    ~EntryBlock() { release(); }

    // Room for at least `count` entries; earlier contents are not kept when
    // the block has to grow. Fresh slots are not initialised.
    KeyEntry* reserve(std::size_t count) {
        if (count > capacity_) {
            release();
            data_ = LargePageAllocator<KeyEntry>().allocate(count);
            capacity_ = count;
        }
        return data_;
    }
    KeyEntry* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }
    void swap(EntryBlock& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(capacity_, other.capacity_);
    }

private:
    void release() noexcept {
        if (data_ != nullptr) LargePageAllocator<KeyEntry>().deallocate(data_, capacity_);
        data_ = nullptr;
        capacity_ = 0;
    }

    KeyEntry* data_ = nullptr;
    std::size_t capacity_ = 0;
};

// The key occurrences of a stretch of letters, one entry per complete window.
// Built in position order; `sortedByKey` tells when the entries are in
// (key, position) order instead. A table can be built again and again; it
// reuses its memory.
struct KeyTable {
    int keyLength = 0;              // k as used, 1..16
    std::uint32_t letterCount = 0;  // letters the table was built from; every position is below it
    std::uint32_t count = 0;        // entries in use
    bool sortedByKey = false;

    std::span<KeyEntry> items() { return {entries.data(), count}; }
    std::span<const KeyEntry> items() const { return {entries.data(), count}; }

    EntryBlock entries;                       // the first `count` entries are in use
    EntryBlock spare;                         // working room of the sorts
    std::vector<std::uint32_t> sortCounters;  // counters of the sorts
};

// Builds the key table of `letterCount` letters starting at `letters`, with
// windows of `keyLength` letters (above 16 counts as 16, below 1 as 1). No
// window covers an N. Every other letter outside A, C, G, T is reported by
// appending the invalid-letter message with its index (from 0) to `messages`,
// and then counts as A. Positions are indices into `letters`. `codes` codes
// the letters: upper case only, or keycoding::kSoftMaskedLetterCode, by which
// lower-case a, c, g, t and n count as their upper-case letters.
KeyTable buildKeyTable(const char* letters, std::uint32_t letterCount, int keyLength, std::string& messages,
                       const keycoding::CodeTable& codes = keycoding::kLetterCode);

// The same, refilling `table` (its memory is reused).
void buildKeyTable(KeyTable& table, const char* letters, std::uint32_t letterCount, int keyLength,
                   std::string& messages, const keycoding::CodeTable& codes = keycoding::kLetterCode);
