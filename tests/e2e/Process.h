#pragma once

// Running the real programs from the end-to-end tests: a child process with
// its output in files, waited for with a time limit and killed if it
// outlives the test; waits for what a process does; and a tiny reader for the
// replay tool's JSON lines.
//
// Every wait here ends as soon as the awaited thing happens. Its limit only
// tells a hang from a slow start, so it is far beyond what an idle machine
// needs: other tests and builds share the processors.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The limit of a wait for something that takes a moment on an idle machine.
constexpr std::chrono::seconds hangLimit{120};

// Checks the condition every 20 ms until it holds or the limit has passed;
// returns whether it held.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = hangLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/camduel-e2e-XXXXXX";
        if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = name;
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

class Process {
public:
    // Starts argv[0] with the given extra environment, in workDir, with
    // standard output and error going to files in outDir.
    Process(const std::vector<std::string>& argv, const std::string& workDir, const std::string& outDir,
            const std::map<std::string, std::string>& env = {})
        : outPath(outDir + "/stdout.txt"), errPath(outDir + "/stderr.txt") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            if (env.count(key) == 0) environment.push_back(entry);
        }
        for (const auto& [key, value] : env) environment.push_back(key + "=" + value);
        std::vector<char*> envp, args;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argvCopy = argv;
        for (std::string& a : argvCopy) args.push_back(a.data());
        args.push_back(nullptr);

        // Interrupt and terminate behave as they would in a terminal, whatever
        // the test runner ignores.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data());
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    }

    ~Process() {
        if (!finished) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Waits up to the limit; true when the process ended (status in exitStatus,
    // -1 when it was ended by a signal).
    bool wait(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!finished) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                finished = true;
                exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                termSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    bool running() {
        if (finished) return false;
        return !wait(std::chrono::milliseconds(0));
    }

    std::string out() const { return readFile(outPath); }
    std::string err() const { return readFile(errPath); }

    // Waits until the process has written the text on standard output (or
    // error); false when it ended, or the limit passed, without writing it.
    bool waitForOut(const std::string& text, std::chrono::milliseconds limit = hangLimit) {
        return waitForText(outPath, text, limit);
    }
    bool waitForErr(const std::string& text, std::chrono::milliseconds limit = hangLimit) {
        return waitForText(errPath, text, limit);
    }

    pid_t pid = 0;
    bool finished = false;
    int exitStatus = -1;
    int termSignal = 0;  // the signal that ended the process, if one did

private:
    bool waitForText(const std::string& path, const std::string& text, std::chrono::milliseconds limit) {
        const auto written = [&] { return readFile(path).find(text) != std::string::npos; };
        waitUntil([&] { return written() || !running(); }, limit);
        return written();
    }

    std::string outPath, errPath;
};

// Runs a short command and returns its standard output (trimmed of the last
// line end) and exit status.
inline std::pair<std::string, int> runCommand(const std::vector<std::string>& argv, const std::string& workDir = ".",
                                              const std::map<std::string, std::string>& env = {}) {
    TempDir out;
    Process process(argv, workDir, out.path, env);
    if (!process.wait(hangLimit)) return {"(timed out)", -2};
    std::string text = process.out();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return {text, process.exitStatus};
}

// A program run to its end: exit status (-2 when it did not end within the
// hang limit) and both output streams, for messages that explain a failure.
struct Finished {
    int status = -2;
    std::string out, err;
};

inline Finished runToEnd(const std::vector<std::string>& argv, const std::string& workDir = ".",
                         const std::map<std::string, std::string>& env = {}) {
    TempDir outDir;
    Process process(argv, workDir, outDir.path, env);
    Finished finished;
    if (process.wait(hangLimit)) finished.status = process.exitStatus;
    finished.out = process.out();
    finished.err = process.err();
    return finished;
}

// A minimal JSON value, enough for the replay tool's lines.
struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    const Json& operator[](const std::string& key) const {
        auto it = fields.find(key);
        if (it == fields.end()) throw std::runtime_error("no key " + key);
        return it->second;
    }
    const Json& operator[](size_t i) const { return items.at(i); }
    float f() const { return static_cast<float>(number); }

    static Json parse(const std::string& s) {
        size_t at = 0;
        Json value = parseValue(s, at);
        skipSpace(s, at);
        if (at != s.size()) throw std::runtime_error("trailing text in JSON");
        return value;
    }

private:
    static void skipSpace(const std::string& s, size_t& at) {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) ++at;
    }
    static void expect(const std::string& s, size_t& at, char c) {
        skipSpace(s, at);
        if (at >= s.size() || s[at] != c) throw std::runtime_error(std::string("JSON: expected ") + c);
        ++at;
    }
    static std::string parseString(const std::string& s, size_t& at) {
        expect(s, at, '"');
        std::string out;
        while (at < s.size() && s[at] != '"') {
            if (s[at] == '\\') {
                ++at;
                if (at >= s.size()) break;
                if (s[at] == 'u') {
                    out += static_cast<char>(std::stoi(s.substr(at + 1, 4), nullptr, 16));
                    at += 5;
                    continue;
                }
            }
            out += s[at++];
        }
        expect(s, at, '"');
        return out;
    }
    static Json parseValue(const std::string& s, size_t& at) {
        skipSpace(s, at);
        if (at >= s.size()) throw std::runtime_error("JSON: unexpected end");
        Json v;
        const char c = s[at];
        if (c == '{') {
            v.kind = Object;
            ++at;
            skipSpace(s, at);
            if (s[at] == '}') return ++at, v;
            for (;;) {
                const std::string key = parseString(s, at);
                expect(s, at, ':');
                v.fields[key] = parseValue(s, at);
                skipSpace(s, at);
                if (s[at] == ',') {
                    ++at;
                    continue;
                }
                expect(s, at, '}');
                return v;
            }
        }
        if (c == '[') {
            v.kind = Array;
            ++at;
            skipSpace(s, at);
            if (s[at] == ']') return ++at, v;
            for (;;) {
                v.items.push_back(parseValue(s, at));
                skipSpace(s, at);
                if (s[at] == ',') {
                    ++at;
                    continue;
                }
                expect(s, at, ']');
                return v;
            }
        }
        if (c == '"') {
            v.kind = String;
            v.text = parseString(s, at);
            return v;
        }
        if (s.compare(at, 4, "true") == 0) return at += 4, v.kind = Bool, v.boolean = true, v;
        if (s.compare(at, 5, "false") == 0) return at += 5, v.kind = Bool, v;
        if (s.compare(at, 4, "null") == 0) return at += 4, v;
        char* end = nullptr;
        v.number = std::strtod(s.c_str() + at, &end);
        if (end == s.c_str() + at) throw std::runtime_error("JSON: bad value");
        at = static_cast<size_t>(end - s.c_str());
        v.kind = Number;
        return v;
    }
};

inline std::vector<Json> parseJsonLines(const std::string& text) {
    std::vector<Json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) lines.push_back(Json::parse(line));
    }
    return lines;
}
