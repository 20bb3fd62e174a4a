/*
 * Supplies a replaceable millisecond clock and measures elapsed time as the wrapped difference
 * between that clock and a stored origin.
 */
#include "framework/Time.h"

#include <time.h>

namespace camduel::framework {

namespace {
SystemClock clockOverride = nullptr;

// Seconds are widened to 64 bits before multiplying, so only the final cast wraps.
std::uint32_t monotonicMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms =
        static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

std::uint32_t elapsedOrigin = systemMillis();
}  // namespace

std::uint32_t systemMillis() { return clockOverride ? clockOverride() : monotonicMillis(); }

void setSystemClock(SystemClock clock) { clockOverride = clock; }

void resetElapsedTime() { elapsedOrigin = systemMillis(); }

// Unsigned subtraction wraps without undefined behaviour: from -6 (4294967290 unsigned) to 4 gives
// 10.
int millisBetween(int earlier, int later) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

int elapsedMillis() {
    const std::uint32_t diff = systemMillis() - elapsedOrigin;
    return static_cast<std::int32_t>(diff);
}

float elapsedSeconds() { return static_cast<float>(elapsedMillis()) / 1000.0f; }

}  // namespace camduel::framework
