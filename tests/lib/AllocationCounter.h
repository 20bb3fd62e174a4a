#pragma once

// Counts every allocation through operator new in the program that links
// this library, so a test or benchmark can show that a step with warm
// buffers allocates nothing. Linking it replaces the global operator new and
// delete for the whole program.

namespace camduel::testing {

// Allocations made so far by any thread of the program.
[[nodiscard]] long allocationsSoFar();

}  // namespace camduel::testing
