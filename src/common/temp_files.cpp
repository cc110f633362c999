#include "common/temp_files.h"

#include <atomic>
#include <unistd.h>

namespace tempfiles {

namespace {

// More than a run ever has open at once: the reports, a GRM file or a
// picture, and the record files a split writes side by side or keeps
// waiting for their names (see ParallelFastaSplit).
constexpr int kSlots = 1024;

// A signal may arrive at any moment: only lock-free atomics are read there.
std::atomic<const char*> slots[kSlots];

}  // namespace

int remember(const char* path) {
    for (int i = 0; i < kSlots; ++i) {
        const char* expected = nullptr;
        if (slots[i].compare_exchange_strong(expected, path)) return i;
    }
    return -1;
}

void forget(int slot) {
    if (slot >= 0 && slot < kSlots) slots[slot].store(nullptr);
}

void removeAll() {
    for (std::atomic<const char*>& slot : slots) {
        if (const char* path = slot.load(); path != nullptr) ::unlink(path);
    }
}

}  // namespace tempfiles
