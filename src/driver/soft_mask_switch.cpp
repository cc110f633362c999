/*
 * Finds the soft-mask switch among the raw words, before any job exists.
 */
#include "driver/soft_mask_switch.h"

bool asksForSoftMask(int count, const char* const* words) {
    for (int i = 0; i < count; ++i) {
        if (words[i] != nullptr && words[i] == kSoftMaskSwitch) return true;
    }
    return false;
}
