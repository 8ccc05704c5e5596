#pragma once

#include <string>

namespace vantorel {

// Any bytes: bodies, compressed data. Not assumed to be text; bytes become
// text only through Text::decodeUTF8Replacing.
using Bytes = std::string;

} // namespace vantorel
