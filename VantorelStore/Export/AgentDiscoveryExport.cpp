/*
 * Turns the results of four discovery probes into the sections of a JSON export. make() copies the
 * facts into plain section values, dropping summaries of probes that did not end in a found
 * answer. The toJSON methods then write those values out, each probe section starting with the
 * fields that Common adds. Values that cannot be known are passed on as empty optionals and not as
 * false or zero, so a reader can tell "no" from "not known".
 */
#include <VantorelCore/Agents/AgentDiscoveryFacts.h>
#include <VantorelStore/Export/AgentDiscoveryExport.h>
#include <VantorelStore/Export/ExportJSON.h>

namespace vantorel {

namespace {

using Outcome = AgentDiscoveryProbe::Outcome;

// A summary counts only for a found answer, whatever the probe carries.
template <typename Summary>
std::optional<Summary> whenFound(const AgentDiscoveryProbe& probe,
                                 const std::optional<Summary>& summary) {
    // An empty result here is what later leaves the section's own fields without a value.
    return probe.outcome == Outcome::found ? summary : std::nullopt;
}

} // namespace

// Keeps the fields that do not depend on the probe's kind. An unset `truncated` becomes false, and
// servedHTML is true only for a found answer, so an error page in HTML does not count.
AgentDiscoveryExport::Common AgentDiscoveryExport::Common::make(const AgentDiscoveryProbe& probe) {
    return {.url = probe.url,
            .outcome = probe.outcome,
            .statusCode = probe.statusCode,
            .finalURL = probe.finalURL,
            .contentType = probe.contentType,
            .bytes = probe.byteCount,
            .truncated = probe.truncated.value_or(false),
            .fetchError = probe.fetchError,
            .servedHTML = probe.outcome == Outcome::found && probe.servesHTML()};
}

// Adds to the caller's object instead of returning one, so these fields sit beside the section's
// own and not in a nested object.
void AgentDiscoveryExport::Common::appendTo(Json& object) const {
    ExportJSON::put(object, "url", url);
    ExportJSON::put(object, "outcome", outcome);
    ExportJSON::put(object, "status_code", statusCode);
    ExportJSON::put(object, "final_url", finalURL);
    ExportJSON::put(object, "content_type", contentType);
    ExportJSON::put(object, "bytes", bytes);
    ExportJSON::put(object, "truncated", truncated);
    ExportJSON::put(object, "fetch_error", fetchError);
    ExportJSON::put(object, "served_html", servedHTML);
}

Json AgentDiscoveryExport::LlmsTxt::toJSON() const {
    Json json = Json::object();
    common.appendTo(json);
    // A file served as HTML does not follow the format, and its other
    // values say nothing.
    const bool readable = summary && !summary->servedAsHTML;
    // Three answers are possible: no value without a summary, false for HTML or a missing title,
    // true otherwise. This field tests `summary` and not `readable`, so a file served as HTML
    // still gets a definite false while the fields below stay empty.
    ExportJSON::put(json, "follows_format",
                    summary ? std::optional(readable && summary->title.has_value()) : std::nullopt);
    // `readable` also guards the dereference: it is false when there is no summary, so `summary->`
    // is not evaluated then.
    ExportJSON::put(json, "title", readable ? summary->title : std::nullopt);
    ExportJSON::put(json, "has_summary",
                    readable ? std::optional(summary->hasSummary) : std::nullopt);
    ExportJSON::put(json, "sections", readable ? std::optional(summary->sections) : std::nullopt);
    ExportJSON::put(json, "section_count",
                    readable ? std::optional(summary->sectionCount) : std::nullopt);
    ExportJSON::put(json, "link_count",
                    readable ? std::optional(summary->linkCount) : std::nullopt);
    return json;
}

Json AgentDiscoveryExport::Markdown::toJSON() const {
    Json json = Json::object();
    common.appendTo(json);
    // The constant from the facts class, not something read from the probe; it puts the request's
    // side next to the answer's fields.
    ExportJSON::put(json, "accept", std::string(AgentDiscoveryFacts::markdownAcceptHeader));
    ExportJSON::put(json, "negotiated", negotiated);
    ExportJSON::put(json, "vary", vary);
    ExportJSON::put(json, "vary_includes_accept", varyIncludesAccept);
    ExportJSON::put(json, "content_signal", contentSignal);
    return json;
}

// Without a linkset the four fields have no value, which differs from a linkset that was read and
// held zero links.
Json AgentDiscoveryExport::APICatalog::toJSON() const {
    Json json = Json::object();
    common.appendTo(json);
    ExportJSON::put(json, "is_linkset", linkset ? std::optional(linkset->isLinkset) : std::nullopt);
    ExportJSON::put(json, "context_count",
                    linkset ? std::optional(linkset->contextCount) : std::nullopt);
    ExportJSON::put(json, "link_count", linkset ? std::optional(linkset->linkCount) : std::nullopt);
    ExportJSON::put(json, "rfc9727_profile",
                    linkset ? std::optional(linkset->hasAPICatalogProfile) : std::nullopt);
    return json;
}

Json AgentDiscoveryExport::AICatalog::toJSON() const {
    Json json = Json::object();
    common.appendTo(json);
    ExportJSON::put(json, "has_entries",
                    catalog ? std::optional(catalog->hasEntries) : std::nullopt);
    // Passed on without wrapping because specVersion is already optional: it is empty both without
    // a catalog and when the catalog names no version.
    ExportJSON::put(json, "spec_version", catalog ? catalog->specVersion : std::nullopt);
    ExportJSON::put(json, "entry_count",
                    catalog ? std::optional(catalog->entryCount) : std::nullopt);
    ExportJSON::put(json, "mcp_server_card_count",
                    catalog ? std::optional(catalog->mcpServerCardCount) : std::nullopt);
    return json;
}

// The inner braces fill each section by position, so their order must match the member order in
// the section types.
AgentDiscoveryExport AgentDiscoveryExport::make(const AgentDiscoveryFacts& facts) {
    // `vary` and `contentSignal` are copied whatever the outcome, but whether Vary includes Accept
    // is answered only for a found response; otherwise it stays empty, not false.
    const auto& markdown = facts.markdown;
    return {
        .llmsTxt = {Common::make(facts.llmsTxt), whenFound(facts.llmsTxt, facts.llmsTxt.llmsTxt)},
        .markdown = {Common::make(markdown), markdown.negotiatedMarkdown(), markdown.vary,
                     markdown.outcome == Outcome::found
                         ? std::optional(markdown.varyIncludesAccept())
                         : std::nullopt,
                     markdown.contentSignal},
        .apiCatalog = {Common::make(facts.apiCatalog),
                       whenFound(facts.apiCatalog, facts.apiCatalog.linkset)},
        .aiCatalog = {Common::make(facts.aiCatalog),
                      whenFound(facts.aiCatalog, facts.aiCatalog.aiCatalog)},
    };
}

// The disclaimer goes in with the results, so an export taken on its own still carries it.
Json AgentDiscoveryExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "note", std::string(AgentDiscoveryFacts::disclaimer));
    ExportJSON::put(json, "llms_txt", llmsTxt);
    ExportJSON::put(json, "markdown_negotiation", markdown);
    ExportJSON::put(json, "api_catalog", apiCatalog);
    ExportJSON::put(json, "ai_catalog", aiCatalog);
    return json;
}

} // namespace vantorel
