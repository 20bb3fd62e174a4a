/*
 * Keeps an 8-bit matrix together with a rectangle marking its region of interest. roiView returns
 * a matrix header sharing the stored pixels, and both grey assignments write through such a view,
 * so pixels outside the destination's region stay as they are. Neither the assignments nor
 * setFromPixels create a pixel store, so allocate has to come first.
 */
#include "vision/Images.h"

#include <cstring>

#include <opencv2/imgproc.hpp>

#include "framework/Log.h"

namespace camduel::vision {

using namespace camduel::framework;

void CvImage::allocate(int width, int height) {
    if (width <= 0 || height <= 0) {
        // cv::Mat would throw on a negative size; an empty size means "no image".
        logMessage(LOG_ERROR, "in allocate, invalid size %d x %d", width, height);
        clear();
        return;
    }
    image.create(height, width, CV_MAKETYPE(CV_8U, channels()));
    // create reuses the existing buffer when size and type are unchanged and does not initialise
    // new memory, so zeroing has to be explicit.
    image.setTo(cv::Scalar::all(0));
    roi = cv::Rect(0, 0, width, height);
}

void CvImage::clear() {
    image.release();
    roi = cv::Rect();
}

cv::Mat CvImage::roiView() const {
    if (image.empty() || roi.empty()) return cv::Mat();
    return image(roi);
}

// On a 100x100 image, (-5, 10, 20, 20) becomes (0, 10, 15, 20). A request wholly outside leaves an
// empty region, for which roiView returns an empty matrix.
void CvImage::setROI(int x, int y, int width, int height) {
    // Keep the region inside the image so a view of it is always valid.
    roi = cv::Rect(x, y, width, height) & cv::Rect(0, 0, image.cols, image.rows);
}

void CvImage::setROI(const Rectangle& rect) {
    setROI(static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.width),
           static_cast<int>(rect.height));
}

Rectangle CvImage::getROI() const {
    return Rectangle{static_cast<float>(roi.x), static_cast<float>(roi.y), static_cast<float>(roi.width),
                     static_cast<float>(roi.height)};
}

void CvImage::resetROI() { roi = cv::Rect(0, 0, image.cols, image.rows); }

void CvImage::setFromPixels(const unsigned char* pixels, int width, int height) {
    // The empty test catches a 0 x 0 request, which would otherwise match the size of an
    // unallocated image.
    if (width != image.cols || height != image.rows || image.empty()) {
        logMessage(LOG_ERROR, "in setFromPixels, size mismatch");
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels());
    for (int row = 0; row < height; ++row) {
        // Incoming rows must be packed without padding, while ptr follows the matrix's own row
        // step.
        std::memcpy(image.ptr<unsigned char>(row), pixels + rowBytes * static_cast<size_t>(row), rowBytes);
    }
}

unsigned char* CvImage::getPixels() {
    if (image.empty() || !image.isContinuous()) return nullptr;
    return image.data;
}

GrayscaleImage& GrayscaleImage::operator=(const ColorImage& source) {
    const cv::Mat from = source.roiView();
    cv::Mat to = roiView();
    if (from.size() != to.size()) {
        logMessage(LOG_ERROR, "in =, ROI mismatch");
        return *this;
    }
    if (to.empty()) return *this;  // both unallocated: nothing to convert
    // The view already has the right size and type, so the conversion writes
    // straight into this image's region.
    cv::cvtColor(from, to, cv::COLOR_RGB2GRAY);
    return *this;
}

GrayscaleImage& GrayscaleImage::operator=(const GrayscaleImage& source) {
    if (&source == this) return *this;
    const cv::Mat from = source.roiView();
    cv::Mat to = roiView();
    if (from.size() != to.size()) {
        logMessage(LOG_ERROR, "in =, ROI mismatch");
        return *this;
    }
    if (to.empty()) return *this;
    // The destination already has the right size and type, so copyTo fills the shared pixels. Had
    // it needed to reallocate, only the local header would have changed.
    from.copyTo(to);
    return *this;
}

}  // namespace camduel::vision
