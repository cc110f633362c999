#pragma once

#include <chrono>
#include <cstdint>

// The program's one clock: monotonic wall time in milliseconds.
inline std::int64_t millisecondsNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
