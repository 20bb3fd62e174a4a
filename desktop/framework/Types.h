#pragma once

#include "core/Geometry.h"

namespace camduel::framework {

// Plain value types shared by every layer of the program; they live in the
// core, which every layer may use.
using Point = core::Point;
using Rectangle = core::Rectangle;

}  // namespace camduel::framework
