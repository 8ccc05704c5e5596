#pragma once

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantorel {

// How far a scan's rendered pages depend on JavaScript for their content,
// canonical URL or noindex. Stored with the scan.
struct JavaScriptDependency {
    struct Template {
        std::string pattern; // "/" or "/" + first path segment + "/*"
        std::int64_t comparedPages = 0;
        std::int64_t affectedPages = 0;

        Json toJSON() const;
        static Template fromJSON(const Json& json);

        bool operator==(const Template&) const = default;
    };

    std::int64_t comparedPages = 0; // served HTML and rendered page compared
    std::int64_t affectedPages = 0; // of those, pages that depend on JavaScript
    double threshold = defaultThreshold;
    std::vector<Template> templates; // page groups at or above the threshold
    std::vector<std::string> examples;

    static constexpr double defaultThreshold = 0.25;

    // affected / compared; 0 when nothing was compared.
    double share() const;
    bool reliesOnJavaScript() const;

    // Every key is required.
    Json toJSON() const;
    static JavaScriptDependency fromJSON(const Json& json);

    // A threshold that is not a number never matches.
    bool operator==(const JavaScriptDependency&) const = default;
};

} // namespace vantorel
