#pragma once

// A library tree handed to a JSONOutput token by token, an object's members
// in reverse key order, so that the output must put them in order itself.

#include <VantorelCore/JSON/JSONOutput.h>

namespace vantorel::testing {

void emitTokens(JSONOutput& out, const Json& value);

} // namespace vantorel::testing
