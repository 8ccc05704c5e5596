#pragma once

// One Content-Signal statement: a line of robots.txt or a Content-Signal
// response header, read as comma-separated key=value preferences
// ("search=yes, ai-train=no").

#include <VantorelCore/JSON/JSON.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct ContentSignal {
    struct Entry {
        std::string key;   // trimmed and lower-cased
        std::string value; // trimmed, letter case kept, may be empty

        // "yes" is true and "no" false, in any letter case; anything else is absent.
        std::optional<bool> allowed() const;

        bool operator==(const Entry&) const = default;

        Json toJSON() const;
        static Entry fromJSON(const Json& json);
    };

    // The keys with a defined meaning; any other key is kept but undefined.
    static constexpr std::array<std::string_view, 3> definedKeys{"search", "ai-input", "ai-train"};

    std::int64_t line = 0; // the robots.txt line number; 0 for a header
    std::string text;      // the line or header as written
    std::vector<Entry> entries;
    std::vector<std::string> unparsed; // the items that are not key=value pairs
    // The user-agent tokens of the robots.txt group the line stands in.
    std::vector<std::string> userAgents;
    // The position of that group while a robots.txt file is parsed; absent in
    // every finished value and never stored.
    std::optional<std::int64_t> groupIndex;

    ContentSignal() = default;
    // Reads `value`; line, text and userAgents are kept as given.
    ContentSignal(std::int64_t line, std::string text, std::string_view value,
                  std::vector<std::string> userAgents);

    // Compared exactly: parsed keys are lower case, so callers pass parsed keys.
    static bool isDefinedKey(std::string_view key);

    // The last entry for the key (compared lower-cased) decides.
    std::optional<bool> allows(std::string_view key) const;
    std::optional<std::string> value(std::string_view key) const;

    bool operator==(const ContentSignal&) const = default;

    Json toJSON() const;
    static ContentSignal fromJSON(const Json& json);
};

} // namespace vantorel
