#include <VantorelCore/Agents/AgentDiscoveryProbe.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

#include <string_view>
#include <vector>

namespace vantorel {

std::optional<std::string> AgentDiscoveryProbe::mediaType() const {
    if (!contentType)
        return std::nullopt;
    const auto pieces = splitDroppingEmpty(*contentType, ';');
    if (pieces.empty())
        return std::nullopt;
    return Text::lowercased(Text::trimWhitespace(pieces.front()));
}

bool AgentDiscoveryProbe::negotiatedMarkdown() const {
    return outcome == Outcome::found && mediaType() == "text/markdown";
}

bool AgentDiscoveryProbe::varyIncludesAccept() const {
    if (!vary)
        return false;
    for (const auto piece : splitDroppingEmpty(*vary, ',')) {
        const std::string name = Text::lowercased(Text::trimWhitespace(piece));
        if (name == "accept" || name == "*")
            return true;
    }
    return false;
}

bool AgentDiscoveryProbe::servesHTML() const {
    const auto type = mediaType();
    if (type == "text/html" || type == "application/xhtml+xml")
        return true;
    return llmsTxt && llmsTxt->servedAsHTML;
}

std::optional<std::string> AgentDiscoveryProbe::outcomeStatusText() const {
    const std::string code = Text::integerText(statusCode);
    switch (outcome) {
    case Outcome::found:
        return std::nullopt;
    case Outcome::missing:
        return statusCode != 0 ? "Not found (" + code + ")" : "Not found";
    case Outcome::error:
        if (statusCode != 0)
            return "Server error (" + code + ")";
        return fetchError ? "No answer: " + *fetchError : "No answer";
    case Outcome::blockedByRobotsTxt:
        return "Not requested: robots.txt asks Vantorel not to fetch it";
    case Outcome::redirectedOffOrigin:
        if (finalURL)
            return "Redirects off the scanned origin to " + *finalURL + "; not followed";
        return "Redirects off the scanned origin; not followed";
    }
    return std::nullopt;
}

Json AgentDiscoveryProbe::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "outcome", outcome);
    json::put(json, "statusCode", statusCode);
    json::putIfPresent(json, "finalURL", finalURL);
    json::putIfPresent(json, "contentType", contentType);
    json::putIfPresent(json, "vary", vary);
    json::putIfPresent(json, "contentSignal", contentSignal);
    json::putIfPresent(json, "byteCount", byteCount);
    json::putIfPresent(json, "truncated", truncated);
    json::putIfPresent(json, "fetchError", fetchError);
    json::putIfPresent(json, "llmsTxt", llmsTxt);
    json::putIfPresent(json, "linkset", linkset);
    json::putIfPresent(json, "aiCatalog", aiCatalog);
    return json;
}

AgentDiscoveryProbe AgentDiscoveryProbe::fromJSON(const Json& json) {
    return AgentDiscoveryProbe{
        .url = json::required<std::string>(json, "url"),
        .outcome = json::required<Outcome>(json, "outcome"),
        .statusCode = json::required<std::int64_t>(json, "statusCode"),
        .finalURL = json::optional<std::string>(json, "finalURL"),
        .contentType = json::optional<std::string>(json, "contentType"),
        .vary = json::optional<std::string>(json, "vary"),
        .contentSignal = json::optional<std::string>(json, "contentSignal"),
        .byteCount = json::optional<std::int64_t>(json, "byteCount"),
        .truncated = json::optional<bool>(json, "truncated"),
        .fetchError = json::optional<std::string>(json, "fetchError"),
        .llmsTxt = json::optional<LlmsTxtSummary>(json, "llmsTxt"),
        .linkset = json::optional<LinksetSummary>(json, "linkset"),
        .aiCatalog = json::optional<AICatalogSummary>(json, "aiCatalog"),
    };
}

} // namespace vantorel
