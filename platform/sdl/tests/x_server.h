// A private X server for the tests and benchmarks of windows on screen:
// Xvfb on a free display number (from :90 up), 1024 x 768 at 24 bits,
// listening on no network, stopped by its process id; screenshots by xwd
// and input by xdotool, each started with an argument vector against that
// display.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/tests/xwd_image.h"

extern char** environ;

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { Stop(); }

    // Whether the programs the tests need are installed.
    static bool ToolsInstalled() {
        for (const char* tool : {"Xvfb", "xwd", "xdotool"})
            if (!OnPath(tool)) return false;
        return true;
    }

    // Starts the server on the first display number free from :90 and
    // waits until it answers; false when none would start.
    bool Start() {
        for (int n = 90; n < 190 && !pid_; ++n) {
            if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
            TryDisplay(n);
        }
        return pid_ != 0;
    }

    void Stop() {
        if (!pid_) return;
        kill(pid_, SIGTERM);
        if (!Reap(pid_, 5000)) {
            kill(pid_, SIGKILL);
            Reap(pid_, -1);
        }
        pid_ = 0;
        display_.clear();
    }

    // ":90" and the like.
    const std::string& Display() const { return display_; }

    // Points this process's SDL at the server: its X11 driver on this
    // display, without a session bus (the private display has none; SDL
    // would ask one about the screen saver and input methods, starting it).
    void UseForSdl() const {
        setenv("DISPLAY", display_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }

    // Runs a program against this display; its exit status (-1 when it
    // could not start or ran past the time given). Its output goes to out
    // when given.
    int Run(const std::vector<std::string>& argv, std::string* out = nullptr, int timeoutMs = 20000) const {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const pid_t pid = Spawn(argv, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (!pid) {
            close(fds[0]);
            return -1;
        }
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        bool timedOut = false;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fds[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) {
                timedOut = true;
                break;
            }
            char buffer[65536];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, size_t(n));
        }
        close(fds[0]);
        if (timedOut) kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (out) out->swap(text);
        return !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The screen's picture, by xwd.
    bool CaptureScreen(XwdImage* image) const {
        std::string bytes;
        return Run({"xwd", "-root", "-silent"}, &bytes) == 0 && ParseXwd(bytes, image);
    }

    // xdotool with its arguments ("mousemove", "10", "20", "click", "1").
    bool Xdotool(std::vector<std::string> args) const {
        args.insert(args.begin(), "xdotool");
        return Run(args) == 0;
    }

private:
    static bool OnPath(const char* tool) {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        for (size_t at = 0; at <= dirs.size();) {
            const size_t end = std::min(dirs.find(':', at), dirs.size());
            const std::string candidate = dirs.substr(at, end - at) + "/" + tool;
            if (access(candidate.c_str(), X_OK) == 0) return true;
            at = end + 1;
        }
        return false;
    }

    // The environment with DISPLAY set to this server's.
    pid_t Spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
        if (!display_.empty()) env.push_back("DISPLAY=" + display_);
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        pid_t pid = 0;
        return posix_spawnp(&pid, args[0], actions, nullptr, args.data(), envp.data()) == 0 ? pid : 0;
    }

    // Starts Xvfb on :n; it writes the display number to the pipe once it
    // answers, or ends (another server has the number).
    void TryDisplay(int n) {
        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string display = ":" + std::to_string(n);
        const pid_t pid = Spawn({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-displayfd",
                                 std::to_string(fds[1])},
                                &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string answer;
        pollfd p{fds[0], POLLIN, 0};
        while (pid && answer.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char c[16];
            const ssize_t got = read(fds[0], c, sizeof c);
            if (got <= 0) break;
            answer.append(c, size_t(got));
        }
        close(fds[0]);
        if (!pid) return;
        if (answer.find('\n') == std::string::npos) {
            kill(pid, SIGKILL);
            Reap(pid, -1);
            return;
        }
        pid_ = pid;
        display_ = display;
    }

    // Waits for the process to end (timeoutMs -1: without limit).
    static bool Reap(pid_t pid, int timeoutMs) {
        for (int waited = 0;; waited += 10) {
            int status;
            if (waitpid(pid, &status, timeoutMs < 0 ? 0 : WNOHANG) == pid) return true;
            if (timeoutMs >= 0 && waited >= timeoutMs) return false;
            usleep(10000);
        }
    }

    pid_t pid_ = 0;
    std::string display_;
};
