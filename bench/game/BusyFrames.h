#pragma once

// The benchmarks' camera pictures, drawn with OpenCV: a busy duel frame and a
// speckled copy of it, 320x240 RGB (R first).
//
// Provides: busyFrameRgb, speckledFrameRgb.
// Relies on: OpenCV's drawing calls.
// Limits: each call draws the picture anew; the same bytes every time.

#include <opencv2/core.hpp>

namespace camduel::bench {

// A busy camera picture: each player holds a spiky star, a wavy blob and a
// comb, with outlines of several hundred to a couple of thousand points, plus
// a spray of speckles the area filter drops.
cv::Mat busyFrameRgb();

// The busy picture as a noisy webcam delivers it: single pixels and tiny
// clusters of both colours scattered over the whole frame, on the background
// and on the players' shapes alike.
cv::Mat speckledFrameRgb();

}  // namespace camduel::bench
