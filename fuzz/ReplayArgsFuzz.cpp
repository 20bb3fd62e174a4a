// Fuzz target: camduel-replay's command-line parser on arbitrary argument
// lists. Input: the arguments separated by zero bytes (at most 32 of them).
//
// Demanded: no exception escapes; a run's options are complete and within
// their limits; a failure carries a message and an exit status of 1 or 2.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/Invariants.h"
#include "replay/ReplayOptions.h"

using namespace camduel;
using namespace camduel::fuzz;

namespace {

// The program name takes one of these places, so the input supplies at most 31 arguments.
constexpr size_t maxArguments = 32;

// Splits the input at zero bytes into an argument list, parses it once and checks the result
// against the rules of its outcome. The bytes "--demo", 0, 0, "x" give the arguments "--demo", ""
// and "x": a zero byte ends an argument even when it is empty, so the parser meets empty ones too.
void runOne(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"camduel-replay"};
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < maxArguments; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    // The last argument needs no zero byte after it; an input ending in one adds no extra empty
    // argument here.
    if (!current.empty() && arguments.size() < maxArguments) arguments.push_back(current);
    // These pointers borrow the strings' own storage, so they are taken only once the list has
    // stopped growing; a later push_back could move the strings and leave them dangling.
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    // Ends the array as main's argv ends; the count passed to the parser leaves this entry out.
    argv.push_back(nullptr);

    const ParsedArguments parsed = parseReplayArguments(static_cast<int>(arguments.size()), argv.data());
    switch (parsed.outcome) {
        case ParsedArguments::Outcome::Run: {
            const ReplayOptions& o = parsed.options;
            const int inputs = (o.demo ? 1 : 0) + (o.input.empty() ? 0 : 1) + (o.camera.empty() ? 0 : 1);
            require(inputs == 1, "a run has exactly one input: a file, --demo or --camera");
            require(o.camera.empty() || !o.headless, "a live camera only with the window");
            for (int k = 0; k < 6; ++k) {
                // The remainder test holds for negative offsets as well: -10 % 5 is 0, while -7 %
                // 5 is -2 and breaks the rule.
                require(o.redOffsets[k] % 5 == 0 && o.blueOffsets[k] % 5 == 0, "offsets are multiples of 5");
                require(o.offsetsGiven || (o.redOffsets[k] == 0 && o.blueOffsets[k] == 0), "offsets start at 0");
            }
            require(std::isfinite(o.fps) && o.fps >= 1.0 && o.fps <= 1000.0, "a run's frame rate is within 1 to 1000");
            // -1 stands for "until the end", and 0 is accepted as a count.
            require(o.frames == -1 || o.frames >= 0, "a run's frame count is a count or 'until the end'");
            require(!(o.headless && !o.snapshots.empty()), "snapshots only with the window");
            for (const auto& [frame, file] : o.snapshots) {
                require(frame >= 0, "a snapshot's frame is not negative");
                require(!file.empty(), "a snapshot names a file");
            }
            break;
        }
        case ParsedArguments::Outcome::Fail: {
            require(!parsed.failure.message.empty(), "a failure says what is wrong");
            require(parsed.failure.status == 1 || parsed.failure.status == 2, "a failure's status is 1 or 2");
            const std::string text = failureText(parsed.failure);
            // The emptiness test comes first because back() on an empty string is undefined.
            require(!text.empty() && text.back() == '\n', "the failure text ends its line");
            break;
        }
        case ParsedArguments::Outcome::ShowHelp: require(replayUsage()[0] != '\0', "help has a text"); break;
        case ParsedArguments::Outcome::ShowVersion: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return runGuarded([&] { runOne(data, size); });
}
