#include "platform/VideoGrabber.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/Log.h"
#include "platform/CameraSource.h"

extern char** environ;

namespace {

// Nearest-neighbour lookup tables from output pixels to source pixels,
// rebuilt only when the source size changes. Integer arithmetic keeps the
// mapping exact: output column i reads source column floor(i * W / outW).
struct SampleMap {
    int srcWidth = -1;
    int srcHeight = -1;
    int channels = -1;
    std::vector<int> columnOffset;  // byte offset of the source pixel in its row
    std::vector<int> sourceRow;

    void prepare(int w, int h, int cn, int outW, int outH) {
        if (w == srcWidth && h == srcHeight && cn == channels) return;
        srcWidth = w;
        srcHeight = h;
        channels = cn;
        columnOffset.resize(outW);
        for (int i = 0; i < outW; ++i)
            columnOffset[i] = static_cast<int>(static_cast<long long>(i) * w / outW) * cn;
        sourceRow.resize(outH);
        for (int j = 0; j < outH; ++j)
            sourceRow[j] = static_cast<int>(static_cast<long long>(j) * h / outH);
    }
};

// Converts one source frame into outW x outH RGB bytes, top row first.
// Returns false for frames the grabber cannot interpret.
bool convertFrame(const cv::Mat& src, int outW, int outH, SampleMap& map, unsigned char* out) {
    if (src.empty() || src.depth() != CV_8U || src.dims != 2) return false;
    const int cn = src.channels();
    if (cn != 1 && cn != 3 && cn != 4) return false;
    map.prepare(src.cols, src.rows, cn, outW, outH);
    const int* colOff = map.columnOffset.data();
    for (int j = 0; j < outH; ++j) {
        const unsigned char* row = src.ptr<unsigned char>(map.sourceRow[j]);
        if (cn == 1) {
            for (int i = 0; i < outW; ++i, out += 3) out[0] = out[1] = out[2] = row[colOff[i]];
        } else {
            for (int i = 0; i < outW; ++i, out += 3) {
                const unsigned char* p = row + colOff[i];
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            }
        }
    }
    return true;
}

// Finds an executable in PATH. Empty and relative entries are skipped so a
// program is never picked up from whatever the working directory happens to be.
std::string findInPath(const std::string& program) {
    const char* env = std::getenv("PATH");
    std::string path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        std::string candidate = dir + "/" + program;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

bool glContextCurrent() { return glXGetCurrentContext() != nullptr; }

// How often a lost live camera is tried again.
constexpr std::chrono::milliseconds kReopenInterval{250};

}  // namespace

struct VideoGrabber::Shared {
    enum class OpenState { Pending, Opened, Failed };

    std::mutex mutex;
    std::condition_variable changed;
    OpenState openState = OpenState::Pending;
    bool stop = false;
    bool fresh = false;  // a converted frame waits in `latest`
    bool ended = false;  // the source will deliver no more frames
    std::vector<unsigned char> latest;
    std::string deviceNode;  // of the opened source; empty unless a live camera
};

struct VideoGrabber::PanelChildren {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<pid_t> pids;
    bool stop = false;
    std::thread reaper;

    // Panels belong to the game that opened them: those still open are asked
    // to close, and ended for good if they have not within a second.
    ~PanelChildren() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        changed.notify_all();
        if (reaper.joinable()) reaper.join();
        for (pid_t pid : pids) kill(pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!pids.empty() && std::chrono::steady_clock::now() < deadline) {
            reapEnded();
            if (!pids.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (pid_t pid : pids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    void adopt(pid_t pid) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            pids.push_back(pid);
        }
        if (!reaper.joinable()) reaper = std::thread(&PanelChildren::run, this);
        changed.notify_all();
    }

    // Caller holds the mutex. Only our own children are waited for, each by
    // its pid and without blocking, so other children of the process are left
    // to whoever started them.
    void reapEnded() {
        for (size_t k = 0; k < pids.size();) {
            pid_t r = waitpid(pids[k], nullptr, WNOHANG);
            if (r == pids[k] || (r < 0 && errno == ECHILD)) {
                pids.erase(pids.begin() + static_cast<long>(k));
            } else {
                ++k;
            }
        }
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stop) {
            if (pids.empty()) {
                changed.wait(lock, [this] { return stop || !pids.empty(); });
                continue;
            }
            reapEnded();
            changed.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop; });
        }
        reapEnded();
    }
};

VideoGrabber::VideoGrabber() : shared(new Shared), panels(new PanelChildren) {}

VideoGrabber::~VideoGrabber() {
    close();
    panels.reset();
    source.reset();
}

void VideoGrabber::setFrameSource(std::unique_ptr<FrameSource> newSource) {
    if (captureThread.joinable()) close();
    source = std::move(newSource);
}

void VideoGrabber::setLockstep(bool on) { lockstep = on; }

bool VideoGrabber::openCamera(int w, int h, bool wantTexture) {
    close();
    bool opened = false;
    if (w > 0 && h > 0) {
        if (!source) source.reset(new CameraSource(0));
        width = w;
        height = h;
        useTexture = wantTexture;
        const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->openState = Shared::OpenState::Pending;
            shared->stop = false;
            shared->fresh = false;
            shared->ended = false;
            shared->latest.assign(bytes, 0);
            // Read here, before the capture thread owns the source.
            shared->deviceNode = source->deviceNode();
        }
        captureThread = std::thread(&VideoGrabber::captureLoop, this);
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->changed.wait(lock, [this] { return shared->openState != Shared::OpenState::Pending; });
        opened = shared->openState == Shared::OpenState::Opened;
        lock.unlock();
        if (opened) {
            framePixels.assign(bytes, 0);
        } else {
            captureThread.join();
        }
    }
    if (!opened) {
        width = 0;
        height = 0;
        framePixels.clear();
        logMessage(LOG_ERROR, "error allocating a video device");
        logMessage(LOG_ERROR, "please check your camera with AMCAP or other software");
        return false;
    }
    open_ = true;
    newFrame = false;
    if (useTexture && glContextCurrent()) createTexture();
    return true;
}

void VideoGrabber::captureLoop() {
    const bool ok = source->open(width, height);
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->openState = ok ? Shared::OpenState::Opened : Shared::OpenState::Failed;
    }
    shared->changed.notify_all();
    if (!ok) {
        source->close();
        return;
    }

    std::vector<unsigned char> staging(shared->latest.size());
    SampleMap map;
    cv::Mat frame;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->stop) break;
        }
        if (!source->read(frame)) {
            if (shared->deviceNode.empty()) break;  // a recording has ended
            // A live camera was lost: wait a little, then reopen it and carry
            // on as soon as it delivers again. A failed reopen shows up as the
            // next failed read.
            std::unique_lock<std::mutex> lock(shared->mutex);
            if (shared->changed.wait_for(lock, kReopenInterval, [this] { return shared->stop; })) break;
            lock.unlock();
            source->close();
            // While the device node is gone (unplugged) there is nothing to
            // open, and trying would only fill the console with the capture
            // layer's warnings.
            if (access(shared->deviceNode.c_str(), F_OK) == 0) source->open(width, height);
            continue;
        }
        if (!convertFrame(frame, width, height, map, staging.data())) continue;

        std::unique_lock<std::mutex> lock(shared->mutex);
        if (shared->stop) break;
        // Only the newest frame is kept: an unpolled older one is overwritten.
        shared->latest.swap(staging);
        shared->fresh = true;
        shared->changed.notify_all();
        if (lockstep) {
            shared->changed.wait(lock, [this] { return !shared->fresh || shared->stop; });
            if (shared->stop) break;
        }
    }
    source->close();
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->ended = true;
    }
    shared->changed.notify_all();
}

void VideoGrabber::close() {
    if (captureThread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->stop = true;
        }
        shared->changed.notify_all();
        captureThread.join();
    }
    // A texture can only be deleted in a context; without one the name is
    // dropped with its context.
    if (textureId != 0 && glContextCurrent()) {
        GLuint name = textureId;
        glDeleteTextures(1, &name);
    }
    textureId = 0;
    open_ = false;
    newFrame = false;
}

bool VideoGrabber::isOpen() const { return open_; }

void VideoGrabber::pollFrame() {
    newFrame = false;
    if (!open_) return;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->fresh) {
            // The buffers trade places instead of copying: the grabber's
            // buffer becomes the frame just captured, and the capture thread
            // gets the old one back to fill later. Nothing the game reads is
            // written by the capture thread.
            framePixels.swap(shared->latest);
            shared->fresh = false;
            newFrame = true;
        }
    }
    if (!newFrame) return;
    if (lockstep) shared->changed.notify_all();
    if (useTexture && glContextCurrent()) {
        if (textureId == 0) createTexture();
        uploadTexture();
    }
}

bool VideoGrabber::hasNewFrame() const { return newFrame; }

unsigned char* VideoGrabber::getFramePixels() { return framePixels.empty() ? nullptr : framePixels.data(); }

bool VideoGrabber::waitForFrame(int timeoutMillis) {
    if (!open_) return false;
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->changed.wait_for(lock, std::chrono::milliseconds(timeoutMillis < 0 ? 0 : timeoutMillis),
                             [this] { return shared->fresh || shared->ended; });
    return shared->fresh;
}

bool VideoGrabber::sourceFinished() {
    if (!open_) return true;
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->ended && !shared->fresh;
}

void VideoGrabber::createTexture() {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return;
    textureId = name;
    glBindTexture(GL_TEXTURE_2D, name);
    // No mipmaps are made, so the default mipmapping filter would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<unsigned char> cleared(static_cast<size_t>(width) * height * 3, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, cleared.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void VideoGrabber::uploadTexture() {
    if (textureId == 0) return;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glBindTexture(GL_TEXTURE_2D, textureId);
    // Rows of an odd width are not 4-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, framePixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void VideoGrabber::openSettingsDialog() {
    if (!open_) return;
    std::string node;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        node = shared->deviceNode;
    }
    if (node.empty()) return;
    const std::string program = findInPath("qv4l2");
    if (program.empty()) return;

    std::string arg0 = "qv4l2";
    std::string flag = "-d";
    char* argv[] = {&arg0[0], &flag[0], &node[0], nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return;
    }
    // The panel keeps its chatter off the game's console, and does not inherit
    // the game's descriptors: holding the camera's open device would keep it
    // busy after the game has ended. Without those guarantees it is not started.
    const bool prepared =
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;
    if (!prepared) {
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        return;
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0) panels->adopt(pid);
}
