/*
 * Compares a page as served with the same page after rendering and turns the differences into
 * findings. The served side is read from page.raw, the rendered side from the page's own fields.
 * checkJavaScriptRendering runs the checks in a fixed order; each returns at most one finding and
 * none depends on another's result. A check first decides whether there is a difference to report,
 * then gathers evidence items, and finally builds the detail text and the finding. Where a list or
 * the body may have been cut, a cap mark joins the evidence, so a reader knows the comparison may
 * rest on incomplete input.
 */
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>
#include <VantorelAnalysis/RenderedContent/JavaScriptRenderingChecks.h>
#include <VantorelAnalysis/RenderedContent/StructuredDataDiff.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/StandardOrder.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>
#include <VantorelCore/URL/URL.h>

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

using RawHTML = PageSnapshot::RawHTML;

// Characters a value keeps when a detail quotes it.
constexpr std::int64_t headlineLimit = 80; // titles and H1 texts
// Longer than headlineLimit because descriptions are usually longer than titles.
constexpr std::int64_t descriptionLimit = 100;
// Applies to each value on its own; quotedRobotsList sets no shorter limit on how many values are
// quoted.
constexpr std::int64_t robotsValueLimit = 60;

// One row of the table that appendCapMark searches by kind. The key and label are views, so they
// must refer to text that outlives every lookup, as the string literals in capMarks do.
struct CapMark {
    Truncation kind;
    std::string_view key;
    std::string_view label;
};

// The robots meta mark comes from the shared builder.
constexpr CapMark capMarks[] = {
    {Truncation::canonicals, "canonical_list_capped",
     "Canonical tags reached the per-page limit; later tags weren't read"},
    {Truncation::headings, "heading_list_capped",
     "Headings reached the per-page limit; later headings weren't read"},
    {Truncation::hreflang, "hreflang_list_capped",
     "hreflang annotations reached the per-page limit; later ones weren't read"},
    {Truncation::jsonLD, "json_ld_list_capped",
     "JSON-LD blocks reached the per-page limit; later blocks weren't read"},
    {Truncation::links, "link_list_capped",
     "Links reached the per-page limit; later links weren't read"},
    {Truncation::body, "body_truncated",
     "The body was larger than the crawl's byte limit; only its start was read"},
};

// Appends the cap mark of `kind` when the page's list of that kind was cut.
void appendCapMark(std::vector<EvidenceItem>& items, const PageSnapshot& page, Truncation kind) {
    // Has to be handled before the table lookup, because capMarks has no row for this kind.
    if (kind == Truncation::robotsMeta) {
        if (auto item = robotsMetaCappedItem(page, EvidenceOrigin::rawVsRendered))
            items.push_back(std::move(*item));
        return;
    }
    // An absent list of truncations means the same as a list without this kind: nothing was cut,
    // so no mark is added.
    if (!page.truncated || std::ranges::find(*page.truncated, kind) == page.truncated->end())
        return;
    // The result is used without a test for the end of the table, so every kind a check passes in,
    // other than robotsMeta, needs its row in capMarks first.
    const auto mark = std::ranges::find(capMarks, kind, &CapMark::kind);
    items.push_back(EvidenceItem::make(std::string(mark->key), std::string(mark->label),
                                       EvidenceRole::measured, EvidenceOrigin::rawVsRendered,
                                       EvidenceValue::boolean(true)));
}

// For values read directly from one version of the page. Counts, lengths and shares take the
// measured role instead, through countItem or a direct call to EvidenceItem::make.
EvidenceItem observed(std::string key, std::string label, EvidenceOrigin origin,
                      EvidenceValue value) {
    return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::observed, origin,
                              std::move(value));
}

// Leaves the third argument of Finding::make empty. The two findings that need a value there, the
// blank render in textChange and the redirect in scriptNavigation, call Finding::make themselves.
Finding comparisonFinding(IssueCode code, const PageSnapshot& page, std::string detail,
                          std::vector<EvidenceItem> items) {
    return Finding::make(code, page.url, "", std::move(detail), EvidenceSource::rawVsRendered,
                         FindingEvidence{std::move(items)});
}

// A setting the step compared with.
EvidenceItem threshold(std::string key, std::string label, EvidenceValue value,
                       std::optional<EvidenceUnit> unit = std::nullopt) {
    // The unit stays unset for shares, which are plain ratios; character and item limits pass
    // theirs.
    return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::threshold,
                              EvidenceOrigin::configuration, std::move(value), unit);
}

// Every value clipped and quoted, joined with ", ".
std::string quotedRobotsList(const std::vector<std::string>& values) {
    // Passing the list's own size as the count limit means no value is dropped; only long ones are
    // shortened.
    return Text::quotedList(values, static_cast<std::int64_t>(values.size()), robotsValueLimit);
}

// A render that failed; the page was judged on its served HTML instead.
std::optional<Finding> renderFailure(const PageSnapshot& page) {
    // Needs no served snapshot to compare with, which is why checkJavaScriptRendering can call it
    // before looking at page.raw.
    if (!page.renderError)
        return std::nullopt;
    // The source is the served HTML because the other findings for the page rest on it, while the
    // evidence item is marked as coming from rendering, where the error arose. The error text goes
    // in front unchanged, so it has to end with its own full stop for the detail to read as two
    // sentences.
    return Finding::make(
        IssueCode::jsRenderFailed, page.url, "",
        *page.renderError + " Findings for this page come from the HTML as served.",
        EvidenceSource::rawHTML,
        FindingEvidence{{observed("render_error", "Rendering error", EvidenceOrigin::renderedHTML,
                                  EvidenceValue::text(*page.renderError))}});
}

// The statements of `origin` that reach Googlebot or Bingbot, as records.
std::vector<EvidenceRecord> searchCrawlerRecords(const RobotsDirectives& directives,
                                                 RobotsDirectiveOrigin origin,
                                                 EvidenceOrigin recordOrigin, bool tagsRecorded) {
    std::vector<EvidenceRecord> records;
    // Keeps the order of the statements. One that names neither search crawler is left out, so the
    // evidence shows only what can bear on the verdict.
    for (const auto& statement : directives.statements) {
        if (statement.origin == origin && !statement.searchCrawlers().empty())
            records.push_back(evidenceRecord(statement, recordOrigin, tagsRecorded));
    }
    return records;
}

// A noindex for Googlebot or Bingbot that scripts remove or add.
std::optional<Finding> noindexChange(const PageSnapshot& page, const RawHTML& raw) {
    const RobotsDirectives served = page.servedRobotsDirectives();
    const RobotsDirectives rendered = page.robotsDirectives();
    const bool servedNoindex = served.isNoindex();
    const bool renderedNoindex = rendered.isNoindex();
    // Only the verdicts are compared, not the tags. A page that goes from "noindex" to "noindex,
    // nofollow" is noindex both times and gives no finding, although its tags changed.
    if (servedNoindex == renderedNoindex)
        return std::nullopt;

    std::vector<EvidenceItem> items{
        observed("raw_robots", "Robots meta tags in the served HTML (Googlebot, Bingbot)",
                 EvidenceOrigin::rawHTML,
                 EvidenceValue::records(searchCrawlerRecords(served, RobotsDirectiveOrigin::meta,
                                                             EvidenceOrigin::rawHTML,
                                                             servedRobotsMetaTagsRecorded(page)))),
        observed("rendered_robots", "Robots meta tags after rendering (Googlebot, Bingbot)",
                 EvidenceOrigin::renderedHTML,
                 EvidenceValue::records(searchCrawlerRecords(rendered, RobotsDirectiveOrigin::meta,
                                                             EvidenceOrigin::renderedHTML,
                                                             robotsMetaTagsRecorded(page)))),
    };
    // The detail for a removed noindex quotes header values too, so the evidence lists them here.
    // The detail for an added one quotes only the rendered meta tags.
    if (servedNoindex) {
        items.push_back(observed(
            "header_robots",
            "X-Robots-Tag headers (Googlebot, Bingbot; the same for both versions)",
            EvidenceOrigin::httpHeader,
            EvidenceValue::records(searchCrawlerRecords(rendered, RobotsDirectiveOrigin::header,
                                                        EvidenceOrigin::renderedHTML,
                                                        robotsMetaTagsRecorded(page)))));
    }
    // A cut list of robots meta tags can hide a directive from either verdict, so the mark goes
    // with both findings below.
    appendCapMark(items, page, Truncation::robotsMeta);

    if (servedNoindex) {
        // Works on a copy because raw is read-only here. Meta tag values come first and header
        // values after them, all of them quoted; the selection by crawler applies to the evidence
        // records only.
        std::vector<std::string> values = raw.robotsMeta;
        values.insert(values.end(), page.robotsHeaders.begin(), page.robotsHeaders.end());
        return comparisonFinding(IssueCode::jsNoindexRemovedByJavaScript, page,
                                 "The served HTML says noindex (" + quotedRobotsList(values) +
                                     "); after rendering it doesn't. Google may not render the "
                                     "page at all.",
                                 std::move(items));
    }
    return comparisonFinding(IssueCode::jsNoindexAddedByJavaScript, page,
                             "The served HTML allows indexing; after rendering the robots "
                             "directives say " +
                                 quotedRobotsList(page.robotsMeta) + ".",
                             std::move(items));
}

// The hrefs resolved against the final URL (as written when they don't
// resolve), each once, and a record per distinct one.
struct CanonicalList {
    // Runs parallel to records: entry i of both comes from the same href.
    std::vector<std::string> targets;
    std::vector<EvidenceRecord> records;
};

// Two spellings that resolve to the same URL count as one canonical, and the record keeps the
// spelling met first. For the hrefs "/b", "/b" and "/c" the list has two targets and two records.
CanonicalList canonicalList(const PageSnapshot& page, const std::vector<std::string>& hrefs) {
    CanonicalList list;
    std::unordered_set<std::string> seen;
    for (const auto& href : hrefs) {
        // Stays an optional beside the fallback in target, so that the record can show null for an
        // href that didn't resolve instead of repeating the href as if it had.
        const std::optional<std::string> resolved = page.absoluteURL(href);
        std::string target = resolved.value_or(href);
        // Duplicates are judged by the resolved target, not by the href as written.
        if (!seen.insert(target).second)
            continue;
        list.records.push_back(
            {{"href", EvidenceScalar::text(href)},
             {"target", resolved ? EvidenceScalar::text(*resolved) : EvidenceScalar::null()}});
        // Comes last because the move empties target.
        list.targets.push_back(std::move(target));
    }
    return list;
}

// Canonical tags that exist only after rendering, or that scripts change.
std::optional<Finding> canonicalChange(const PageSnapshot& page, const RawHTML& raw) {
    // Both versions are resolved against the same page, so a script that merely rewrites a
    // relative href as the matching absolute one causes no finding.
    CanonicalList served = canonicalList(page, raw.canonicalElementHrefs());
    CanonicalList rendered = canonicalList(page, page.canonicalElementHrefs());
    if (served.targets.empty() && rendered.targets.empty())
        return std::nullopt;
    // Sets make the comparison independent of tag order: A, B in the served HTML and B, A after
    // rendering are equal.
    const std::set<std::string> servedSet(served.targets.begin(), served.targets.end());
    const std::set<std::string> renderedSet(rendered.targets.begin(), rendered.targets.end());
    if (!served.targets.empty() && servedSet == renderedSet)
        return std::nullopt;

    // After the returns above, an empty served list implies a rendered one with entries, so false
    // means that rendering introduced the canonical. True covers a replaced, an extended and a
    // removed canonical alike.
    const bool changed = !served.targets.empty();
    std::vector<EvidenceItem> items;
    if (changed) {
        items.push_back(observed("raw_canonicals", "Canonical tags in the served HTML",
                                 EvidenceOrigin::rawHTML,
                                 EvidenceValue::records(std::move(served.records))));
    }
    // Stays in the evidence even when it has no records, since an empty list is what shows that a
    // script removed the tag. Only the records are moved out of the two lists; the targets are
    // still needed for the detail text below.
    items.push_back(observed("rendered_canonicals", "Canonical tags after rendering",
                             EvidenceOrigin::renderedHTML,
                             EvidenceValue::records(std::move(rendered.records))));
    appendCapMark(items, page, Truncation::canonicals);

    if (!changed) {
        return comparisonFinding(IssueCode::jsCanonicalRenderedOnly, page,
                                 "Rendered: " + joinedText(rendered.targets, ", ") +
                                     ". The served HTML has no canonical tag.",
                                 std::move(items));
    }
    // Can be empty only in the changed case, because the rendered-only case has already returned.
    const std::string renderedText = rendered.targets.empty()
                                         ? "no canonical (a script removed it)."
                                         : joinedText(rendered.targets, ", ") + ".";
    return comparisonFinding(IssueCode::jsCanonicalChanged, page,
                             "Served HTML: " + joinedText(served.targets, ", ") +
                                 ". Rendered: " + renderedText,
                             std::move(items));
}

// "empty" for a value that is present, "absent" otherwise.
EvidenceValue servedState(const std::optional<std::string>& value) {
    // Meaningful only for a value already found to be blank, as in both callers. A title of
    // nothing but spaces is therefore "empty", and "absent" is kept for a missing tag.
    return EvidenceValue::text(value ? "empty" : "absent");
}

// A title that exists only after rendering, or that scripts change.
std::optional<Finding> titleChange(const PageSnapshot& page, const RawHTML& raw) {
    // Collapsing whitespace first keeps a mere difference in spacing or line breaks from counting
    // as a change. The evidence items below still carry the titles as they were read.
    const std::string served = Text::collapseWhitespace(raw.title.value_or(""));
    const std::string rendered = Text::collapseWhitespace(page.title.value_or(""));
    // A blank rendered title ends the check even when the served one had text, so a title that
    // scripts remove gives no finding here.
    if (rendered.empty() || served == rendered)
        return std::nullopt;
    // Built on demand because the two findings place it differently: after the served title when
    // the title changed, first when it exists only after rendering.
    const auto renderedTitle = [&] {
        return observed("rendered_title", "Title after rendering", EvidenceOrigin::renderedHTML,
                        EvidenceValue::text(page.title.value_or("")));
    };
    if (!served.empty()) {
        return comparisonFinding(
            IssueCode::jsTitleChanged, page,
            "Served HTML: " + Text::quoted(served, headlineLimit) +
                ". Rendered: " + Text::quoted(rendered, headlineLimit) + ".",
            {observed("raw_title", "Title in the served HTML", EvidenceOrigin::rawHTML,
                      EvidenceValue::text(raw.title.value_or(""))),
             renderedTitle()});
    }
    return comparisonFinding(
        IssueCode::jsTitleRenderedOnly, page,
        "Rendered title: " + Text::quoted(rendered, headlineLimit) + ". The served HTML has " +
            (raw.title ? "an empty <title>" : "no <title>") + ".",
        {renderedTitle(), observed("raw_title_state", "Title in the served HTML (absent or empty)",
                                   EvidenceOrigin::rawHTML, servedState(raw.title))});
}

// The pointer refers into the given vector, so it is valid only while that vector lives and stays
// unchanged. It is null when no level 1 heading has text; an H1 holding only whitespace, or for
// example only an image without text, is passed over in favour of a later one.
const PageSnapshot::Heading* firstH1WithText(const std::vector<PageSnapshot::Heading>& headings) {
    const auto found = std::ranges::find_if(headings, [](const PageSnapshot::Heading& heading) {
        return heading.level == 1 && !Text::collapseWhitespace(heading.text).empty();
    });
    return found == headings.end() ? nullptr : &*found;
}

// An H1 with text that exists only after rendering.
std::optional<Finding> h1RenderedOnly(const PageSnapshot& page, const RawHTML& raw) {
    // Any served H1 with text settles the matter, even if scripts replace its wording.
    if (firstH1WithText(raw.headings))
        return std::nullopt;
    const PageSnapshot::Heading* rendered = firstH1WithText(page.headings);
    if (!rendered)
        return std::nullopt;
    std::vector<EvidenceItem> items{observed("rendered_h1", "First H1 with text after rendering",
                                             EvidenceOrigin::renderedHTML,
                                             EvidenceValue::text(rendered->text))};
    // Matters because a served H1 beyond the per-page limit would not be in the list, and would
    // look as if rendering had added it.
    appendCapMark(items, page, Truncation::headings);
    return comparisonFinding(
        IssueCode::jsH1RenderedOnly, page,
        "Rendered H1: " + Text::quoted(Text::collapseWhitespace(rendered->text), headlineLimit) +
            ". The served HTML has no H1 with text.",
        std::move(items));
}

// A meta description that exists only after rendering; one that scripts
// change or remove is not reported.
std::optional<Finding> descriptionRenderedOnly(const PageSnapshot& page, const RawHTML& raw) {
    const std::string rendered = Text::collapseWhitespace(page.metaDescription.value_or(""));
    // Past this line page.metaDescription is known to hold a value, because an absent one would
    // have left rendered empty. The dereference in the evidence below relies on that.
    if (!Text::collapseWhitespace(raw.metaDescription.value_or("")).empty() || rendered.empty())
        return std::nullopt;
    return comparisonFinding(
        IssueCode::jsDescriptionRenderedOnly, page,
        "Rendered: " + Text::quoted(rendered, descriptionLimit) + ". The served HTML has none.",
        {observed("rendered_meta_description", "Meta description after rendering",
                  EvidenceOrigin::renderedHTML, EvidenceValue::text(*page.metaDescription)),
         observed("raw_meta_description_state",
                  "Meta description in the served HTML (absent or empty)", EvidenceOrigin::rawHTML,
                  servedState(raw.metaDescription))});
}

// The distinct alternates of one version by key (lang lower-cased, a blank,
// the href), each with the first alternate that has it.
using AlternateKeys = std::unordered_map<std::string, const HreflangAlternate*>;

// For lang "EN-us" and href "/us" the key is "en-us /us". The href is compared as written, without
// the resolving that canonicalList does, so "/us" and its absolute form are two alternates. The
// map stores pointers into the given vector, which must outlive it and not be changed meanwhile.
AlternateKeys alternateKeys(const std::vector<HreflangAlternate>& alternates) {
    AlternateKeys keys;
    for (const auto& alternate : alternates)
        keys.try_emplace(Text::lowercased(alternate.lang) + " " + alternate.href, &alternate);
    return keys;
}

// Records of the keys of `from` that `other` lacks, in the standard order of the keys.
std::vector<EvidenceRecord> alternatesMissingFrom(const AlternateKeys& from,
                                                  const AlternateKeys& other) {
    // Collected and sorted because an unordered map has no dependable order; without this, the
    // same page could list its alternates differently from one run to the next.
    std::vector<std::string> keys;
    for (const auto& entry : from) {
        if (!other.contains(entry.first))
            keys.push_back(entry.first);
    }
    std::ranges::sort(keys); // byte order first, so equal standard keys keep one order
    Text::sortInStandardOrder(keys);
    std::vector<EvidenceRecord> records;
    records.reserve(keys.size());
    for (const auto& key : keys) {
        // The keys were taken from this very map, so the lookup always succeeds. The record shows
        // lang and href as the page wrote them, not the lower-cased key.
        const HreflangAlternate& alternate = *from.at(key);
        records.push_back({{"lang", EvidenceScalar::text(alternate.lang)},
                           {"href", EvidenceScalar::text(alternate.href)}});
    }
    return records;
}

// Casts from the container's unsigned size to the signed integer that evidence values hold.
EvidenceItem countItem(std::string key, std::string label, EvidenceOrigin origin,
                       std::size_t count) {
    return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::measured, origin,
                              EvidenceValue::integer(static_cast<std::int64_t>(count)),
                              EvidenceUnit::items);
}

// hreflang alternates that scripts add or remove.
std::optional<Finding> hreflangChange(const PageSnapshot& page, const RawHTML& raw) {
    // Both maps point into the page's own lists, which the caller keeps alive throughout the
    // check. Their sizes count distinct alternates, so repeated tags don't raise the numbers
    // reported below.
    const AlternateKeys served = alternateKeys(raw.hreflang);
    const AlternateKeys rendered = alternateKeys(page.hreflang);
    // Calling the same helper with its arguments swapped gives both directions. An alternate whose
    // href changes counts on both sides: with served "en /a", "de /b" and rendered "en /a", "de
    // /c", the detail reports 2 and 2 alternates, 1 added and 1 removed.
    std::vector<EvidenceRecord> added = alternatesMissingFrom(rendered, served);
    std::vector<EvidenceRecord> removed = alternatesMissingFrom(served, rendered);
    if (added.empty() && removed.empty())
        return std::nullopt;

    // Must be built before the two lists are moved into the evidence, since it reads their sizes.
    // When nothing was served, nothing can have been removed, so the short wording loses no
    // information.
    const std::string detail =
        served.empty()
            ? Text::integerText(std::int64_t(rendered.size())) +
                  " hreflang alternates exist only after rendering."
            : "Served HTML has " + Text::integerText(std::int64_t(served.size())) +
                  " hreflang alternates, rendered has " +
                  Text::integerText(std::int64_t(rendered.size())) + " (" +
                  Text::integerText(std::int64_t(added.size())) + " added, " +
                  Text::integerText(std::int64_t(removed.size())) + " removed by scripts).";
    std::vector<EvidenceItem> items{
        observed("added_alternates", "Alternates scripts added", EvidenceOrigin::renderedHTML,
                 EvidenceValue::records(std::move(added))),
        observed("removed_alternates", "Alternates scripts removed", EvidenceOrigin::rawHTML,
                 EvidenceValue::records(std::move(removed))),
        countItem("raw_count", "Distinct alternates in the served HTML", EvidenceOrigin::rawHTML,
                  served.size()),
        countItem("rendered_count", "Distinct alternates after rendering",
                  EvidenceOrigin::renderedHTML, rendered.size()),
    };
    appendCapMark(items, page, Truncation::hreflang);
    return comparisonFinding(IssueCode::jsHreflangChanged, page, detail, std::move(items));
}

// Null tells a value that one version lacks from one that is present but empty.
EvidenceScalar optionalText(const std::optional<std::string>& text) {
    return text ? EvidenceScalar::text(*text) : EvidenceScalar::null();
}

// JSON-LD that exists only after rendering, or that scripts change.
std::optional<Finding> structuredDataChange(const PageSnapshot& page, const RawHTML& raw,
                                            const AnalyzerConfiguration& configuration) {
    // Without served blocks there is nothing to compare, so the rendered blocks are listed as a
    // whole. The opposite case, served blocks that are gone after rendering, has no branch of its
    // own and goes through the diff below.
    if (raw.jsonLD.empty()) {
        if (page.jsonLD.empty())
            return std::nullopt;
        const auto count = static_cast<std::int64_t>(page.jsonLD.size());
        std::vector<EvidenceItem> items{
            observed("rendered_json_ld_blocks", "JSON-LD blocks after rendering",
                     EvidenceOrigin::renderedHTML, EvidenceValue::textList(page.jsonLD)),
            countItem("rendered_json_ld_count", "Number of JSON-LD blocks after rendering",
                      EvidenceOrigin::renderedHTML, page.jsonLD.size()),
        };
        appendCapMark(items, page, Truncation::jsonLD);
        return comparisonFinding(
            IssueCode::jsStructuredDataRenderedOnly, page,
            Text::integerText(count) + " JSON-LD " +
                std::string(Text::pluralized(count, "block exists", "blocks exist")) +
                " only after rendering.",
            std::move(items));
    }

    // Differences decide, not the number of blocks: if the diff finds none, there is no finding.
    const auto differences = StructuredDataDiff::differences(raw.jsonLD, page.jsonLD);
    if (differences.empty())
        return std::nullopt;
    // At least one difference is named, whatever maxExamples says.
    const std::size_t named = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max<std::int64_t>(configuration.maxExamples, 1)), 1,
        differences.size());
    // With 5 differences, a maxExamples of 3 names three, 0 or a negative setting names one, and 9
    // names all five. Raising the setting to at least 1 while it is still signed matters, because
    // a negative number cast to an unsigned type would become a huge one.
    std::vector<std::string> summaries;
    for (std::size_t i = 0; i < named; ++i)
        summaries.push_back(differences[i].summary());

    // The item keeps no more records than this anyway; its length tells the rest.
    const std::size_t kept = std::min<std::size_t>(differences.size(), EvidenceItem::maxListItems);
    std::vector<EvidenceRecord> records;
    records.reserve(kept);
    // Unlike the summaries, the records don't depend on maxExamples, so the evidence can show more
    // differences than the detail names.
    for (std::size_t i = 0; i < kept; ++i) {
        records.push_back({{"path", EvidenceScalar::text(differences[i].path)},
                           {"raw_value", optionalText(differences[i].raw)},
                           {"rendered_value", optionalText(differences[i].rendered)}});
    }
    std::vector<EvidenceItem> items{
        EvidenceItem::make("differences",
                           "Values that differ after rendering (path, served, rendered)",
                           EvidenceRole::measured, EvidenceOrigin::rawVsRendered,
                           EvidenceValue::records(std::move(records)), std::nullopt,
                           {.length = static_cast<std::int64_t>(differences.size())}),
        countItem("difference_count", "Differing values", EvidenceOrigin::rawVsRendered,
                  differences.size()),
    };
    appendCapMark(items, page, Truncation::jsonLD);
    return comparisonFinding(IssueCode::jsStructuredDataChanged, page,
                             "Differs after rendering: " + joinedText(summaries, "; ") + ".",
                             std::move(items));
}

// A rendered page without visible text, or one whose served HTML holds little
// of its rendered text.
std::optional<Finding> textChange(const PageSnapshot& page, const RawHTML& raw,
                                  const AnalyzerConfiguration& configuration) {
    const std::int64_t served = raw.textLength;
    // An absent length is treated as zero and so falls into the branch for a page without visible
    // text.
    const std::int64_t rendered = page.textLength.value_or(0);
    const auto length = [](std::string key, std::string label, EvidenceOrigin origin,
                           std::int64_t value) {
        return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::measured, origin,
                                  EvidenceValue::integer(value), EvidenceUnit::characters);
    };
    // These two are functions rather than finished items because both findings below use them, in
    // opposite order.
    const auto servedLength = [&] {
        return length("raw_text_length", "Visible text in the served HTML", EvidenceOrigin::rawHTML,
                      served);
    };
    const auto renderedLength = [&] {
        return length("rendered_text_length", "Visible text after rendering",
                      EvidenceOrigin::renderedHTML, rendered);
    };
    // Comes before the minimum-length test, which would otherwise drop a blank page without a word
    // whenever the minimum is above zero. It also guarantees that the share below never divides by
    // zero.
    if (rendered == 0) {
        std::string detail = "Rendering produced a page without visible text";
        if (served > 0)
            detail +=
                "; the served HTML has " + Text::countedText(served, "character", "characters");
        // Shares its issue code with renderFailure; the value "empty" in the third argument tells
        // the two apart.
        return Finding::make(IssueCode::jsRenderFailed, page.url, "empty", detail + ".",
                             EvidenceSource::renderedHTML,
                             FindingEvidence{{renderedLength(), servedLength()}});
    }
    // On a page with very little rendered text, a few characters would swing the share widely, so
    // such pages aren't compared.
    if (rendered < configuration.minRenderedTextForComparison)
        return std::nullopt;
    // Either condition is enough. Suppose the app shell limit is 50, the share threshold 0.5 and
    // the rendered text 1000 characters: 400 served are reported because 400 is below 500, and 600
    // are not. With 80 rendered characters, 45 served are above the share but still count as an
    // app shell, provided the minimum lets the page through.
    const bool appShell = served <= configuration.appShellMaxText;
    const bool belowShare = static_cast<double>(served) <
                            configuration.rawTextShareThreshold * static_cast<double>(rendered);
    if (!appShell && !belowShare)
        return std::nullopt;

    // The three settings are stored beside the measured lengths so that the finding can be checked
    // from its evidence alone, even after the configuration has changed.
    std::vector<EvidenceItem> items{
        servedLength(),
        renderedLength(),
        EvidenceItem::make(
            "share", "Share of the rendered text in the served HTML", EvidenceRole::measured,
            EvidenceOrigin::rawVsRendered,
            EvidenceValue::number(static_cast<double>(served) / static_cast<double>(rendered))),
        threshold("raw_text_share_threshold", "Reported below this share",
                  EvidenceValue::number(configuration.rawTextShareThreshold)),
        threshold("app_shell_max_text", "Reported as an app shell at or below",
                  EvidenceValue::integer(configuration.appShellMaxText), EvidenceUnit::characters),
        threshold("min_rendered_text_for_comparison", "Compared only from this much rendered text",
                  EvidenceValue::integer(configuration.minRenderedTextForComparison),
                  EvidenceUnit::characters),
    };
    // A body that was cut makes the served text look shorter than it is and can lower the share.
    appendCapMark(items, page, Truncation::body);
    std::string detail =
        "The served HTML has " + Text::countedText(served, "character", "characters") +
        " of visible text, the rendered page " + Text::integerText(rendered) + " (" +
        Text::integerText(Text::roundedPercentage(served, rendered)) + "%).";
    if (appShell)
        detail += " The served HTML is an almost empty app shell.";
    return comparisonFinding(IssueCode::jsContentDependsOnJavaScript, page, std::move(detail),
                             std::move(items));
}

// The host lower-cased without one leading "www."; nothing without a host.
std::optional<std::string> hostKey(std::string_view text) {
    // Gives nothing for text that doesn't parse as a URL, so callers have to handle the absent
    // case.
    const auto url = URL::parse(text);
    if (!url)
        return std::nullopt;
    const auto host = url->decodedHost();
    if (!host || host->empty())
        return std::nullopt;
    std::string key = Text::lowercased(*host);
    if (key.starts_with("www."))
        key.erase(0, 4);
    return key;
}

// Internal links that exist only after rendering.
std::optional<Finding> renderedOnlyLinks(const PageSnapshot& page,
                                         const AnalyzerConfiguration& configuration) {
    // Taken from the final URL rather than the requested one, so after a redirect to another host
    // the links are judged against the host that answered.
    const auto pageHost = hostKey(page.finalURL);
    if (!pageHost)
        return std::nullopt;
    // Holds views of the hrefs in page.links instead of copies, which works because the page isn't
    // modified while the loop runs.
    std::unordered_set<std::string_view> met;
    std::int64_t internal = 0;
    std::vector<std::string> renderedOnly;
    for (const auto& link : page.links) {
        // An href counts once, and its first occurrence decides the source. The href is remembered
        // before the host is looked at, so repeats of external links are skipped without being
        // parsed again.
        if (link.isEmailProtectionLink() || !met.insert(link.href).second)
            continue;
        // pageHost has a value here, so a link without a usable host never equals it and is
        // dropped. Links found only in the served HTML are left out too, which makes internal a
        // count of the links present after rendering.
        if (hostKey(link.href) != pageHost || link.source == LinkSource::raw)
            continue;
        ++internal;
        if (link.source == LinkSource::rendered)
            renderedOnly.push_back(link.href);
    }
    const auto count = static_cast<std::int64_t>(renderedOnly.size());
    // Both limits must be met: the count may equal its minimum, but the share has to be exceeded.
    // With a minimum of 5 and a share of 0.25, 10 of 40 links give no finding because 10 is not
    // above 10, while 11 of 40 do.
    if (count < configuration.minRenderedOnlyLinks ||
        !(static_cast<double>(count) >
          static_cast<double>(internal) * configuration.renderedOnlyLinkShareThreshold))
        return std::nullopt;

    // The lower bound is 0 here, unlike in structuredDataChange, so a maxExamples of 0 names no
    // link and the detail shows only the counts and the ellipsis.
    const std::size_t named =
        static_cast<std::size_t>(std::clamp<std::int64_t>(configuration.maxExamples, 0, count));
    // Copies the named links, and has to do so before renderedOnly is moved into the evidence,
    // which receives the whole list.
    std::string detail =
        Text::integerText(count) + " of " + Text::integerText(internal) +
        " internal links exist only after rendering: " +
        joinedText(std::vector<std::string>(renderedOnly.begin(), renderedOnly.begin() + named),
                   ", ");
    // Compares with the setting itself: the ellipsis appears exactly when some links were left
    // unnamed.
    if (count > configuration.maxExamples)
        detail += ", \u2026";
    std::vector<EvidenceItem> items{
        observed("rendered_only_links", "Internal links only after rendering",
                 EvidenceOrigin::renderedHTML, EvidenceValue::urlList(std::move(renderedOnly))),
        EvidenceItem::make("internal_links", "Internal links after rendering",
                           EvidenceRole::measured, EvidenceOrigin::renderedHTML,
                           EvidenceValue::integer(internal), EvidenceUnit::items),
        threshold("min_rendered_only_links", "Reported from this many rendered-only links",
                  EvidenceValue::integer(configuration.minRenderedOnlyLinks), EvidenceUnit::items),
        threshold("rendered_only_link_share_threshold",
                  "Reported above this share of internal links",
                  EvidenceValue::number(configuration.renderedOnlyLinkShareThreshold)),
    };
    // Where the link list was cut, both the count and the total it is measured against may be too
    // low.
    appendCapMark(items, page, Truncation::links);
    return comparisonFinding(IssueCode::jsLinksRenderedOnly, page, std::move(detail),
                             std::move(items));
}

// An exact string comparison; a refresh without a target never matches.
bool isRefreshTarget(const std::string& url, const std::optional<MetaRefresh>& refresh) {
    return refresh && refresh->target && *refresh->target == url;
}

// A script that navigates the page elsewhere; a meta refresh of either version
// explains the navigation, so it is not a script's doing.
std::optional<Finding> scriptNavigation(const PageSnapshot& page, const RawHTML& raw) {
    // The served refresh is checked as well as the rendered one, because scripts may have removed
    // or changed the tag by the time the rendered page was read. URLs are compared as strings, so
    // any difference from the final URL, even a fragment, passes the first test.
    if (!page.renderedURL || *page.renderedURL == page.finalURL ||
        isRefreshTarget(*page.renderedURL, page.metaRefresh) ||
        isRefreshTarget(*page.renderedURL, raw.metaRefresh))
        return std::nullopt;
    const std::string& target = *page.renderedURL;
    // Carries the target in the third argument, so the destination is part of the finding itself
    // and not only of its text. The origin of the final URL depends on whether redirects led to
    // it.
    return Finding::make(
        IssueCode::jsRedirect, page.url, target,
        "After rendering, the page tried to go to " + target + ".", EvidenceSource::rawVsRendered,
        FindingEvidence{{observed("rendered_url", "Where scripts navigated",
                                  EvidenceOrigin::renderedHTML, EvidenceValue::url(target)),
                         observed("final_url", "URL of the final response",
                                  page.redirects.empty() ? EvidenceOrigin::httpResponse
                                                         : EvidenceOrigin::redirectChain,
                                  EvidenceValue::url(page.finalURL))}});
}

// Lets the checks return an optional and keeps the test for an empty one in a single place.
void append(std::vector<Finding>& findings, std::optional<Finding> finding) {
    if (finding)
        findings.push_back(std::move(*finding));
}

} // namespace

// The order of the calls is the order of the findings in the result, so moving a call changes what
// callers receive even though the checks don't depend on each other.
std::vector<Finding> checkJavaScriptRendering(const PageSnapshot& page,
                                              const AnalyzerConfiguration& configuration) {
    std::vector<Finding> findings;
    append(findings, renderFailure(page));
    // Without a served snapshot there is nothing to compare, so the result holds the render
    // failure at most.
    if (!page.raw)
        return findings;
    // A reference into the page, not a copy; the page must stay alive and unchanged until the last
    // check has returned.
    const RawHTML& raw = *page.raw;
    append(findings, noindexChange(page, raw));
    append(findings, canonicalChange(page, raw));
    append(findings, titleChange(page, raw));
    append(findings, h1RenderedOnly(page, raw));
    append(findings, descriptionRenderedOnly(page, raw));
    append(findings, hreflangChange(page, raw));
    append(findings, structuredDataChange(page, raw, configuration));
    append(findings, textChange(page, raw, configuration));
    // Takes no raw argument because each link carries its own source, which already says in which
    // version it was found.
    append(findings, renderedOnlyLinks(page, configuration));
    append(findings, scriptNavigation(page, raw));
    return findings;
}

} // namespace vantorel
