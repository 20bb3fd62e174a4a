/*
 * Builds one frame's JSON object by joining strings, reading the game object's state as its last
 * update left it. The small helpers each return a complete JSON value, and frameJson() strings
 * them together in a fixed key order.
 */
#include "src/replay/FrameJson.h"

#include <cmath>
#include <cstdio>

#include "src/DuelApp.h"

namespace camduel {

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;

namespace {

std::string jsonNumber(float value) {
    // JSON has no literal for infinity or NaN; printf's "inf" or "nan" would make the whole line
    // unparsable.
    if (!std::isfinite(value)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string jsonPoint(const Point& p) {
    return "[" + jsonNumber(p.x) + ", " + jsonNumber(p.y) + ", " + jsonNumber(p.z) + "]";
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // Six characters and the terminator need seven bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A finder without blobs gives "[]", so the key is present in every line.
std::string jsonCentroids(const ContourFinder& finder) {
    std::string out = "[";
    for (size_t i = 0; i < finder.blobs.size(); ++i) {
        if (i > 0) out += ", ";
        out += "[" + jsonNumber(finder.blobs[i].centroid.x) + ", " + jsonNumber(finder.blobs[i].centroid.y) + "]";
    }
    return out + "]";
}

}  // namespace

std::string frameJson(int frame, const DuelApp& app, const std::vector<std::string>& sounds) {
    std::string out = "{\"frame\": " + std::to_string(frame);
    out += ", \"redBlobs\": " + std::to_string(app.redFinder.blobs.size());
    out += ", \"blueBlobs\": " + std::to_string(app.blueFinder.blobs.size());
    out += ", \"redAim\": " + jsonPoint(app.redAim);
    out += ", \"blueAim\": " + jsonPoint(app.blueAim);
    out += ", \"redShot\": " + jsonPoint(app.redShot);
    out += ", \"blueShot\": " + jsonPoint(app.blueShot);
    out += std::string(", \"redHit\": ") + (app.redHit ? "true" : "false");
    out += std::string(", \"blueHit\": ") + (app.blueHit ? "true" : "false");
    out += ", \"shotCountdown\": " + std::to_string(app.shotCountdown);
    out += ", \"redCentroids\": " + jsonCentroids(app.redFinder);
    out += ", \"blueCentroids\": " + jsonCentroids(app.blueFinder);
    out += ", \"sounds\": [";
    for (size_t i = 0; i < sounds.size(); ++i) out += (i > 0 ? ", " : "") + jsonString(sounds[i]);
    return out + "]}";
}

}  // namespace camduel
