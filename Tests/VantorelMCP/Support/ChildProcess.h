#pragma once

// Runs a program to its end for a test, with its output captured and a
// time limit; a program still running at the limit is killed.

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace vantorel::testing {

struct ProcessResult {
    int exitCode = -1; // -1 when it did not exit normally
    bool timedOut = false;
    std::string standardOutput;
    std::string standardError;
};

// This process's environment with `overrides` added or put in place, as
// NAME=VALUE texts for execve.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& overrides);

// `arguments` starts with the program's path. `environment` is added to
// (or replaces in) this process's environment.
ProcessResult runProcess(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {},
                         std::chrono::seconds timeout = std::chrono::seconds(120));

} // namespace vantorel::testing
