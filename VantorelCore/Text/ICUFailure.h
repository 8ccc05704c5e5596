#pragma once

// ICU could not serve a text function (out of memory, data missing): a
// fault of the machine, never of the text. It reads as anything unexpected
// does; step() names what failed.

#include <VantorelCore/Support/Error.h>

#include <string>
#include <utility>

namespace vantorel {

class ICUFailure : public Error {
public:
    explicit ICUFailure(std::string step)
        : Error(unexpectedText)
        , m_step(std::move(step)) {}

    const std::string& step() const { return m_step; }

private:
    std::string m_step;
};

} // namespace vantorel
