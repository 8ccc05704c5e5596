#pragma once

#include <exception>
#include <string>

namespace vantorel {

// The base of every error the system throws. description() is the text a
// screen or an MCP tool shows.
class Error : public std::exception {
public:
    explicit Error(std::string description)
        : m_description(std::move(description)) {}

    const std::string& description() const { return m_description; }
    const char* what() const noexcept override { return m_description.c_str(); }

    // What anything unexpected reads as on screen.
    static constexpr const char* unexpectedText = "Something went wrong. Try again.";

private:
    std::string m_description;
};

} // namespace vantorel
