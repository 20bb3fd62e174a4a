/*
 * Turns the text of CAMDUEL_OFFSETS into offsets and puts them into a game. Parsing takes a plain
 * string, so only startOffsetsFromEnvironment touches the environment and standard error. An
 * unset, empty or refused value leaves `given` false, and applyStartOffsets then leaves the game
 * alone.
 */
#include "camduel/StartOffsets.h"

#include <cstdio>
#include <cstdlib>

#include "core/OffsetsText.h"

namespace camduel {

StartOffsets startOffsetsFrom(const char* value, std::string& complaint) {
    StartOffsets offsets;
    // Old text in the caller's string would otherwise pass for a complaint about this value.
    complaint.clear();
    if (value == nullptr || *value == '\0') return offsets;
    const core::ParsedOffsets parsed = core::parseOffsetsText(value);
    if (!parsed.ok) {
        complaint =
            "camduel: CAMDUEL_OFFSETS='" + std::string(value) + "' ignored, the offsets start at 0: " + parsed.problem;
        return offsets;
    }
    offsets.given = true;
    for (int k = 0; k < 6; ++k) {
        offsets.red[k] = static_cast<float>(parsed.red[static_cast<size_t>(k)]);
        offsets.blue[k] = static_cast<float>(parsed.blue[static_cast<size_t>(k)]);
    }
    return offsets;
}

StartOffsets startOffsetsFromEnvironment() {
    std::string complaint;
    const StartOffsets offsets = startOffsetsFrom(std::getenv("CAMDUEL_OFFSETS"), complaint);
    if (!complaint.empty()) std::fprintf(stderr, "%s\n", complaint.c_str());
    return offsets;
}

void applyStartOffsets(DuelApp& app, const StartOffsets& offsets) {
    // The flag decides, not the numbers: twelve zeros given by the player still go to the game.
    if (!offsets.given) return;
    core::Offsets red{}, blue{};
    for (int k = 0; k < 6; ++k) {
        red[static_cast<size_t>(k)] = offsets.red[k];
        blue[static_cast<size_t>(k)] = offsets.blue[k];
    }
    app.game.startWithOffsets(red, blue);
}

}  // namespace camduel
