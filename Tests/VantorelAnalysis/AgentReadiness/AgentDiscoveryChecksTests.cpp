/*
 * Pins what checkAgentDiscovery reports for four probes of a site (llms.txt, Markdown negotiation,
 * the API catalog and the AI catalog), down to the exact detail sentences and evidence items.
 * Small builders make a found or missing probe and put it in one of four slots, with the other
 * three filled as missing, so a finding can only come from the slot under test. The resulting
 * CrawlFacts go through check(), which runs the analyzer and asserts the properties the findings
 * share before handing them back. Per-probe tests then compare code, URL, detail and evidence, and
 * the last test fills the four slots at once to fix their order.
 */
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/AgentReadiness/AgentDiscoveryChecks.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsOf;
using testing::itemsText;
using Outcome = AgentDiscoveryProbe::Outcome;
using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Value = EvidenceValue;

// The expected detail sentences below spell these addresses out as literals, so changing one here
// means changing those strings too.
constexpr const char* llmsURL = "https://a.example/llms.txt";
constexpr const char* startURL = "https://a.example/";
constexpr const char* apiURL = "https://a.example/.well-known/api-catalog";
constexpr const char* aiURL = "https://a.example/.well-known/ai-catalog.json";

// Passing std::nullopt as contentType models a response without that header, which the checks word
// differently from a present one. The summary fields stay at their defaults, so a caller has to
// add the parsed content before a file-based check has anything to report.
AgentDiscoveryProbe found(std::string url, std::optional<std::string> contentType) {
    return AgentDiscoveryProbe{.url = std::move(url),
                               .outcome = Outcome::found,
                               .statusCode = 200,
                               .contentType = std::move(contentType)};
}

// Filler for the slots a test isn't interested in: a 404 with the missing outcome yields no
// finding, as the first test confirms.
AgentDiscoveryProbe missing(std::string url) {
    return AgentDiscoveryProbe{
        .url = std::move(url), .outcome = Outcome::missing, .statusCode = 404};
}

// The four parameters share one type, so the compiler can't catch swapped arguments. The order is
// llms.txt, Markdown, API catalog, AI catalog, which is also the order in which the findings are
// expected.
CrawlFacts factsWith(AgentDiscoveryProbe llmsTxt, AgentDiscoveryProbe markdown,
                     AgentDiscoveryProbe apiCatalog, AgentDiscoveryProbe aiCatalog) {
    CrawlFacts facts;
    // Without this assignment the facts carry no discovery data, which is the separate
    // CrawlFacts{} case in the first test.
    facts.agentDiscovery = AgentDiscoveryFacts{.llmsTxt = std::move(llmsTxt),
                                               .markdown = std::move(markdown),
                                               .apiCatalog = std::move(apiCatalog),
                                               .aiCatalog = std::move(aiCatalog)};
    return facts;
}

// This and the three helpers after it each vary one slot and keep the others missing. That is what
// lets the tests assert exactly one finding, or none, and attribute it to the probe they passed
// in.
CrawlFacts onlyLlmsTxt(AgentDiscoveryProbe probe) {
    return factsWith(std::move(probe), missing(startURL), missing(apiURL), missing(aiURL));
}
CrawlFacts onlyMarkdown(AgentDiscoveryProbe probe) {
    return factsWith(missing(llmsURL), std::move(probe), missing(apiURL), missing(aiURL));
}
CrawlFacts onlyAPICatalog(AgentDiscoveryProbe probe) {
    return factsWith(missing(llmsURL), missing(startURL), std::move(probe), missing(aiURL));
}
CrawlFacts onlyAICatalog(AgentDiscoveryProbe probe) {
    return factsWith(missing(llmsURL), missing(startURL), missing(apiURL), std::move(probe));
}

// Sets truncated explicitly, even to false, so a test that needs the flag unset must reset it
// afterwards. The charset parameter is deliberate input: the expected details and evidence repeat
// the header in full, not just the media type.
AgentDiscoveryProbe llmsTxt(LlmsTxtSummary summary, bool truncated = false) {
    AgentDiscoveryProbe probe = found(llmsURL, "text/markdown; charset=utf-8");
    probe.llmsTxt = std::move(summary);
    probe.truncated = truncated;
    return probe;
}

// sectionCount is passed separately from the names so that a test can describe a file with more
// sections than the summary kept, such as 20 names with a count of 25. The leading false is the
// argument that the served-as-HTML case sets to true.
LlmsTxtSummary titled(std::vector<std::string> sections, std::int64_t sectionCount,
                      std::int64_t linkCount, bool hasSummary = true) {
    return LlmsTxtSummary::make(false, "Example", hasSummary, std::move(sections), sectionCount,
                                linkCount);
}

// Tests call this instead of the analyzer so that the shared rules are checked on each run:
// evidence matching the catalog, info severity, an empty subject and no source. It uses EXPECT
// because GoogleTest's fatal ASSERT macros need a function returning void. With no findings the
// loop does nothing, so callers still have to assert emptiness or size themselves.
std::vector<Finding> check(const CrawlFacts& facts) {
    const auto findings = checkAgentDiscovery(facts, AnalyzerConfiguration{});
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    for (const auto& finding : findings) {
        EXPECT_EQ(finding.severity, Severity::info);
        EXPECT_EQ(finding.subject, "");
        EXPECT_FALSE(finding.source);
    }
    return findings;
}

// Builds an expected item for data read from a fetched discovery file. The Markdown negotiation
// test makes its items directly instead, because those come from the HTTP response, its headers or
// the configuration rather than from this origin.
EvidenceItem wellKnown(std::string key, std::string label, Role role, Value value,
                       std::optional<EvidenceUnit> unit = std::nullopt,
                       EvidenceLimits limits = {}) {
    return EvidenceItem::make(std::move(key), std::move(label), role, Origin::wellKnown,
                              std::move(value), unit, limits);
}

// The limit is part of the label, so the caller must pass the one for its file: 512 for llms.txt,
// 256 for either catalog. A value of false is still an item, which is how a complete read is
// recorded.
EvidenceItem truncatedRead(std::int64_t kib, bool value) {
    return wellKnown("truncated_read",
                     "Reading stopped at Vantorel's read limit (" + std::to_string(kib) + " KiB)",
                     Role::measured, Value::boolean(value));
}

// Two different routes to an empty result: no discovery facts at all, and facts whose four probes
// came back 404.
TEST(AgentDiscoveryChecks, NothingWithoutDiscoveryFactsOrFoundFiles) {
    EXPECT_TRUE(check(CrawlFacts{}).empty());
    EXPECT_TRUE(
        check(factsWith(missing(llmsURL), missing(startURL), missing(apiURL), missing(aiURL)))
            .empty());
}

// Walks the wording of the llms.txt detail through its singular, plural, shortened and absent
// parts, and the conditions under which nothing is reported.
TEST(AgentDiscoveryChecks, LlmsTxtDetails) {
    // One name more than the detail sentence lists. With these six the text shows Docs to About
    // and then an ellipsis, while the count still says 6; exactly five names are listed without
    // one.
    const auto six = std::vector<std::string>{"Docs", "API", "Guides", "Blog", "About", "More"};
    struct Case {
        const char* name;
        AgentDiscoveryProbe probe;
        // Empty means the case must produce no finding, and detail is then not looked at.
        std::optional<IssueCode> code;
        std::string detail;
    };
    AgentDiscoveryProbe withoutType = llmsTxt(titled({"Docs"}, 1, 1));
    withoutType.contentType.reset();
    // The probe still has a text/markdown header and a title, so the missing finding must come
    // from the first argument of make(), not from the Content-Type.
    AgentDiscoveryProbe asHTML = llmsTxt(LlmsTxtSummary::make(true, "Example", true, {}, 0, 0));
    // Keeps status 200 and a titled summary and changes only the outcome, proving that a usable
    // summary isn't enough unless the outcome is found.
    AgentDiscoveryProbe notFound = llmsTxt(titled({}, 0, 0));
    notFound.outcome = Outcome::error;
    // Zero sections drop the parenthesised list, and a count of 1 switches to the singular. Of the
    // two untitled rows, the one whose seventh make() argument is true gets the
    // unrecognized-format code and the one with false gets nothing. The unrecognized-format
    // sentence leaves out the read limit even though that probe is truncated.
    const Case cases[] = {
        {"a bare title", llmsTxt(titled({}, 0, 0, false)), IssueCode::agentLlmsTxtFound,
         "https://a.example/llms.txt answered 200 (text/markdown; charset=utf-8) with the title "
         "\"Example\", no summary blockquote, 0 sections, 0 links."},
        {"one section, one link, no Content-Type", withoutType, IssueCode::agentLlmsTxtFound,
         "https://a.example/llms.txt answered 200 with the title \"Example\", a summary, 1 section "
         "(Docs), 1 link."},
        {"exactly five sections",
         llmsTxt(titled({"Docs", "API", "Guides", "Blog", "About"}, 5, 12)),
         IssueCode::agentLlmsTxtFound,
         "https://a.example/llms.txt answered 200 (text/markdown; charset=utf-8) with the title "
         "\"Example\", a summary, 5 sections (Docs, API, Guides, Blog, About), 12 links."},
        {"six sections, truncated", llmsTxt(titled(six, 6, 2), true), IssueCode::agentLlmsTxtFound,
         "https://a.example/llms.txt answered 200 (text/markdown; charset=utf-8) with the title "
         "\"Example\", a summary, 6 sections (Docs, API, Guides, Blog, About, \u2026), 2 links. "
         "Only the first 512 KiB were read."},
        {"Markdown without a title, truncated",
         llmsTxt(LlmsTxtSummary::make(false, std::nullopt, false, {"Docs"}, 1, 3, true, "Docs"),
                 true),
         IssueCode::agentLlmsTxtFormatUnrecognized,
         "https://a.example/llms.txt answered 200 (text/markdown; charset=utf-8), but its first "
         "line isn't an H1 title (`# Name`)."},
        {"plain text", llmsTxt(LlmsTxtSummary::make(false, std::nullopt, false, {}, 0, 0, false)),
         std::nullopt, ""},
        {"served as HTML", asHTML, std::nullopt, ""},
        {"not found", notFound, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = check(onlyLlmsTxt(c.probe));
        // There is no element to inspect when nothing is expected, so the loop has to move on
        // before the indexing below.
        if (!c.code) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        // Fatal on purpose: findings[0] would be out of range if the list were empty. A failure
        // here ends the whole test, so later rows don't run.
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, *c.code);
        EXPECT_EQ(findings[0].url, llmsURL);
        EXPECT_EQ(findings[0].detail, c.detail);
    }
}

// Covers the evidence of both llms.txt outcomes: a recognized file that was redirected and cut
// short, then one without a title.
TEST(AgentDiscoveryChecks, LlmsTxtEvidence) {
    // A summary that kept 20 of 25 section names still says there were 25.
    std::vector<std::string> kept;
    for (int i = 1; i <= 20; ++i)
        kept.push_back("S" + std::to_string(i));
    AgentDiscoveryProbe probe = llmsTxt(titled(kept, 25, 40), true);
    // A redirect adds a final_url item whose origin is the redirect chain, unlike the neighbouring
    // items taken from the file. The finding isn't expected to have that item when finalURL is
    // unset, as in the second half of this test.
    probe.finalURL = "https://a.example/docs/llms.txt";
    auto findings = check(onlyLlmsTxt(probe));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  wellKnown("status_code", "HTTP status", Role::observed, Value::integer(200)),
                  wellKnown("content_type", "Content-Type", Role::observed,
                            Value::text("text/markdown; charset=utf-8")),
                  EvidenceItem::make("final_url", "Where the request ended", Role::observed,
                                     Origin::redirectChain,
                                     Value::url("https://a.example/docs/llms.txt")),
                  wellKnown("title", "Title (H1)", Role::observed, Value::text("Example")),
                  wellKnown("sections", "Sections (H2)", Role::observed, Value::textList(kept),
                            std::nullopt, EvidenceLimits{.length = 25}),
                  wellKnown("link_count", "Links in sections", Role::measured, Value::integer(40),
                            EvidenceUnit::items),
                  truncatedRead(512, true),
              }));
    // The list holds 20 names, yet the item's length must be 25, the full count, and that
    // difference is what marks it truncated. These checks come before findings is reassigned
    // below, after which the pointer shouldn't be relied on.
    const EvidenceItem* sections = findings[0].evidence->item("sections");
    EXPECT_EQ(sections->length, 25);
    EXPECT_EQ(sections->truncated, true);

    // A complete read still says so; no Content-Type leaves its item out.
    AgentDiscoveryProbe unrecognized =
        llmsTxt(LlmsTxtSummary::make(false, std::nullopt, false, {}, 0, 2, true, "Docs:", 300));
    unrecognized.contentType.reset();
    // Unset rather than false: the evidence is still expected to say that reading did not stop at
    // the limit.
    unrecognized.truncated.reset();
    findings = check(onlyLlmsTxt(unrecognized));
    ASSERT_EQ(findings.size(), 1u);
    // An unrecognized file is described by its first line alone. The summary counts 2 links, but
    // no link_count or title item is expected. The 300 passed as the line's length is longer than
    // the five characters of "Docs:", so the item shows that the kept text is only a part.
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  wellKnown("status_code", "HTTP status", Role::observed, Value::integer(200)),
                  wellKnown("first_line", "First non-blank line", Role::observed,
                            Value::text("Docs:"), std::nullopt, EvidenceLimits{.length = 300}),
                  truncatedRead(512, false),
              }));
}

// Checks when a Markdown answer to the start URL counts as negotiation, and how the Vary header
// changes the sentence. The same URL can return HTML or Markdown depending on Accept, so a shared
// cache needs Vary to keep the two apart.
TEST(AgentDiscoveryChecks, MarkdownNegotiation) {
    // Stops just after an opening backtick. Each expected detail therefore continues with the
    // Content-Type value and supplies the closing backtick itself.
    const std::string opening =
        "Requested with `Accept: text/markdown, text/html;q=0.9, */*;q=0.8` and Vantorel's own "
        "user agent, https://a.example/ answered 200 with `Content-Type: ";
    struct Case {
        const char* name;
        std::optional<std::string> contentType;
        std::optional<std::string> vary;
        std::optional<std::string> finalURL;
        std::optional<std::string> contentSignal;
        std::optional<std::string> detail; // absent: no finding
    };
    // The media type matches regardless of case and parameters, but the sentence echoes the header
    // as received, hence "Text/Markdown". A Vary of * counts as including Accept, as does Accept
    // inside a longer list. A missing or unrelated Vary still gives a finding, only with the cache
    // remark. The last two rows have a suitable Vary and get nothing, because their media type
    // isn't text/markdown.
    const Case cases[] = {
        {"a charset parameter, Vary with Accept among others", "text/markdown; charset=utf-8",
         "Accept-Encoding, Accept", std::nullopt, std::nullopt,
         opening + "text/markdown; charset=utf-8`; `Vary` includes Accept."},
        {"a star Vary, redirected, with a Content-Signal", "Text/Markdown", "*",
         "https://a.example/index.md", "ai-train=no",
         opening + "Text/Markdown` after redirecting to https://a.example/index.md; `Vary` "
                   "includes Accept. The response carries `Content-Signal: ai-train=no`."},
        {"Vary without Accept", "text/markdown", "Accept-Encoding", std::nullopt, std::nullopt,
         opening + "text/markdown`; `Vary` is `Accept-Encoding` and doesn't include Accept, so "
                   "shared caches may serve one version for the other."},
        {"no Vary", "text/markdown", std::nullopt, std::nullopt, std::nullopt,
         opening + "text/markdown`; `Vary` is missing, so shared caches may serve one version "
                   "for the other."},
        {"text/x-markdown", "text/x-markdown", "Accept", std::nullopt, std::nullopt, std::nullopt},
        {"HTML", "text/html", "Accept", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AgentDiscoveryProbe probe = found(startURL, c.contentType);
        probe.vary = c.vary;
        // Left unset, the sentence has no redirect clause; when set, the clause goes between the
        // Content-Type and the Vary remark.
        probe.finalURL = c.finalURL;
        probe.contentSignal = c.contentSignal;
        const auto findings = check(onlyMarkdown(probe));
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::agentMarkdownNegotiationSupported);
        EXPECT_EQ(findings[0].url, startURL);
        EXPECT_EQ(findings[0].detail, *c.detail);
    }
}

// Compares the smallest evidence set with the fullest one, to show which items are optional and
// which origin each carries.
TEST(AgentDiscoveryChecks, MarkdownNegotiationEvidence) {
    // A reference item from the configuration: it states what was sent, not what the site
    // answered. The same header value appears in the detail text of the previous test, so both
    // have to change together.
    const EvidenceItem accept = EvidenceItem::make(
        "request_accept", "Accept header Vantorel sent", Role::reference, Origin::configuration,
        Value::text("text/markdown, text/html;q=0.9, */*;q=0.8"));
    const EvidenceItem status = EvidenceItem::make("status_code", "HTTP status", Role::observed,
                                                   Origin::httpResponse, Value::integer(200));
    const EvidenceItem type = EvidenceItem::make("content_type", "Content-Type", Role::observed,
                                                 Origin::httpHeader, Value::text("text/markdown"));

    // No Vary, final URL or Content-Signal. The first and last leave their items out, but
    // final_url remains and falls back to the requested URL, which differs from llms.txt, where
    // the item is absent without a redirect.
    AgentDiscoveryProbe plain = found(startURL, "text/markdown");
    auto findings = check(onlyMarkdown(plain));
    ASSERT_EQ(findings.size(), 1u);
    // Not redirected: where the request ended is the URL itself, as answered.
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({accept, status, type,
                         EvidenceItem::make("final_url", "Where the request ended", Role::observed,
                                            Origin::httpResponse, Value::url(startURL))}));

    // Copied from plain so that only the three optional values differ. Setting finalURL also
    // changes that item's origin from the HTTP response to the redirect chain.
    AgentDiscoveryProbe full = plain;
    full.vary = "Accept";
    full.finalURL = "https://a.example/home";
    full.contentSignal = "search=yes";
    findings = check(onlyMarkdown(full));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({accept, status, type,
                   EvidenceItem::make("vary", "Vary", Role::observed, Origin::httpHeader,
                                      Value::text("Accept")),
                   EvidenceItem::make("final_url", "Where the request ended", Role::observed,
                                      Origin::redirectChain, Value::url("https://a.example/home")),
                   EvidenceItem::make("content_signal", "Content-Signal", Role::observed,
                                      Origin::httpHeader, Value::text("search=yes"))}));
}

// Checks that the body decides whether a catalog is recognized, while the Content-Type adds a
// remark or, for HTML, rules the finding out.
TEST(AgentDiscoveryChecks, APICatalog) {
    struct Case {
        const char* name;
        std::optional<std::string> contentType;
        LinksetSummary linkset;
        bool truncated;
        std::optional<std::string> detail;
    };
    // Counts of 2 and 5 need plural wording, and the next summary's counts of 1 need the singular
    // for both nouns.
    const LinksetSummary two{.isLinkset = true, .contextCount = 2, .linkCount = 5};
    const LinksetSummary one{.isLinkset = true, .contextCount = 1, .linkCount = 1};
    // The profile parameter doesn't stop the first row from matching the required media type, so
    // it has no RFC remark. Plain JSON or a missing header keeps the finding and adds the remark,
    // followed by the read-limit sentence when truncated. HTML and XHTML give nothing even with a
    // valid Linkset summary, and a default summary gives nothing even as JSON.
    const Case cases[] = {
        {"the Linkset media type with a profile",
         "application/linkset+json; profile=\"https://www.rfc-editor.org/info/rfc9727\"", one,
         false,
         "https://a.example/.well-known/api-catalog answered 200 with "
         "`application/linkset+json; profile=\"https://www.rfc-editor.org/info/rfc9727\"`: a "
         "Linkset with 1 link context and 1 link."},
        {"plain JSON, truncated", "application/json", two, true,
         "https://a.example/.well-known/api-catalog answered 200 with `application/json`: a "
         "Linkset with 2 link contexts and 5 links. RFC 9727 requires the "
         "`application/linkset+json` media type. Only the first 256 KiB were read."},
        {"no Content-Type", std::nullopt, two, false,
         "https://a.example/.well-known/api-catalog answered 200 with no Content-Type: a Linkset "
         "with 2 link contexts and 5 links. RFC 9727 requires the `application/linkset+json` "
         "media type."},
        {"served as HTML", "text/html; charset=utf-8", two, false, std::nullopt},
        {"served as XHTML", "application/xhtml+xml", two, false, std::nullopt},
        {"not a Linkset", "application/json", LinksetSummary{}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AgentDiscoveryProbe probe = found(apiURL, c.contentType);
        probe.linkset = c.linkset;
        probe.truncated = c.truncated;
        const auto findings = check(onlyAPICatalog(probe));
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::agentAPICatalogFound);
        EXPECT_EQ(findings[0].detail, *c.detail);
    }

    // The table compares only wording, so one further probe checks the evidence. Its truncated
    // flag is never set, and the expected item still reports false.
    AgentDiscoveryProbe probe = found(apiURL, "application/json");
    probe.linkset = two;
    const auto findings = check(onlyAPICatalog(probe));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  wellKnown("status_code", "HTTP status", Role::observed, Value::integer(200)),
                  wellKnown("content_type", "Content-Type", Role::observed,
                            Value::text("application/json")),
                  wellKnown("context_count", "Link contexts", Role::measured, Value::integer(2),
                            EvidenceUnit::items),
                  wellKnown("link_count", "Links", Role::measured, Value::integer(5),
                            EvidenceUnit::items),
                  truncatedRead(256, false),
              }));
}

// Covers the AI catalog's wording first, then the evidence of one redirected, truncated catalog.
TEST(AgentDiscoveryChecks, AICatalog) {
    struct Case {
        const char* name;
        AICatalogSummary catalog;
        bool truncated;
        std::optional<std::string> detail;
    };
    // The presence of an entries array decides, not its size: hasEntries with a count of 0 is
    // still reported as "0 entries", whereas a default summary gives nothing. The server card
    // count is written out even when it is 0, but specVersion is mentioned only when the summary
    // has one.
    const Case cases[] = {
        {"one entry without a specVersion",
         AICatalogSummary{.hasEntries = true, .entryCount = 1, .mcpServerCardCount = 1}, false,
         "https://a.example/.well-known/ai-catalog.json answered 200 with `application/json`: 1 "
         "entry, 1 of type `application/mcp-server-card+json`."},
        {"three entries with a specVersion, truncated",
         AICatalogSummary{
             .hasEntries = true, .specVersion = "0.1", .entryCount = 3, .mcpServerCardCount = 0},
         true,
         "https://a.example/.well-known/ai-catalog.json answered 200 with `application/json`: 3 "
         "entries, 0 of type `application/mcp-server-card+json`, specVersion 0.1. Only the first "
         "256 KiB were read."},
        {"an empty entries array",
         AICatalogSummary{.hasEntries = true, .entryCount = 0, .mcpServerCardCount = 0}, false,
         "https://a.example/.well-known/ai-catalog.json answered 200 with `application/json`: 0 "
         "entries, 0 of type `application/mcp-server-card+json`."},
        {"no entries array", AICatalogSummary{}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AgentDiscoveryProbe probe = found(aiURL, "application/json");
        probe.aiCatalog = c.catalog;
        probe.truncated = c.truncated;
        const auto findings = check(onlyAICatalog(probe));
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::agentAICatalogFound);
        EXPECT_EQ(findings[0].detail, *c.detail);
    }

    // Built without a Content-Type so that no content_type item is expected, while the redirect
    // and the cut-off read each contribute theirs. Entry counts of 4 and 2 differ so that mixing
    // up the two fields would show.
    AgentDiscoveryProbe probe = found(aiURL, std::nullopt);
    probe.aiCatalog = AICatalogSummary{
        .hasEntries = true, .specVersion = "1.0", .entryCount = 4, .mcpServerCardCount = 2};
    probe.finalURL = "https://a.example/ai-catalog.json";
    probe.truncated = true;
    const auto findings = check(onlyAICatalog(probe));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  wellKnown("status_code", "HTTP status", Role::observed, Value::integer(200)),
                  EvidenceItem::make("final_url", "Where the request ended", Role::observed,
                                     Origin::redirectChain,
                                     Value::url("https://a.example/ai-catalog.json")),
                  wellKnown("entry_count", "Entries", Role::measured, Value::integer(4),
                            EvidenceUnit::items),
                  wellKnown("mcp_server_card_count", "MCP Server Card entries", Role::measured,
                            Value::integer(2), EvidenceUnit::items),
                  wellKnown("spec_version", "specVersion", Role::observed, Value::text("1.0")),
                  truncatedRead(256, true),
              }));
}

// The one test that needs several findings together, so it calls factsWith directly instead of the
// single-slot helpers. A change in the order of the analyzer's output fails here even if each
// finding is right on its own.
TEST(AgentDiscoveryChecks, AllFourInOrder) {
    AgentDiscoveryProbe api = found(apiURL, "application/linkset+json");
    api.linkset = LinksetSummary{.isLinkset = true, .contextCount = 1, .linkCount = 2};
    AgentDiscoveryProbe ai = found(aiURL, "application/json");
    ai.aiCatalog = AICatalogSummary{.hasEntries = true, .entryCount = 1};
    const auto findings =
        check(factsWith(llmsTxt(titled({}, 0, 0)), found(startURL, "text/markdown"), api, ai));
    // Must be fatal, because the checks below index up to findings[3].
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0].code, IssueCode::agentLlmsTxtFound);
    EXPECT_EQ(findings[1].code, IssueCode::agentMarkdownNegotiationSupported);
    EXPECT_EQ(findings[2].code, IssueCode::agentAPICatalogFound);
    EXPECT_EQ(findings[3].code, IssueCode::agentAICatalogFound);
    // The tables for the two catalogs compare code and detail but not the url field, so these two
    // lines are where it is checked.
    EXPECT_EQ(findings[2].url, apiURL);
    EXPECT_EQ(findings[3].url, aiURL);
}

} // namespace
} // namespace vantorel
