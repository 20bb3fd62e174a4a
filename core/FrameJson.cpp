/*
 * Builds one JSON object as text by appending to a single string, from the frame number to the
 * closing brace. Per-player values go through one lambda that writes red's key and then blue's,
 * while small helpers turn numbers, points, sound names and blob centroids into JSON values. The
 * game is only read and nothing is kept between calls.
 */
#include "core/FrameJson.h"

#include <cmath>

#include "core/NumberText.h"

namespace camduel::core {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

std::string jsonNumber(float value) {
    // JSON has no literal for NaN or infinity, so printing one would make the whole line
    // unparsable.
    if (!std::isfinite(value)) return "null";
    return core::generalNumber(static_cast<double>(value), 9);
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
            out += "\\u00";
            out += hexDigits[c >> 4];
            out += hexDigits[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// One [x, y] pair per blob in the game's blob order, or [] when there are none.
std::string jsonCentroids(const std::vector<Blob>& blobs) {
    std::string out = "[";
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        if (i > 0) out += ", ";
        out += "[" + jsonNumber(blobs[i].centroid.x) + ", " + jsonNumber(blobs[i].centroid.y) + "]";
    }
    return out + "]";
}

}  // namespace

std::string frameJson(int frame, const core::DuelGame& game, const std::vector<std::string>& sounds) {
    using core::Player;
    const Player& red = game.red();
    const Player& blue = game.blue();
    std::string out = "{\"frame\": " + std::to_string(frame);
    // Each key names the player first: "redBlobs", "blueBlobs", ...
    auto pair = [&out, &red, &blue](const char* key, auto value) {
        // Each entry brings its own leading comma, so something must already stand in the object;
        // the frame number does.
        for (const Player* p : {&red, &blue}) out += std::string(", \"") + p->traits().name + key + "\": " + value(*p);
    };
    pair("Blobs", [](const Player& p) { return std::to_string(p.blobs().size()); });
    pair("Aim", [](const Player& p) { return jsonPoint(p.aim()); });
    pair("Shot", [](const Player& p) { return jsonPoint(p.shot()); });
    pair("Hit", [](const Player& p) { return std::string(p.hit() ? "true" : "false"); });
    out += ", \"shotCountdown\": " + std::to_string(game.shotCountdown());
    pair("Centroids", [](const Player& p) { return jsonCentroids(p.blobs()); });
    out += ", \"sounds\": [";
    for (std::size_t i = 0; i < sounds.size(); ++i) out += (i > 0 ? ", " : "") + jsonString(sounds[i]);
    out += "]";
    // A match's state follows, only in a match, so lines without one stay
    // as they always were.
    const Match& match = game.match();
    if (match.on) {
        out += ", \"hitsToWin\": " + std::to_string(match.hitsToWin);
        pair("Score", [&match](const Player& p) { return std::to_string(match.score(p.id())); });
        out += std::string(", \"winner\": \"") + winnerName(match.winner) + "\"";
    }
    return out + "}";
}

}  // namespace camduel::core
