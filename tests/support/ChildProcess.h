#pragma once
// Starting programs from tests: no shell, arguments as given.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace testsupport {

inline bool OnPath(const std::string &program) {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs the program to its end; its exit code, or -1 when it could not start or did not exit.
inline int Run(std::vector<std::string> args) {
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program running beside the test, its output (standard output and error) going to a file. Ended
// with SIGKILL if it still runs when this goes.
class Child {
public:
    Child(std::vector<std::string> args, const std::string &outputFile) {
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (Running()) {
            Signal(SIGKILL);
            WaitFor(10);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool Started() const { return pid > 0; }
    bool Running() { return Started() && !Poll(); }
    void Signal(int signal) {
        if (Running())
            ::kill(pid, signal);
    }
    // The exit code once the program has ended (-1 when a signal ended it); nullopt while it runs.
    std::optional<int> Poll() {
        if (!exitCode && pid > 0) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return exitCode;
    }
    // Waits at most the given real time for the end; the exit code, or nullopt if it still runs.
    std::optional<int> WaitFor(double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Started() && !Poll() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Poll();
    }

private:
    pid_t pid = -1;
    std::optional<int> exitCode;
};

// The words that run a windowed program here: nothing with a display, xvfb-run without one; empty
// with skip set when neither is possible.
inline std::vector<std::string> DisplayPrefix(bool &skip) {
    skip = false;
    const char *display = std::getenv("DISPLAY");
    if (display && *display)
        return {};
    if (!OnPath("xvfb-run")) {
        skip = true;
        return {};
    }
    return {"xvfb-run", "-a"};
}

} // namespace testsupport
