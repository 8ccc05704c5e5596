#include <VantorelCore/Agents/AgentDiscoveryFacts.h>
#include <VantorelCore/Text/Wording.h>

namespace vantorel {

std::string AgentDiscoveryFacts::llmsTxtStatusText() const {
    if (auto text = llmsTxt.outcomeStatusText())
        return *text;
    if (!llmsTxt.llmsTxt)
        return "Found";
    const LlmsTxtSummary& summary = *llmsTxt.llmsTxt;
    if (summary.servedAsHTML)
        return "Answers with an HTML page, not an llms.txt file";
    if (!summary.title && summary.hasMarkdownStructure)
        return "Found, but it doesn't start with an H1 title as the llms.txt proposal asks";
    if (!summary.title)
        return "Answers, but not with an llms.txt file";
    std::string text = "Found: \"" + *summary.title + "\"";
    text += ", " + Text::countedText(summary.sectionCount, "section", "sections");
    text += ", " + Text::countedText(summary.linkCount, "link", "links");
    if (llmsTxt.truncated == true)
        text += ", only the first 512 KiB read";
    return text;
}

std::string AgentDiscoveryFacts::markdownStatusText() const {
    if (auto text = markdown.outcomeStatusText())
        return *text;
    if (markdown.negotiatedMarkdown()) {
        std::string text = "Asked for text/markdown, the start URL answered text/markdown";
        if (!markdown.varyIncludesAccept())
            text += "; Vary doesn't include Accept, so shared caches may mix the Markdown and "
                    "HTML versions";
        return text;
    }
    return "Asked for text/markdown, the start URL answered " +
           markdown.mediaType().value_or("without a Content-Type");
}

std::string AgentDiscoveryFacts::apiCatalogStatusText() const {
    if (auto text = apiCatalog.outcomeStatusText())
        return *text;
    if (apiCatalog.servesHTML())
        return "Answers with an HTML page, not an API catalog";
    if (!apiCatalog.linkset || !apiCatalog.linkset->isLinkset)
        return "Found, but not a Linkset JSON document (RFC 9727)";
    return "Found: " + Text::countedText(apiCatalog.linkset->linkCount, "link", "links") + " in " +
           Text::countedText(apiCatalog.linkset->contextCount, "context", "contexts");
}

std::string AgentDiscoveryFacts::aiCatalogStatusText() const {
    if (auto text = aiCatalog.outcomeStatusText())
        return *text;
    if (aiCatalog.servesHTML())
        return "Answers with an HTML page, not an AI catalog";
    if (!aiCatalog.aiCatalog || !aiCatalog.aiCatalog->hasEntries)
        return "Found, but not an AI catalog JSON document with entries";
    const AICatalogSummary& summary = *aiCatalog.aiCatalog;
    return "Found: " + Text::countedText(summary.entryCount, "entry", "entries") + ", " +
           Text::countedText(summary.mcpServerCardCount, "MCP Server Card", "MCP Server Cards") +
           ". The format is a draft";
}

Json AgentDiscoveryFacts::toJSON() const {
    Json json = Json::object();
    json::put(json, "llmsTxt", llmsTxt);
    json::put(json, "markdown", markdown);
    json::put(json, "apiCatalog", apiCatalog);
    json::put(json, "aiCatalog", aiCatalog);
    return json;
}

AgentDiscoveryFacts AgentDiscoveryFacts::fromJSON(const Json& json) {
    return AgentDiscoveryFacts{
        .llmsTxt = json::required<AgentDiscoveryProbe>(json, "llmsTxt"),
        .markdown = json::required<AgentDiscoveryProbe>(json, "markdown"),
        .apiCatalog = json::required<AgentDiscoveryProbe>(json, "apiCatalog"),
        .aiCatalog = json::required<AgentDiscoveryProbe>(json, "aiCatalog"),
    };
}

} // namespace vantorel
