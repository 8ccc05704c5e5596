#pragma once

// Running an installed program that serves as a test's reference (Python's
// tables, ICU's tools) and reading what it prints.

#include <string>
#include <vector>

namespace vantorel::testing {

// The standard output of the program (an absolute path) run with these
// arguments, no shell involved. Fails the test when it cannot be started or
// does not exit with status 0, so a missing tool is never a silent pass.
std::string commandOutput(const std::vector<std::string>& arguments);

} // namespace vantorel::testing
