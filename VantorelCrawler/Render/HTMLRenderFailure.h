#pragma once

#include <VantorelCore/Support/Error.h>

#include <string>

namespace vantorel {

// A render failure the user is meant to read; the crawler records the
// message as the page's render error. Any other error a renderer throws is
// recorded as a failure without its text.
class HTMLRenderFailure : public Error {
public:
    explicit HTMLRenderFailure(std::string message)
        : Error(std::move(message)) {}

    const std::string& message() const { return description(); }

    bool operator==(const HTMLRenderFailure& other) const { return message() == other.message(); }
};

} // namespace vantorel
