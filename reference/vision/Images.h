#pragma once

// Image buffers over OpenCV matrices, the grey-image finder's input.
//
// Provides: 8-bit images with 3 channels (ColorImage, bytes R,G,B) or one
// channel (GrayscaleImage), a region of interest, a pixel import and the
// grey-from-colour / grey-from-grey assignments the finder's users make their
// masks with.
// Relies on: OpenCV core and imgproc (cv::Mat, cv::cvtColor).
// Limits: width and height read as 0 while unallocated; assignments copy
// between regions of interest and refuse ("in =, ROI mismatch") when their
// sizes differ. Errors are logged, never thrown.

#include <opencv2/core.hpp>

#include "framework/Types.h"

namespace camduel::vision {

class ColorImage;
class GrayscaleImage;

class CvImage {
public:
    CvImage() = default;
    virtual ~CvImage() = default;
    CvImage(const CvImage&) = delete;
    // Copying would share the pixel store; grey images offer pixel copies instead.
    CvImage& operator=(const CvImage&) = delete;

    // Creates the pixel store (8-bit, channels() channels), zero-filled,
    // with the region of interest covering the whole image. A size of 0 or
    // less logs an error and leaves the image unallocated.
    void allocate(int width, int height);
    // Releases the pixel store; the image reads as unallocated afterwards.
    void clear();
    [[nodiscard]] bool isAllocated() const { return !image.empty(); }

    float getWidth() const { return static_cast<float>(image.cols); }
    float getHeight() const { return static_cast<float>(image.rows); }

    // The whole underlying image, region of interest ignored.
    cv::Mat& getCvImage() { return image; }
    const cv::Mat& getCvImage() const { return image; }
    // A view of the region of interest (shares pixels).
    cv::Mat roiView() const;

    // The region is clipped to the image, so a view of it is always valid.
    void setROI(int x, int y, int width, int height);
    void setROI(const framework::Rectangle& rect);
    framework::Rectangle getROI() const;
    void resetROI();

    // Copies width x height pixels (channels() bytes each, rows top first)
    // into the image; logs "in setFromPixels, size mismatch" and leaves the
    // image unchanged when the sizes differ from the image's own.
    void setFromPixels(const unsigned char* pixels, int width, int height);

    // Contiguous pixel bytes of the whole image (nullptr when unallocated).
    unsigned char* getPixels();

    virtual int channels() const = 0;

protected:
    cv::Mat image;
    cv::Rect roi;
};

class ColorImage : public CvImage {
public:
    int channels() const override { return 3; }
};

class GrayscaleImage : public CvImage {
public:
    GrayscaleImage() = default;
    int channels() const override { return 1; }

    // RGB-to-grey conversion (first byte R) from the source's region of
    // interest into this image's region of interest.
    GrayscaleImage& operator=(const ColorImage& source);
    // Pixel copy between regions of interest.
    GrayscaleImage& operator=(const GrayscaleImage& source);
};

}  // namespace camduel::vision
