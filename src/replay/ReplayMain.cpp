// camduel-replay: runs the game on recorded or synthetic camera frames.
//
// The game itself reads no command line and always uses the webcam; this
// tool feeds the same game object, through the grabber's frame-source seam,
// from a video file, an image sequence or a built-in synthetic duel, either
// in the game's own window or headless with one JSON line per camera frame.

#include <sys/stat.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "frame/Runner.h"
#include "frame/Window.h"
#include "platform/CameraSource.h"
#include "platform/SoundPlayer.h"
#include "src/DuelApp.h"
#include "src/replay/DemoSource.h"

namespace {

const char* const kUsage =
    "Usage: camduel-replay [options] INPUT\n"
    "       camduel-replay [options] --demo\n"
    "\n"
    "Runs the camduel game on camera frames that do not come from a webcam.\n"
    "\n"
    "INPUT is a video file (anything OpenCV's video reader opens) or an image\n"
    "sequence given as a printf pattern, e.g. 'frames/f_%04d.png'.\n"
    "\n"
    "Options:\n"
    "  --demo            use the built-in synthetic duel instead of INPUT: a red\n"
    "                    and a blue wedge that move, turn, aim, fire and hit\n"
    "  --headless        no window: process every frame as fast as possible and\n"
    "                    print one JSON object per camera frame on standard\n"
    "                    output (log lines go to standard error; sounds are\n"
    "                    mixed silently)\n"
    "  --frames N        stop after N camera frames (the demo is endless in a\n"
    "                    window and 330 frames long headless unless given)\n"
    "  --fps F           frame rate in the window when the input carries none\n"
    "                    (1 to 1000, default 30)\n"
    "  --snapshot N:FILE save the window as a PNG file right after camera frame\n"
    "                    N (0-based) has been drawn; may be given several times\n"
    "                    for different frames; needs the window\n"
    "  --help            show this text\n"
    "\n"
    "In the window the game runs at the input's frame rate and every calibration\n"
    "key works as in the game; Escape or closing the window ends the replay, and\n"
    "so does the end of the input.\n"
    "\n"
    "JSON keys, one object per camera frame: frame (0-based), redBlobs, blueBlobs\n"
    "(blob counts after the aim step), redAim, blueAim, redShot, blueShot (each\n"
    "[x, y, z], floats printed so they read back exactly; null for a value that\n"
    "is not finite), redHit, blueHit, shotCountdown, redCentroids, blueCentroids\n"
    "([[x, y], ...] of the blobs left after the aim step) and sounds (the sound\n"
    "files started during that frame, in order).\n"
    "\n"
    "Exit status: 0 when the input was replayed, 2 for bad arguments or an\n"
    "input that cannot be read, 1 when a snapshot cannot be written.\n";

constexpr int kDemoHeadlessFrames = 330;

struct Options {
    std::string input;
    bool demo = false;
    bool headless = false;
    int frames = -1;
    double fps = 30.0;
    std::map<int, std::string> snapshots;
};

[[noreturn]] void fail(int status, const std::string& message) {
    std::fprintf(stderr, "camduel-replay: %s\n", message.c_str());
    if (status == 2) std::fprintf(stderr, "Try 'camduel-replay --help'.\n");
    std::exit(status);
}

bool parseInt(const std::string& text, int& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || parsed < 0 || parsed > 1000000000L) return false;
    value = static_cast<int>(parsed);
    return true;
}

Options parseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) fail(2, std::string(name) + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            if (!parseInt(value("--frames"), options.frames) || options.frames < 1)
                fail(2, "--frames needs a whole number of at least 1");
        } else if (arg == "--fps") {
            const std::string text = value("--fps");
            char* end = nullptr;
            options.fps = std::strtod(text.c_str(), &end);
            // At least one frame a second keeps every wait for a frame short,
            // so the window closes promptly.
            if (text.empty() || *end != '\0' || !(options.fps >= 1.0 && options.fps <= 1000.0))
                fail(2, "--fps needs a number from 1 to 1000");
        } else if (arg == "--snapshot") {
            const std::string text = value("--snapshot");
            const size_t colon = text.find(':');
            int frame = 0;
            if (colon == std::string::npos || !parseInt(text.substr(0, colon), frame) || colon + 1 == text.size())
                fail(2, "--snapshot needs FRAME:FILE.png, e.g. 12:shot.png");
            if (!options.snapshots.emplace(frame, text.substr(colon + 1)).second)
                fail(2, "more than one --snapshot for frame " + std::to_string(frame));
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            fail(2, "unknown option '" + arg + "'");
        } else if (options.input.empty()) {
            options.input = arg;
        } else {
            fail(2, "more than one input given ('" + options.input + "' and '" + arg + "')");
        }
    }
    if (options.demo == !options.input.empty()) fail(2, "give exactly one input: a file, a pattern, or --demo");
    if (options.headless && !options.snapshots.empty()) fail(2, "--snapshot needs the window; drop --headless");
    if (options.demo && options.headless && options.frames < 0) options.frames = kDemoHeadlessFrames;
    return options;
}

// Checks that the input opens and yields a first frame, so a bad path is
// reported as such instead of as a missing camera.
void checkInput(const std::string& input) {
    if (input.find('%') == std::string::npos) {
        struct stat info {};
        if (stat(input.c_str(), &info) != 0) fail(2, "cannot open input '" + input + "': " + std::strerror(errno));
        if (!S_ISREG(info.st_mode)) fail(2, "input '" + input + "' is not a regular file");
    }
    FileSource probe(input, FileSource::Pacing::AsFastAsAsked);
    cv::Mat first;
    const bool readable = probe.open(DuelApp::frameWidth, DuelApp::frameHeight) && probe.read(first) && !first.empty();
    probe.close();
    if (!readable) fail(2, "cannot read any frame from '" + input + "' (not a video or image sequence OpenCV can read)");
}

std::unique_ptr<FrameSource> makeSource(const Options& options, bool paced) {
    if (options.demo) return std::make_unique<DemoSource>(options.frames, paced ? options.fps : 0.0);
    return std::make_unique<FileSource>(options.input,
                                        paced ? FileSource::Pacing::SourceFrameRate : FileSource::Pacing::AsFastAsAsked,
                                        options.fps);
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string jsonNumber(float value) {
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
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string jsonCentroids(const ContourFinder& finder) {
    std::string out = "[";
    for (size_t i = 0; i < finder.blobs.size(); ++i) {
        if (i > 0) out += ", ";
        out += "[" + jsonNumber(finder.blobs[i].centroid.x) + ", " + jsonNumber(finder.blobs[i].centroid.y) + "]";
    }
    return out + "]";
}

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

int runHeadless(const Options& options) {
    // Mix without a sound card, so every sound the game starts is reported
    // whatever devices the machine has; SDL's disk driver is left alone for
    // those who want the mix in a file.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver == nullptr || std::strcmp(driver, "disk") != 0) setenv("SDL_AUDIODRIVER", "dummy", 1);

    // The JSON stream keeps standard output to itself; the game's log lines
    // go to standard error.
    std::fflush(stdout);
    const int jsonFd = dup(STDOUT_FILENO);
    FILE* json = jsonFd >= 0 ? fdopen(jsonFd, "w") : nullptr;
    if (json == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) fail(1, "cannot set up the output streams");

    std::vector<std::string> sounds;
    SoundPlayer::setPlayObserver([&sounds](const std::string& path) { sounds.push_back(baseName(path)); });

    int status = 0;
    {
        DuelApp app;
        app.grabber.setFrameSource(makeSource(options, false));
        app.grabber.setLockstep(true);
        app.setup();
        if (!app.grabber.isOpen()) {
            status = 2;
        } else {
            int frame = 0;
            while (options.frames < 0 || frame < options.frames) {
                if (!app.grabber.waitForFrame(60000)) {
                    if (!app.grabber.sourceFinished()) {
                        std::fprintf(stderr, "camduel-replay: no frame arrived for a minute; giving up\n");
                        status = 1;
                    }
                    break;
                }
                sounds.clear();
                app.update();
                if (!app.grabber.hasNewFrame()) continue;
                std::fprintf(json, "%s\n", frameJson(frame, app, sounds).c_str());
                ++frame;
            }
        }
        SoundPlayer::setPlayObserver(nullptr);
    }
    SoundPlayer::closeSoundSystem();
    if (std::fclose(json) != 0) status = status ? status : 1;
    return status;
}

// The game in its window, counting camera frames so snapshots can be taken
// right after a given frame has been drawn, and ending with the input.
class ReplayApp : public DuelApp {
public:
    explicit ReplayApp(const Options& options) : options(options) {
        grabber.setFrameSource(makeSource(options, true));
        // Every frame of the input is shown; the source sets the pace.
        grabber.setLockstep(true);
    }

    void update() override {
        DuelApp::update();
        if (grabber.hasNewFrame()) {
            drawnFrame = processedFrames++;
            if (options.frames > 0 && processedFrames >= options.frames) endAfterDraw = true;
        } else if (!grabber.isOpen() || grabber.sourceFinished()) {
            endAfterDraw = true;
        }
    }

    void draw() override {
        DuelApp::draw();
        auto snapshot = options.snapshots.find(drawnFrame);
        if (snapshot != options.snapshots.end()) {
            const std::string file = snapshot->second;
            options.snapshots.erase(snapshot);
            if (!saveWindow(file)) {
                std::fprintf(stderr, "camduel-replay: cannot write snapshot '%s'\n", file.c_str());
                std::exit(1);
            }
        }
        if (endAfterDraw) {
            for (const auto& missed : options.snapshots)
                std::fprintf(stderr, "camduel-replay: the input ended before frame %d; '%s' not written\n",
                             missed.first, missed.second.c_str());
            std::exit(options.snapshots.empty() ? 0 : 1);
        }
    }

private:
    // Reads the back buffer before the frame swaps it, top row first.
    static bool saveWindow(const std::string& file) {
        const int width = getWindowWidth(), height = getWindowHeight();
        cv::Mat rgb(height, width, CV_8UC3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data);
        cv::Mat flipped, bgr;
        cv::flip(rgb, flipped, 0);
        cv::cvtColor(flipped, bgr, cv::COLOR_RGB2BGR);
        try {
            return cv::imwrite(file, bgr);
        } catch (const cv::Exception&) {
            return false;
        }
    }

    Options options;
    int processedFrames = 0;
    int drawnFrame = -1;
    bool endAfterDraw = false;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseArguments(argc, argv);
    if (!options.demo) checkInput(options.input);
    if (options.headless) return runHeadless(options);

    GlutWindow window;
    openMainWindow(window, 1024, 768, windowed);
    startApp(new ReplayApp(options));
    return 0;
}
