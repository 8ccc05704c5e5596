#pragma once

#include <VantorelCore/Support/Error.h>

namespace vantorel {

// Thrown by a blocking operation whose stop token was triggered: a fetch, a
// render, a wait. Callers tell it apart from failures the user should read.
class Cancelled : public Error {
public:
    Cancelled()
        : Error("Cancelled.") {}
};

} // namespace vantorel
