#pragma once

// A scan's dependence on JavaScript as the exports write it: the stored
// summary with whether the site relies on JavaScript and the affected share
// rounded to three decimals. Every key is written.

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantorel {

struct JavaScriptDependency;

struct ExportJavaScriptDependency {
    struct Template {
        std::string pattern;
        std::int64_t comparedPages = 0;
        std::int64_t affectedPages = 0;

        bool operator==(const Template&) const = default;
        Json toJSON() const;
    };

    bool reliesOnJavascript = false;
    std::int64_t comparedPages = 0;
    std::int64_t affectedPages = 0;
    double share = 0;
    double threshold = 0;
    std::vector<Template> templates;
    std::vector<std::string> examples;

    static ExportJavaScriptDependency make(const JavaScriptDependency& dependency);

    bool operator==(const ExportJavaScriptDependency&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
