#pragma once

// A system clock the frame's tests set by hand: setSystemClock(fakeClock),
// then fakeNow is the millisecond count the frame reads.

#include <cstdint>

namespace {

std::uint32_t fakeNow = 0;
std::uint32_t fakeClock() { return fakeNow; }

}  // namespace
