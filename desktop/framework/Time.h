#pragma once

#include <cstdint>

namespace camduel::framework {

// Millisecond clock and the elapsed time since the origin set at program
// start (and again just before the application's setup runs).
//
// The system clock is CLOCK_MONOTONIC truncated to an unsigned 32-bit count of
// milliseconds, so it wraps after about 49.7 days; elapsed differences are
// taken in 32-bit wrap-around arithmetic and read back as signed.

[[nodiscard]] std::uint32_t systemMillis();
void resetElapsedTime();
[[nodiscard]] int elapsedMillis();
// later - earlier in the clock's 32-bit wrap-around arithmetic, read back
// as signed: correct across a wrap, negative when `later` is older.
[[nodiscard]] int millisBetween(int earlier, int later);
[[nodiscard]] float elapsedSeconds();

// Replaces the clock behind systemMillis (nullptr restores the monotonic
// clock). Lets tests step time by hand.
using SystemClock = std::uint32_t (*)();
void setSystemClock(SystemClock clock);

}  // namespace camduel::framework
