#pragma once

#include <string_view>

// The switch that marks the input as soft-masked. The job must know it
// before the switch scan runs, since it loads its sequence when it is built.
inline constexpr std::string_view kSoftMaskSwitch = "-softmask";

// True when one of the `count` switch words (a null word reads as empty) is
// "-softmask", wherever it stands: as the switch scan reads it.
bool asksForSoftMask(int count, const char* const* words);
