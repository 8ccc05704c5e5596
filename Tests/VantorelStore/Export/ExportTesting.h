#pragma once

// Views are compared as whole JSON objects, so a test shows which keys a
// view writes, which are null and which are left out.

#include <VantorelCore/JSON/JSON.h>

#include <string_view>

namespace vantorel::testing {

inline Json jsonOf(std::string_view text) {
    return Json::parse(text);
}

} // namespace vantorel::testing
