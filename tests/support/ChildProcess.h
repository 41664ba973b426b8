#pragma once
// Starting programs from tests: no shell, arguments as given.
#include <cstdlib>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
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
