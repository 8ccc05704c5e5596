#pragma once

#include <VantorelCore/Support/Error.h>

#include <string>

namespace vantorel {

// A tool argument the handler refuses. The message goes back to the agent
// unchanged, as the error result's text.
class ArgumentError : public Error {
public:
    explicit ArgumentError(std::string message)
        : Error(std::move(message)) {}

    const std::string& message() const { return description(); }
};

} // namespace vantorel
