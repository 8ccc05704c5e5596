#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vantorel {

// Any bytes: bodies, compressed data. Not assumed to be text; bytes become
// text only through Text::decodeUTF8Replacing.
using Bytes = std::string;

// Where bytes go as they are made (a file being written), so that a large
// document is never held whole.
using ByteSink = std::function<void(std::string_view)>;

} // namespace vantorel
