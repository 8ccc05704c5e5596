/*
 * Turns one page snapshot's markup into findings on four topics: headings, image alt attributes,
 * hreflang alternates and JSON-LD blocks. Each check reads the snapshot without changing it,
 * collects what is wrong, and builds a `Finding` with a readable sentence plus typed evidence
 * items. The helpers in the anonymous namespace either gather facts (skipped levels, missing keys,
 * self-reference) or wrap facts as evidence, and the member functions at the end join the two. The
 * checks share no mutable state, so they can run in any order. An empty vector means that the
 * check has nothing to report.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/HreflangProblemEvidence.h>
#include <VantorelAnalysis/Hreflang/HreflangValueChecks.h>
#include <VantorelAnalysis/Page/ExampleList.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace vantorel {

namespace {

using Text::integerText;

// --- Headings ---------------------------------------------------------------

std::vector<EvidenceItem> h1MultipleEvidence(std::vector<std::string> texts,
                                             EvidenceOrigin origin) {
    // The count has to be read before `texts` is moved into the list item; afterwards the vector's
    // size can no longer be relied on.
    const auto count = static_cast<std::int64_t>(texts.size());
    return {
        EvidenceItem::make("h1_texts", "<h1> headings", EvidenceRole::observed, origin,
                           EvidenceValue::textList(std::move(texts))),
        EvidenceItem::make("h1_count", "Number of <h1> headings", EvidenceRole::measured, origin,
                           EvidenceValue::integer(count), EvidenceUnit::items),
    };
}

// One kind of level skip ("h2>h4"): where it first occurred, and how often.
struct LevelSkip {
    // Doubles as the subject of the finding, so each kind of skip on a page gets a subject of its
    // own.
    std::string key;
    // Both pointers borrow from the heading vector given to `levelSkips`, so that vector must
    // outlive the skip and must not be resized meanwhile.
    const PageSnapshot::Heading* previous = nullptr;
    const PageSnapshot::Heading* heading = nullptr;
    std::int64_t occurrences = 0;
};

// Compares each heading with the one directly before it and groups the skips by level pair. The
// result keeps the order of first occurrence; the map only finds the slot of a pair already seen.
// For levels 2, 4, 2, 4 it returns one entry, "h2>h4", with 2 occurrences.
std::vector<LevelSkip> levelSkips(const std::vector<PageSnapshot::Heading>& headings) {
    std::vector<LevelSkip> skips;
    std::unordered_map<std::string, std::size_t> indexByKey;
    // Starting at 1 gives every heading a predecessor and covers pages with no heading or just
    // one. The first heading is never judged, so a page that opens with an h3 has no skip for
    // that.
    for (std::size_t i = 1; i < headings.size(); ++i) {
        const auto& previous = headings[i - 1];
        const auto& heading = headings[i];
        // Going down one level, staying level or going back up by any amount is fine. After an h2,
        // an h3 passes (3 <= 3) and an h4 doesn't (4 > 3).
        if (heading.level <= previous.level + 1)
            continue;
        std::string key = "h" + integerText(previous.level) + ">h" + integerText(heading.level);
        // The key is copied into the map here, which is why it can still be moved into the new
        // entry below. `skips.size()` is the index that entry will get, so the insertion must come
        // before the push.
        const auto [it, inserted] = indexByKey.try_emplace(key, skips.size());
        if (inserted)
            skips.push_back({std::move(key), &previous, &heading, 0});
        // New entries start at 0 and are counted here along with repeats, so a returned skip has
        // at least 1 occurrence. The map holds indexes rather than pointers because `skips` can
        // reallocate as it grows.
        ++skips[it->second].occurrences;
    }
    return skips;
}

// The levels and texts describe the first occurrence only; `occurrences` is the one value that
// speaks for all the repeats.
Finding levelSkipFinding(const LevelSkip& skip, const PageSnapshot& page, EvidenceOrigin origin) {
    std::vector<EvidenceItem> items{
        EvidenceItem::make("previous_heading_level", "Previous heading level",
                           EvidenceRole::observed, origin,
                           EvidenceValue::integer(skip.previous->level)),
        EvidenceItem::make("previous_heading_text", "Previous heading", EvidenceRole::observed,
                           origin, EvidenceValue::text(skip.previous->text)),
        EvidenceItem::make("heading_level", "Heading level", EvidenceRole::observed, origin,
                           EvidenceValue::integer(skip.heading->level)),
        EvidenceItem::make("heading_text", "Heading", EvidenceRole::observed, origin,
                           EvidenceValue::text(skip.heading->text)),
        EvidenceItem::make("occurrences", "Times this skip occurs (in the headings read)",
                           EvidenceRole::measured, origin, EvidenceValue::integer(skip.occurrences),
                           EvidenceUnit::items),
    };
    return Finding::make(IssueCode::headingLevelSkipped, page.url, skip.key,
                         "<h" + integerText(skip.previous->level) + "> is followed by <h" +
                             integerText(skip.heading->level) + "> (" +
                             Text::quoted(skip.heading->text, 60) + ").",
                         std::nullopt, FindingEvidence{std::move(items)});
}

// --- Images -------------------------------------------------------------------

bool imageListCapped(const PageSnapshot& page) {
    // An unset `truncated` counts as not capped. The flag goes into the evidence so that a reader
    // can tell when the image count may fall short of the whole page.
    return page.truncated && std::find(page.truncated->begin(), page.truncated->end(),
                                       Truncation::images) != page.truncated->end();
}

std::vector<EvidenceItem> imageAltEvidence(std::vector<std::string> sources, bool capped,
                                           EvidenceOrigin origin) {
    const auto count = static_cast<std::int64_t>(sources.size());
    return {
        EvidenceItem::make("images_without_alt", "Images without alt", EvidenceRole::observed,
                           origin, EvidenceValue::textList(std::move(sources))),
        EvidenceItem::make("images_without_alt_count", "Number of images without alt",
                           EvidenceRole::measured, origin, EvidenceValue::integer(count),
                           EvidenceUnit::items),
        EvidenceItem::make("image_list_capped",
                           "Image list reached the per-page limit (served or rendered HTML)",
                           EvidenceRole::measured, origin, EvidenceValue::boolean(capped)),
    };
}

// --- hreflang -------------------------------------------------------------------

std::vector<EvidenceItem>
hreflangSelfReferenceEvidence(const std::vector<HreflangAlternate>& alternates,
                              std::vector<std::string> pageURLs, EvidenceOrigin origin) {
    // One record per alternate, in page order and with the href as written, not resolved.
    // Duplicates are kept.
    std::vector<EvidenceRecord> records;
    records.reserve(alternates.size());
    for (const auto& alternate : alternates) {
        records.push_back({{"hreflang", EvidenceScalar::text(alternate.lang)},
                           {"href", EvidenceScalar::text(alternate.href)}});
    }
    return {
        EvidenceItem::make("hreflang_alternates", "hreflang alternates", EvidenceRole::observed,
                           origin, EvidenceValue::records(std::move(records))),
        EvidenceItem::make("page_urls", "This page's URLs", EvidenceRole::reference,
                           EvidenceOrigin::url, EvidenceValue::urlList(std::move(pageURLs))),
    };
}

// Tells whether at least one alternate leads back to this page. Hrefs are resolved against the
// final URL, so relative ones work too, and the result may equal either the requested or the final
// URL. The comparison is on whole strings. An href that doesn't resolve is passed over, and a
// final URL that doesn't parse gives false.
bool refersToItself(const PageSnapshot& page) {
    const auto base = URL::parse(page.finalURL);
    if (!base)
        return false;
    return std::any_of(page.hreflang.begin(), page.hreflang.end(), [&](const auto& alternate) {
        const auto resolved = SiteURL::resolve(alternate.href, *base);
        return resolved && (resolved->absoluteString() == page.url ||
                            resolved->absoluteString() == page.finalURL);
    });
}

// --- JSON-LD ------------------------------------------------------------------

// What a JSON-LD value lacks of "@context" and "@type" (or a typed
// "@graph"), each with the path of the value that lacks it. Only arrays
// nest, and they are walked with a stack of their own, so a hostile
// nesting depth costs memory, not the call stack.
std::vector<std::string> jsonLDMissingKeys(const Json& root) {
    std::vector<std::string> missing;
    // The root has an empty path, so its entries read "@context" rather than ".@context". Values
    // are held by pointer, so `root` must stay alive and unchanged during the walk.
    std::vector<std::pair<const Json*, std::string>> pending{{&root, std::string()}};
    while (!pending.empty()) {
        // The entry is moved out before the pop, since `pop_back` destroys the element.
        auto [value, path] = std::move(pending.back());
        pending.pop_back();
        // `lead` goes before a remark on the value itself, `prefix` before the name of a key in
        // it: "[1] (not an object)" but "[1].@type".
        const std::string lead = path.empty() ? std::string() : path + " ";
        const std::string prefix = path.empty() ? std::string() : path + ".";
        if (value->is_array()) {
            if (value->empty()) {
                missing.push_back(lead + "(empty array)");
                continue;
            }
            // Elements are pushed last to first because the stack hands back the newest entry
            // first; this way the missing keys come out in document order. For [{}, 5] the result
            // is "[0].@context", "[0].@type", "[1] (not an object)". The `i-- > 0` form lets an
            // unsigned index count down to 0 without wrapping.
            for (std::size_t i = value->size(); i-- > 0;)
                pending.emplace_back(&(*value)[i],
                                     path + "[" + integerText(static_cast<std::int64_t>(i)) + "]");
            continue;
        }
        if (!value->is_object()) {
            missing.push_back(lead + "(not an object)");
            continue;
        }
        if (!value->contains("@context"))
            missing.push_back(prefix + "@context");
        const auto graph = value->find("@graph");
        // With a `@graph` array the type is expected on the nodes, not on the object around them,
        // and the nodes need no `@context` of their own. A `@graph` that isn't an array is
        // ignored, and the object is then judged by its own `@type`.
        if (graph != value->end() && graph->is_array()) {
            if (graph->empty())
                missing.push_back(prefix + "@graph (empty)");
            for (std::size_t i = 0; i < graph->size(); ++i) {
                const Json& node = (*graph)[i];
                // The object test comes first, so a node that is a string, a number or an array is
                // listed as lacking its type. Nodes are not searched any deeper.
                if (!node.is_object() || !node.contains("@type"))
                    missing.push_back(prefix + "@graph[" +
                                      integerText(static_cast<std::int64_t>(i)) + "].@type");
            }
        } else if (!value->contains("@type")) {
            missing.push_back(prefix + "@type");
        }
    }
    return missing;
}

EvidenceItem jsonLDBlockItem(const std::string& block, EvidenceOrigin origin) {
    return EvidenceItem::make("json_ld_block", "JSON-LD block", EvidenceRole::observed, origin,
                              EvidenceValue::text(block));
}

std::vector<EvidenceItem> jsonLDParseErrorEvidence(const std::string& block, std::string message,
                                                   EvidenceOrigin origin) {
    return {
        jsonLDBlockItem(block, origin),
        EvidenceItem::make("parse_error", "JSON parser error", EvidenceRole::measured, origin,
                           EvidenceValue::text(std::move(message))),
    };
}

} // namespace

// Reports a missing h1 or several of them, never both, and then one finding per kind of level
// skip. Exactly one h1 adds nothing.
std::vector<Finding> PageAnalyzer::checkHeadings(const PageSnapshot& page) const {
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<Finding> findings;
    std::vector<std::string> h1Texts;
    for (const auto& heading : page.headings) {
        if (heading.level == 1)
            h1Texts.push_back(heading.text);
    }
    if (h1Texts.empty()) {
        findings.push_back(Finding::make(IssueCode::h1Missing, page.url, {}, "No <h1> heading."));
    } else if (h1Texts.size() > 1) {
        // Taken before `h1Texts` is moved into the evidence, because the sentence needs the number
        // as well.
        const auto count = static_cast<std::int64_t>(h1Texts.size());
        findings.push_back(Finding::make(
            IssueCode::h1Multiple, page.url, {}, integerText(count) + " <h1> headings.",
            std::nullopt, FindingEvidence{h1MultipleEvidence(std::move(h1Texts), origin)}));
    }
    for (const auto& skip : levelSkips(page.headings))
        findings.push_back(levelSkipFinding(skip, page, origin));
    return findings;
}

std::vector<Finding> PageAnalyzer::checkImageAlt(const PageSnapshot& page) const {
    // An empty alt is an alt: the hygiene checks judge those.
    std::vector<std::string> sources;
    for (const auto& image : page.images) {
        if (!image.alt)
            sources.push_back(image.src);
    }
    if (sources.empty())
        return {};
    const auto count = static_cast<std::int64_t>(sources.size());
    // The sentence is finished before `sources` is moved into the evidence below. It names a
    // limited number of examples, while the evidence carries the full list.
    std::string detail = integerText(count) + (count == 1 ? " image has" : " images have") +
                         " no alt attribute: " + exampleList(sources, configuration.maxExamples);
    return {Finding::make(IssueCode::imageAltMissing, page.url, {}, std::move(detail), std::nullopt,
                          FindingEvidence{imageAltEvidence(
                              std::move(sources), imageListCapped(page), htmlOrigin(page))})};
}

std::vector<Finding> PageAnalyzer::checkHreflang(const PageSnapshot& page) const {
    // A page without alternates leaves here, so neither the self-reference test nor the value
    // checks run for it.
    if (page.hreflang.empty())
        return {};
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<Finding> findings;
    for (const auto& alternate : page.hreflang) {
        if (HreflangValue::isWellFormed(alternate.lang))
            continue;
        // Without the value checks the syntax is not named as a problem.
        std::optional<std::vector<HreflangProblem>> problems;
        // An unset `problems` differs from an empty list: it passes on that the problems were not
        // examined.
        if (configuration.hreflangCluster)
            problems = std::vector{HreflangProblem::syntax};
        findings.push_back(
            Finding::make(IssueCode::hreflangInvalid, page.url, alternate.lang,
                          "\"" + alternate.lang + "\" is not a valid hreflang value.", std::nullopt,
                          FindingEvidence{hreflangProblemEvidence(alternate, origin, problems)}));
    }
    if (!refersToItself(page)) {
        // The final URL is added only if it differs, so a page that wasn't redirected lists its
        // URL once.
        std::vector<std::string> pageURLs{page.url};
        if (page.finalURL != page.url)
            pageURLs.push_back(page.finalURL);
        findings.push_back(
            Finding::make(IssueCode::hreflangMissingSelfReference, page.url, {},
                          integerText(static_cast<std::int64_t>(page.hreflang.size())) +
                              " hreflang alternates, none point to this page.",
                          std::nullopt,
                          FindingEvidence{hreflangSelfReferenceEvidence(
                              page.hreflang, std::move(pageURLs), origin)}));
    }
    auto valueFindings = checkHreflangValues(page, configuration);
    findings.insert(findings.end(), std::make_move_iterator(valueFindings.begin()),
                    std::make_move_iterator(valueFindings.end()));
    return findings;
}

std::vector<Finding> PageAnalyzer::checkJSONLD(const PageSnapshot& page) const {
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<Finding> findings;
    for (std::size_t i = 0; i < page.jsonLD.size(); ++i) {
        const std::string& block = page.jsonLD[i];
        // Blocks are numbered from 1 in both the text and the subject, so the first is "jsonld#1".
        // The number is the block's position on the page, so blocks without problems use one up
        // too.
        const std::string number = integerText(static_cast<std::int64_t>(i + 1));
        const std::string subject = "jsonld#" + number;
        auto parsed = parseUntrustedJSONExplained(block);
        if (!parsed.value) {
            findings.push_back(Finding::make(
                IssueCode::structuredDataInvalidJSON, page.url, subject,
                "JSON-LD block " + number + " does not parse as JSON.", std::nullopt,
                FindingEvidence{jsonLDParseErrorEvidence(block, std::move(parsed.error), origin)}));
            // There is no value to look into after a parse error, so a block yields at most one
            // finding: invalid or incomplete.
            continue;
        }
        auto missing = jsonLDMissingKeys(*parsed.value);
        if (missing.empty())
            continue;
        findings.push_back(Finding::make(
            IssueCode::structuredDataIncomplete, page.url, subject,
            "JSON-LD block " + number + " lacks @context or @type.", std::nullopt,
            FindingEvidence{
                {jsonLDBlockItem(block, origin),
                 EvidenceItem::make("missing_keys", "Missing", EvidenceRole::measured, origin,
                                    EvidenceValue::textList(std::move(missing)))}}));
    }
    return findings;
}

} // namespace vantorel
