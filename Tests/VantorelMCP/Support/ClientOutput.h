#pragma once

// What a client script reports: the tests' client scripts print what they
// saw as one JSON line at the end of their output.

#include <Tests/VantorelMCP/Support/ChildProcess.h>
#include <VantorelMCP/JSON/JSONValue.h>

namespace vantorel::testing {

// The last line of the output as JSON; null (and a test failure) when it is not.
JSONValue lastLineJSON(const ProcessResult& result);

} // namespace vantorel::testing
