#pragma once

// For the tests that hold the core's vectorised kernels to their literal
// forms: a body run once with each variant the CPU runs forced in turn, and
// bitwise equality of point lists (NaN and signed zeros included).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Geometry.h"
#include "core/RuleSegmentation.h"

namespace {

// Runs the body once with each variant forced, then lets dispatch choose again.
template <class Body>
void forEachVariant(Body body) {
    const std::vector<int64_t> variants = camduel::core::rule_segmentation::runnableVariants();
    ASSERT_FALSE(variants.empty());
    for (int64_t v : variants) {
        SCOPED_TRACE(camduel::core::rule_segmentation::variantName(v));
        camduel::core::rule_segmentation::forceVariant(v);
        body();
    }
    camduel::core::rule_segmentation::forceVariant(0);
}

inline bool sameBits(const std::vector<camduel::core::Point>& a, const std::vector<camduel::core::Point>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(camduel::core::Point)) == 0;
}

}  // namespace
