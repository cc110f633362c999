/*
 * Joins stretches in sequence order through one table holding each key's last window start so far,
 * in whole-sequence positions. The table is built lazily by makeTable. Until it exists, the keys
 * and last starts of a single listed stretch are kept instead. add reports each cross-stretch pair
 * through a callback. joinInPlace writes each pair's distance into the stretch's `first` instead,
 * so every stretch must be joined once, in order.
 */
#include "repeatmap/stretch_join.h"

void KeyEnds::clear(int keyLength) {
    const std::size_t keys = std::size_t{1} << (2 * keyLength);
    listed = false;
    this->keys.clear();
    first.assign(keys, kNoWindow);
    last.assign(keys, kNoWindow);
}

StretchJoin::StretchJoin(int keyLength) : keyLength_(keyLength) {}

void StretchJoin::makeTable() {
    // Runs its body only once: it moves the adopted keys into the new table and releases them.
    if (!lastSoFar_.empty()) return;
    lastSoFar_.assign(std::size_t{1} << (2 * keyLength_), kNoWindow);
    for (std::size_t i = 0; i < adoptedKeys_.size(); ++i) lastSoFar_[adoptedKeys_[i]] = adoptedLast_[i];
    adoptedKeys_ = {};
    adoptedLast_ = {};
}

bool StretchJoin::adoptFirstListed(const KeyEnds& stretch, std::uint32_t offset) {
    if (stretch.keys.empty()) return true;
    // Only the first listed stretch with keys can be adopted. A later one may repeat its keys, so
    // it needs the table.
    if (lastSoFar_.empty() && adoptedKeys_.empty()) {
        adoptedKeys_ = stretch.keys;
        adoptedLast_.resize(stretch.last.size());
        for (std::size_t i = 0; i < stretch.last.size(); ++i) adoptedLast_[i] = stretch.last[i] + offset;
        return true;
    }
    makeTable();
    return false;
}

std::uint32_t StretchJoin::distinctKeys() const {
    // Each adopted key is listed once, so their count is the number of distinct keys.
    if (lastSoFar_.empty()) return static_cast<std::uint32_t>(adoptedKeys_.size());
    std::uint32_t keys = 0;
    for (const std::uint32_t position : lastSoFar_) keys += position != kNoWindow;
    return keys;
}

void StretchJoin::joinInPlace(KeyEnds& stretch, std::uint32_t offset) {
    if (stretch.listed) {
        std::uint32_t* const first = stretch.first.data();
        const std::size_t count = stretch.keys.size();
        if (adoptFirstListed(stretch, offset)) {
            // Nothing occurred before: no pairs.
            for (std::size_t i = 0; i < count; ++i) first[i] = kNoWindow;
            return;
        }
        const std::uint32_t* const last = stretch.last.data();
        std::uint32_t* const lastSoFar = lastSoFar_.data();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t key = stretch.keys[i];
            const std::uint32_t before = lastSoFar[key];
            // For example, first 5, offset 100 and before 90 give a distance of 15.
            first[i] = before != kNoWindow ? first[i] + offset - before : kNoWindow;
            lastSoFar[key] = last[i] + offset;
        }
        return;
    }
    makeTable();
    const std::size_t keys = lastSoFar_.size();
    std::uint32_t* const first = stretch.first.data();
    const std::uint32_t* const last = stretch.last.data();
    std::uint32_t* const lastSoFar = lastSoFar_.data();
    for (std::size_t key = 0; key < keys; ++key) {
        const std::uint32_t start = first[key];
        const std::uint32_t end = last[key];
        const std::uint32_t before = lastSoFar[key];
        // All ones where the key occurs in the stretch, and where it occurred before.
        const std::uint32_t here = 0u - static_cast<std::uint32_t>(end != kNoWindow);
        const std::uint32_t paired = here & (0u - static_cast<std::uint32_t>(before != kNoWindow));
        // Where the key is unpaired, a subtraction that wraps is masked away. The last line keeps
        // `before` for keys absent from this stretch.
        first[key] = ((start + offset - before) & paired) | (kNoWindow & ~paired);
        lastSoFar[key] = ((end + offset) & here) | (before & ~here);
    }
}
