#pragma once

// One robots meta element as the HTML extractor recorded it.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>

#include <set>
#include <string>
#include <string_view>

namespace vantorel {

struct RobotsMetaTag {
    std::string name; // trimmed, lower-cased, one of recognizedNames()
    std::string content;
    bool inBody = false;

    bool operator==(const RobotsMetaTag&) const = default;

    // Meta names that make an element with a content attribute a robots meta
    // element: "robots" and the crawler names.
    static const std::set<std::string, std::less<>>& recognizedNames();
    // The recognised names that address an AI agent rather than a search crawler.
    static const std::set<std::string, std::less<>>& agentNames();

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static RobotsMetaTag fromJSON(const Json& json);
    static RobotsMetaTag readJSON(JSONReader& in);
};

} // namespace vantorel
