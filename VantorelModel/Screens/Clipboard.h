#pragma once

// The general clipboard: each copy replaces everything on it with one
// plain-text string.

#include <string>

namespace vantorel {

// What a copy button reads for a moment after it copied.
inline constexpr const char* copiedTitle = "Copied";

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // `secret` marks a copy that carries the MCP access token, so that
    // clipboard histories that honour the hint do not keep it.
    virtual void copy(const std::string& text, bool secret = false) = 0;
};

} // namespace vantorel
