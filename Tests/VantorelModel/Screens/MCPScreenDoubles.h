#pragma once

// What the MCP screens' rule tests share: a clipboard that records every
// copy with its secret mark, and the server phases by name.

#include <Tests/VantorelModel/Support/ServerPhases.h>
#include <VantorelModel/Screens/Clipboard.h>

#include <string>
#include <vector>

namespace vantorel::testing {

struct RecordingClipboard final : Clipboard {
    struct Copy {
        std::string text;
        bool secret = false;
    };
    void copy(const std::string& text, bool secret) override { copies.push_back({text, secret}); }
    std::vector<Copy> copies;
};

} // namespace vantorel::testing
