/*
 * Turns the recorded probes for llms.txt, Markdown negotiation and the two catalogs into findings,
 * at most one per probe. Each check first turns away a probe without a usable answer, then builds
 * a detail sentence and a list of evidence items from that same probe, so that the two agree.
 * Small helpers supply the wording and the leading evidence items that several checks have in
 * common. The checks share no mutable state, and the exported function runs them in a fixed order,
 * which is also the order of the findings.
 */
#include <VantorelAnalysis/AgentReadiness/AgentDiscoveryChecks.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <utility>

namespace vantorel {

namespace {

using Text::integerText;

// Caps only the names quoted in the llms.txt detail sentence; the evidence item takes every name
// the summary kept.
constexpr std::size_t listedSections = 5;

// Fixes the origin to wellKnown, so items that stem from a redirect chain, a header or the
// configuration call EvidenceItem::make themselves.
EvidenceItem wellKnownItem(std::string key, std::string label, EvidenceRole role,
                           EvidenceValue value, std::optional<EvidenceUnit> unit = std::nullopt,
                           EvidenceLimits limits = {}) {
    return EvidenceItem::make(std::move(key), std::move(label), role, EvidenceOrigin::wellKnown,
                              std::move(value), unit, limits);
}

EvidenceItem countItem(std::string key, std::string label, std::int64_t count) {
    return wellKnownItem(std::move(key), std::move(label), EvidenceRole::measured,
                         EvidenceValue::integer(count), EvidenceUnit::items);
}

// A probe that recorded no flag counts as read in full: the detail stays silent and the evidence
// item says false.
bool truncatedRead(const AgentDiscoveryProbe& probe) {
    return probe.truncated.value_or(false);
}

// " Only the first 512 KiB were read."
std::string readLimitSentence(std::int64_t readLimit) {
    // Integer division drops a remainder: 524288 bytes give 512, but 1535 would give 1, so a limit
    // reads exactly only as a multiple of 1024. The leading space lets callers append the sentence
    // straight after a full stop.
    return " Only the first " + integerText(readLimit / 1024) + " KiB were read.";
}

// U, " answered ", S.
std::string answered(const AgentDiscoveryProbe& probe) {
    return probe.url + " answered " + integerText(probe.statusCode);
}

// The Content-Type between backticks, or that there was none.
std::string contentTypePhrase(const AgentDiscoveryProbe& probe) {
    return probe.contentType ? "`" + *probe.contentType + "`" : "no Content-Type";
}

// A found file answer that is not an HTML page standing in for it.
bool foundFile(const AgentDiscoveryProbe& probe) {
    // Gate of both catalog checks; checkLlmsTxt relies on its summary's servedAsHTML instead.
    return probe.outcome == AgentDiscoveryProbe::Outcome::found && !probe.servesHTML();
}

// Files the finding under the requested URL even after a redirect, so where the request ended has
// to be told by the detail or the evidence.
Finding discoveryFinding(IssueCode code, const AgentDiscoveryProbe& probe, std::string detail,
                         std::vector<EvidenceItem> items) {
    return Finding::make(code, probe.url, "", std::move(detail), std::nullopt,
                         FindingEvidence{std::move(items)});
}

// Added whether or not the read was cut, so a complete read is stated as false instead of being
// left out. The limit passed here must be the one the check's detail sentence uses, or the two
// would name different sizes.
EvidenceItem truncatedReadItem(const AgentDiscoveryProbe& probe, std::int64_t readLimit) {
    return wellKnownItem("truncated_read",
                         "Reading stopped at Vantorel's read limit (" +
                             integerText(readLimit / 1024) + " KiB)",
                         EvidenceRole::measured, EvidenceValue::boolean(truncatedRead(probe)));
}

// Status, Content-Type and where a redirected request ended: the items every
// well-known file finding starts with.
std::vector<EvidenceItem> answerItems(const AgentDiscoveryProbe& probe) {
    std::vector<EvidenceItem> items{wellKnownItem("status_code", "HTTP status",
                                                  EvidenceRole::observed,
                                                  EvidenceValue::integer(probe.statusCode))};
    // A missing header gives no item at all, which keeps it distinct from a header with empty
    // text.
    if (probe.contentType)
        items.push_back(wellKnownItem("content_type", "Content-Type", EvidenceRole::observed,
                                      EvidenceValue::text(*probe.contentType)));
    // Present only when the probe recorded a final URL, hence the redirectChain origin in place of
    // wellKnown.
    if (probe.finalURL)
        items.push_back(EvidenceItem::make("final_url", "Where the request ended",
                                           EvidenceRole::observed, EvidenceOrigin::redirectChain,
                                           EvidenceValue::url(*probe.finalURL)));
    return items;
}

// Takes the title separately because the summary holds it as an optional; the caller has already
// checked that it is there.
std::vector<EvidenceItem> llmsTxtFoundEvidence(const AgentDiscoveryProbe& probe,
                                               const LlmsTxtSummary& summary,
                                               const std::string& title) {
    std::vector<EvidenceItem> items = answerItems(probe);
    items.push_back(
        wellKnownItem("title", "Title (H1)", EvidenceRole::observed, EvidenceValue::text(title)));
    // The summary keeps only the first section names; the count tells how
    // many there were.
    items.push_back(wellKnownItem("sections", "Sections (H2)", EvidenceRole::observed,
                                  EvidenceValue::textList(summary.sections), std::nullopt,
                                  EvidenceLimits{.length = summary.sectionCount}));
    items.push_back(countItem("link_count", "Links in sections", summary.linkCount));
    items.push_back(truncatedReadItem(probe, AgentDiscoveryFacts::llmsTxtByteLimit));
    return items;
}

// Evidence for a file without a recognized title. The first line is what the finding is about, so
// it is shown together with its recorded length when the summary has one.
std::vector<EvidenceItem> llmsTxtFormatEvidence(const AgentDiscoveryProbe& probe,
                                                const LlmsTxtSummary& summary) {
    std::vector<EvidenceItem> items = answerItems(probe);
    if (summary.firstLine)
        items.push_back(wellKnownItem("first_line", "First non-blank line", EvidenceRole::observed,
                                      EvidenceValue::text(*summary.firstLine), std::nullopt,
                                      EvidenceLimits{.length = summary.firstLineLength}));
    items.push_back(truncatedReadItem(probe, AgentDiscoveryFacts::llmsTxtByteLimit));
    return items;
}

// Does not start from answerItems, because this answer is a negotiated response: its items carry
// httpResponse or httpHeader origins. The Accept value sent is a reference item, since it comes
// from Vantorel and not from the server.
std::vector<EvidenceItem> markdownNegotiationEvidence(const AgentDiscoveryProbe& probe) {
    std::vector<EvidenceItem> items{
        EvidenceItem::make(
            "request_accept", "Accept header Vantorel sent", EvidenceRole::reference,
            EvidenceOrigin::configuration,
            EvidenceValue::text(std::string(AgentDiscoveryFacts::markdownAcceptHeader))),
        EvidenceItem::make("status_code", "HTTP status", EvidenceRole::observed,
                           EvidenceOrigin::httpResponse, EvidenceValue::integer(probe.statusCode)),
    };
    // Appends to items by reference and skips an absent header, so the position of each call below
    // sets the order of the evidence.
    const auto header = [&](std::string key, std::string label,
                            const std::optional<std::string>& value) {
        if (value)
            items.push_back(EvidenceItem::make(std::move(key), std::move(label),
                                               EvidenceRole::observed, EvidenceOrigin::httpHeader,
                                               EvidenceValue::text(*value)));
    };
    header("content_type", "Content-Type", probe.contentType);
    header("vary", "Vary", probe.vary);
    // Unlike in answerItems, this item is present even without a redirect: it then holds the
    // requested URL, and the origin changes to httpResponse to match.
    items.push_back(EvidenceItem::make(
        "final_url", "Where the request ended", EvidenceRole::observed,
        probe.finalURL ? EvidenceOrigin::redirectChain : EvidenceOrigin::httpResponse,
        EvidenceValue::url(probe.finalURL.value_or(probe.url))));
    header("content_signal", "Content-Signal", probe.contentSignal);
    return items;
}

std::vector<EvidenceItem> apiCatalogEvidence(const AgentDiscoveryProbe& probe,
                                             std::int64_t contextCount, std::int64_t linkCount) {
    std::vector<EvidenceItem> items = answerItems(probe);
    items.push_back(countItem("context_count", "Link contexts", contextCount));
    items.push_back(countItem("link_count", "Links", linkCount));
    items.push_back(truncatedReadItem(probe, AgentDiscoveryFacts::catalogByteLimit));
    return items;
}

// The card count is a subset figure shown beside the total, and specVersion is left out when the
// catalog gave none.
std::vector<EvidenceItem> aiCatalogEvidence(const AgentDiscoveryProbe& probe,
                                            const std::optional<std::string>& specVersion,
                                            std::int64_t entryCount,
                                            std::int64_t mcpServerCardCount) {
    std::vector<EvidenceItem> items = answerItems(probe);
    items.push_back(countItem("entry_count", "Entries", entryCount));
    items.push_back(
        countItem("mcp_server_card_count", "MCP Server Card entries", mcpServerCardCount));
    if (specVersion)
        items.push_back(wellKnownItem("spec_version", "specVersion", EvidenceRole::observed,
                                      EvidenceValue::text(*specVersion)));
    items.push_back(truncatedReadItem(probe, AgentDiscoveryFacts::catalogByteLimit));
    return items;
}

// Three results are possible for a file that was found: a title gives the found finding, Markdown
// structure without a title gives the format finding, and neither gives nothing. An HTML page
// answering for the file is turned away first.
std::optional<Finding> checkLlmsTxt(const AgentDiscoveryProbe& probe) {
    if (probe.outcome != AgentDiscoveryProbe::Outcome::found || !probe.llmsTxt ||
        probe.llmsTxt->servedAsHTML)
        return std::nullopt;
    const LlmsTxtSummary& summary = *probe.llmsTxt;
    std::string answer = answered(probe);
    if (probe.contentType)
        answer += " (" + *probe.contentType + ")";

    if (summary.title) {
        std::string sections = Text::countedText(summary.sectionCount, "section", "sections");
        if (!summary.sections.empty()) {
            // The smaller of the two sizes keeps the end iterator within the vector: with 3 names
            // kept, 3 are shown; with 8, only 5.
            const std::size_t shown = std::min(summary.sections.size(), listedSections);
            sections +=
                " (" + joinedText(std::vector<std::string>(summary.sections.begin(),
                                                           summary.sections.begin() + shown),
                                  ", ");
            // Compares the count of all sections, not the names kept, because the summary may hold
            // fewer names than the file has. With 8 sections and 5 shown, the ellipsis follows the
            // fifth name; with exactly 5 it does not.
            if (summary.sectionCount > static_cast<std::int64_t>(listedSections))
                sections += ", " + std::string(Text::ellipsis);
            sections += ")";
        }
        // Joins four parts into one sentence, such as: U answered 200 (text/plain) with the title
        // "Name", a summary, the sections, the links. An absent summary is said outright, not
        // skipped.
        std::string detail =
            joinedText(
                std::vector<std::string>{answer + " with the title \"" + *summary.title + "\"",
                                         summary.hasSummary ? "a summary" : "no summary blockquote",
                                         sections,
                                         Text::countedText(summary.linkCount, "link", "links")},
                ", ") +
            ".";
        // Has to come after the closing full stop, because the appended text is a sentence of its
        // own.
        if (truncatedRead(probe))
            detail += readLimitSentence(AgentDiscoveryFacts::llmsTxtByteLimit);
        return discoveryFinding(IssueCode::agentLlmsTxtFound, probe, std::move(detail),
                                llmsTxtFoundEvidence(probe, summary, *summary.title));
    }
    // Reached only without a title. Requiring Markdown structure keeps an arbitrary text answer
    // from being reported as a badly formatted llms.txt.
    if (summary.hasMarkdownStructure)
        return discoveryFinding(IssueCode::agentLlmsTxtFormatUnrecognized, probe,
                                answer + ", but its first line isn't an H1 title (`# Name`).",
                                llmsTxtFormatEvidence(probe, summary));
    return std::nullopt;
}

// negotiatedMarkdown decides alone whether there is a finding; redirects, Vary and Content-Signal
// only change the wording.
std::optional<Finding> checkMarkdownNegotiation(const AgentDiscoveryProbe& probe) {
    if (!probe.negotiatedMarkdown())
        return std::nullopt;
    // The fallback to an empty text avoids reading an absent optional.
    std::string detail =
        "Requested with `Accept: " + std::string(AgentDiscoveryFacts::markdownAcceptHeader) +
        "` and Vantorel's own user agent, " + answered(probe) +
        " with `Content-Type: " + probe.contentType.value_or("") + "`";
    if (probe.finalURL)
        detail += " after redirecting to " + *probe.finalURL;
    // A shared cache picks a stored response by the request headers that Vary names. Without
    // Accept among them, the HTML and Markdown versions of one URL can be mixed up, so that branch
    // adds the consequence. Both branches end with a full stop, which the Content-Signal sentence
    // relies on.
    if (probe.varyIncludesAccept()) {
        detail += "; `Vary` includes Accept.";
    } else {
        // With a Vary of Accept-Encoding that varyIncludesAccept rejects, the text quotes that
        // value; with no header it says that Vary is missing.
        detail += "; `Vary` ";
        detail += probe.vary ? "is `" + *probe.vary + "` and doesn't include Accept" : "is missing";
        detail += ", so shared caches may serve one version for the other.";
    }
    if (probe.contentSignal)
        detail += " The response carries `Content-Signal: " + *probe.contentSignal + "`.";
    return discoveryFinding(IssueCode::agentMarkdownNegotiationSupported, probe, std::move(detail),
                            markdownNegotiationEvidence(probe));
}

// A wrong media type does not prevent the finding: a body that is a Linkset counts as found, and
// the detail then adds what RFC 9727 requires.
std::optional<Finding> checkAPICatalog(const AgentDiscoveryProbe& probe) {
    if (!foundFile(probe) || !probe.linkset || !probe.linkset->isLinkset)
        return std::nullopt;
    const LinksetSummary& linkset = *probe.linkset;
    std::string detail = answered(probe) + " with " + contentTypePhrase(probe) +
                         ": a Linkset with " +
                         Text::countedText(linkset.contextCount, "link context", "link contexts") +
                         " and " + Text::countedText(linkset.linkCount, "link", "links") + ".";
    // The media type decides, so a profile parameter does not matter.
    if (probe.mediaType() != LinksetSummary::mediaType)
        detail +=
            " RFC 9727 requires the `" + std::string(LinksetSummary::mediaType) + "` media type.";
    if (truncatedRead(probe))
        detail += readLimitSentence(AgentDiscoveryFacts::catalogByteLimit);
    return discoveryFinding(IssueCode::agentAPICatalogFound, probe, std::move(detail),
                            apiCatalogEvidence(probe, linkset.contextCount, linkset.linkCount));
}

// A parsed catalog without entries gives no finding, just like a missing one.
std::optional<Finding> checkAICatalog(const AgentDiscoveryProbe& probe) {
    if (!foundFile(probe) || !probe.aiCatalog || !probe.aiCatalog->hasEntries)
        return std::nullopt;
    const AICatalogSummary& catalog = *probe.aiCatalog;
    std::string detail = answered(probe) + " with " + contentTypePhrase(probe) + ": " +
                         Text::countedText(catalog.entryCount, "entry", "entries") + ", " +
                         integerText(catalog.mcpServerCardCount) + " of type `" +
                         std::string(AgentDiscoveryFacts::mcpServerCardMediaType) + "`";
    // Both branches supply the full stop, so the sentence is closed with or without a version,
    // before the read limit may be added.
    detail += catalog.specVersion ? ", specVersion " + *catalog.specVersion + "." : ".";
    if (truncatedRead(probe))
        detail += readLimitSentence(AgentDiscoveryFacts::catalogByteLimit);
    return discoveryFinding(IssueCode::agentAICatalogFound, probe, std::move(detail),
                            aiCatalogEvidence(probe, catalog.specVersion, catalog.entryCount,
                                              catalog.mcpServerCardCount));
}

} // namespace

// The configuration is accepted but not read, hence the unnamed parameter. Facts without agent
// discovery give an empty list, and this test must come before the dereference below.
std::vector<Finding> checkAgentDiscovery(const CrawlFacts& facts, const AnalyzerConfiguration&) {
    std::vector<Finding> findings;
    if (!facts.agentDiscovery)
        return findings;
    const AgentDiscoveryFacts& discovery = *facts.agentDiscovery;
    // All four checks run, left to right, before the loop starts. The elements of a braced list
    // are const, so finding is taken by value: the copy is what makes the move below a real one.
    for (auto finding :
         {checkLlmsTxt(discovery.llmsTxt), checkMarkdownNegotiation(discovery.markdown),
          checkAPICatalog(discovery.apiCatalog), checkAICatalog(discovery.aiCatalog)}) {
        if (finding)
            findings.push_back(std::move(*finding));
    }
    return findings;
}

} // namespace vantorel
