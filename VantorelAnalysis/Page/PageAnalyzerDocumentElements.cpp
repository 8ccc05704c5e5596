/*
 * Checks what an HTML document declares about itself: headings without content, the language, the
 * viewport, and titles or descriptions that occur more than once. Both public checks return
 * nothing without page.documentFacts, and the helpers dereference it untested, so that test has to
 * come first. The language path ends in at most one finding: missing, invalid or, for a valid tag,
 * in conflict with the page's own hreflang. The check for repeats weighs the analysed facts
 * against those of the served HTML, so a repeat that only one version shows is reported along with
 * where it was seen.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/PageFacts/LanguageTag.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>

namespace vantorel {

namespace {

using Text::integerText;

// Values quoted in these details are cut to 80 characters.
std::string shortened(std::string_view value) {
    // Applied to details and to the subject of an invalid language; the evidence items carry the
    // language value uncut.
    return Text::cutWithinLimit(value, 80);
}

std::optional<Finding> hreflangLangMismatchFinding(const PageSnapshot& page,
                                                   const std::string& lang, EvidenceOrigin origin) {
    const auto primary = LanguageTag::primaryLanguage(lang);
    // Both sides are needed for a comparison: a primary language from the html element and at
    // least one hreflang annotation.
    if (!primary || page.hreflang.empty())
        return std::nullopt;
    // The final address is the base for relative links, because that is where the document was
    // actually loaded from after any redirects.
    const auto base = URL::parse(page.finalURL);
    if (!base)
        return std::nullopt;
    // Holds pointers into page.hreflang, which must stay unchanged while they are in use.
    std::vector<const HreflangAlternate*> selfAlternates;
    for (const auto& alternate : page.hreflang) {
        const auto resolved = SiteURL::resolve(alternate.href, *base);
        // After a redirect a page may name itself by the requested or by the final address, so
        // either counts as a link to itself. An href that does not resolve is passed over.
        if (resolved &&
            (resolved->absoluteString() == page.url || resolved->absoluteString() == page.finalURL))
            selfAlternates.push_back(&alternate);
    }
    bool anyPrimary = false;
    for (const HreflangAlternate* alternate : selfAlternates) {
        if (const auto selfPrimary = LanguageTag::primaryLanguage(alternate->lang)) {
            // One match clears the page, even if other values differ. With lang "en-US", a self
            // reference "en-GB" agrees, since both have the primary language en; "de" alone does
            // not.
            if (*selfPrimary == *primary)
                return std::nullopt;
            anyPrimary = true;
        }
    }
    // No self reference with a readable primary language means there is nothing that could
    // contradict the html element.
    if (!anyPrimary)
        return std::nullopt;

    std::vector<std::string> selfValues;
    std::vector<std::string> quotedValues;
    for (const HreflangAlternate* alternate : selfAlternates) {
        // This value marks the fallback page for readers no other version fits and names no
        // language, so quoting it as a conflict would mislead. The comparison ignores case.
        if (Text::asciiLowercased(alternate->lang) == "x-default")
            continue;
        selfValues.push_back(alternate->lang);
        quotedValues.push_back("\"" + alternate->lang + "\"");
    }
    // The evidence shows the attribute as it was stored, before trimming. value_or returns a
    // temporary, which lives on because it is bound to a const reference.
    const std::string& htmlLang = page.documentFacts->htmlLang.value_or(lang);
    return Finding::make(
        IssueCode::hreflangLangMismatch, page.url, {},
        "hreflang for this page: " + joinedText(quotedValues, ", ") + "; <html lang=\"" +
            shortened(lang) + "\">.",
        std::nullopt,
        FindingEvidence{{
            EvidenceItem::make("html_lang", "<html lang>", EvidenceRole::observed, origin,
                               EvidenceValue::text(htmlLang)),
            EvidenceItem::make("self_hreflang_values", "hreflang values for this page",
                               EvidenceRole::observed, origin,
                               EvidenceValue::textList(std::move(selfValues))),
            EvidenceItem::make("html_primary_language", "Primary language of <html lang>",
                               EvidenceRole::measured, origin, EvidenceValue::text(*primary)),
        }});
}

std::optional<Finding> languageFinding(const PageSnapshot& page, EvidenceOrigin origin) {
    // Relies on the caller having checked that documentFacts is set.
    const DocumentFacts& facts = *page.documentFacts;
    if (const auto lang = facts.trimmedHTMLLang()) {
        // A valid tag can still disagree with hreflang, so that comparison has the last word; its
        // empty result means the language is in order.
        if (LanguageTag::isValid(*lang))
            return hreflangLangMismatchFinding(page, *lang, origin);
        std::string detail = "lang=\"" + shortened(*lang) + "\" is not a BCP 47 language tag.";
        // The underscore form is common in locale names. "en_US" gets the hint "en-US"; the hint
        // swaps the separators and leaves the rest of the value as it is.
        if (lang->find('_') != std::string::npos) {
            std::string hyphenated = *lang;
            std::replace(hyphenated.begin(), hyphenated.end(), '_', '-');
            detail += " BCP 47 separates parts with hyphens: " + shortened(hyphenated) + ".";
        }
        return Finding::make(
            IssueCode::htmlLangInvalid, page.url, shortened(*lang), std::move(detail), std::nullopt,
            FindingEvidence{{EvidenceItem::make("html_lang", "<html lang>", EvidenceRole::observed,
                                                origin, EvidenceValue::text(*facts.htmlLang))}});
    }
    // Reached when trimming leaves no language. A stored value then means the attribute is there
    // but blank, while no value means it was not written at all.
    std::string detail = facts.htmlLang
                             ? "The <html> element's lang attribute is empty (language unknown)."
                             : "The <html> element has no lang attribute.";
    std::string subject;
    // hreflang on a page without a language is pointed out in the text and also through the
    // subject, which otherwise stays empty. Three annotations read "The page declares 3 hreflang
    // annotations."
    if (const auto count = static_cast<std::int64_t>(page.hreflang.size()); count >= 1) {
        detail += " The page declares " + integerText(count) + " hreflang annotation" +
                  std::string(Text::pluralized(count, "", "s")) + ".";
        subject = "hreflang";
    }
    return Finding::make(IssueCode::htmlLangMissing, page.url, std::move(subject),
                         std::move(detail));
}

// The two elements whose repeats are reported, in the words of their findings.
struct RepeatedElement {
    IssueCode code;
    // Pointers to members, so that one function can read titles or descriptions, and from the
    // analysed or the served facts alike. The count can be larger than the number of stored
    // values.
    std::int64_t DocumentFacts::*count;
    std::vector<std::string> DocumentFacts::*values;
    const char* element;   // as the detail names it
    // "title" yields the keys "titles", "title_count" and "raw_title_count".
    const char* keyStem;   // evidence keys begin with it
    const char* labelStem; // evidence labels begin with it
};

constexpr RepeatedElement titleElement{IssueCode::titleMultiple,
                                       &DocumentFacts::titleCount,
                                       &DocumentFacts::titles,
                                       "<title>",
                                       "title",
                                       "<title>"};
constexpr RepeatedElement descriptionElement{IssueCode::descriptionMultiple,
                                             &DocumentFacts::metaDescriptionCount,
                                             &DocumentFacts::metaDescriptions,
                                             "<meta name=\"description\">",
                                             "meta_description",
                                             "Meta description"};

std::string valueSummary(const RepeatedElement& kind, const DocumentFacts& facts) {
    // Parsed as facts.*(kind.values), since the dot binds tighter than the member pointer
    // operator.
    const auto& values = facts.*kind.values;
    std::vector<std::string> quotedValues;
    quotedValues.reserve(values.size());
    for (const auto& value : values)
        quotedValues.push_back(Text::quoted(value, 80));
    std::string summary = joinedText(quotedValues, ", ");
    // The ellipsis shows that elements were left out: with 10 titles and 8 stored values, the list
    // ends in ", …".
    if (static_cast<std::int64_t>(values.size()) < facts.*kind.count)
        summary += ", \u2026";
    return summary;
}

std::optional<Finding> multipleElementFinding(const RepeatedElement& kind,
                                              const DocumentFacts& facts, EvidenceOrigin origin,
                                              const DocumentFacts* servedFacts,
                                              const PageSnapshot& page) {
    const std::int64_t analysed = facts.*kind.count;
    const bool hasServed = servedFacts != nullptr;
    // Zero can mean no such element or no served facts at all, which is why hasServed is tested
    // alongside it below.
    const std::int64_t served = hasServed ? servedFacts->*kind.count : 0;
    const std::string element = kind.element;

    std::string detail;
    // These defaults fit a page without separate served facts: there the analysed count doubles as
    // the raw count, under the same origin.
    EvidenceSource source = EvidenceSource::rawHTML;
    const std::vector<std::string>* values = nullptr;
    EvidenceOrigin valuesOrigin = origin;
    std::int64_t rawCount = analysed;
    EvidenceOrigin rawCountOrigin = origin;
    // The analysed page is looked at first. If it repeats the element, its values are quoted, and
    // the served count only adds a remark.
    if (analysed >= 2) {
        detail =
            integerText(analysed) + " " + element + " elements: " + valueSummary(kind, facts) + ".";
        // With 3 analysed and 2 served, "The served HTML has 2." is added. With 2 analysed and 1
        // served, the repeat is put down to JavaScript. Equal counts add nothing.
        if (hasServed && served > 1 && served != analysed)
            detail += " The served HTML has " + integerText(served) + ".";
        else if (hasServed && served <= 1)
            detail +=
                " Only after JavaScript runs; the served HTML has " + integerText(served) + ".";
        // Rendered HTML is named as the source only if the repeat is absent from the served HTML.
        if (hasServed && served <= 1)
            source = EvidenceSource::renderedHTML;
        values = &(facts.*kind.values);
        if (hasServed) {
            rawCount = served;
            rawCountOrigin = EvidenceOrigin::rawHTML;
        }
    } else if (hasServed && served >= 2) {
        // Only the served HTML repeats the element; crawlers that read it see every copy.
        detail = "The served HTML has " + integerText(served) + " " + element +
                 " elements: " + valueSummary(kind, *servedFacts) +
                 ". After JavaScript runs there " +
                 (analysed == 1 ? std::string("is 1") : "are " + integerText(analysed)) +
                 "; crawlers that don't run JavaScript see all of them.";
        // The finding rests on the difference between the two versions, so the source names both.
        // The values and their origin must then come from the served facts, because those are what
        // the detail quotes.
        source = EvidenceSource::rawVsRendered;
        values = &(servedFacts->*kind.values);
        valuesOrigin = EvidenceOrigin::rawHTML;
        rawCount = served;
        rawCountOrigin = EvidenceOrigin::rawHTML;
    } else {
        // Neither version has two or more, so there is no repeat to report.
        return std::nullopt;
    }

    const std::string key = kind.keyStem;
    const std::string label = kind.labelStem;
    // The same three items appear in either case, each with its own origin, so the analysed and
    // the served count can be compared directly.
    return Finding::make(
        kind.code, page.url, {}, std::move(detail), source,
        FindingEvidence{{
            EvidenceItem::make(key + "s", label + " values (first 8, up to 300 characters each)",
                               EvidenceRole::observed, valuesOrigin,
                               EvidenceValue::textList(*values)),
            EvidenceItem::make(key + "_count", label + " elements", EvidenceRole::measured, origin,
                               EvidenceValue::integer(analysed), EvidenceUnit::items),
            EvidenceItem::make("raw_" + key + "_count", label + " elements in the served HTML",
                               EvidenceRole::measured, rawCountOrigin,
                               EvidenceValue::integer(rawCount), EvidenceUnit::items),
        }});
}

} // namespace

std::vector<Finding> PageAnalyzer::checkDocumentElements(const PageSnapshot& page) const {
    // The facts may not have been recorded; nothing is reported then, rather than each element
    // being called missing.
    if (!page.documentFacts)
        return {};
    const DocumentFacts& facts = *page.documentFacts;
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<Finding> findings;

    if (facts.emptyH1Count >= 1) {
        // Counts level 1 among the recorded headings, to give the total that the empty ones are
        // set against.
        const auto h1Count = static_cast<std::int64_t>(
            std::count_if(page.headings.begin(), page.headings.end(),
                          [](const auto& heading) { return heading.level == 1; }));
        // The larger number is taken as the total because the headings list may hold fewer h1
        // elements than were found empty: 2 empty with 1 listed reads "2 of 2", not "2 of 1". The
        // singular sentence is kept for a lone h1.
        findings.push_back(Finding::make(
            IssueCode::h1Empty, page.url, {},
            facts.emptyH1Count == 1 && h1Count <= 1
                ? std::string("The page's <h1> has no text and no image with alt text.")
                : integerText(facts.emptyH1Count) + " of " +
                      integerText(std::max(h1Count, facts.emptyH1Count)) +
                      " <h1> elements have no text and no image with alt text."));
    }
    if (auto language = languageFinding(page, origin))
        findings.push_back(std::move(*language));
    // A viewport element without content fails this test just as a missing one does; the count
    // tells which of the two sentences applies.
    if (!facts.hasViewport()) {
        findings.push_back(Finding::make(IssueCode::viewportMissing, page.url, {},
                                         facts.viewportCount > 0
                                             ? "<meta name=\"viewport\"> has no content."
                                             : "No <meta name=\"viewport\"> element."));
    }
    return findings;
}

std::vector<Finding>
PageAnalyzer::checkMultipleTitleAndDescription(const PageSnapshot& page) const {
    if (!page.documentFacts)
        return {};
    const EvidenceOrigin origin = htmlOrigin(page);
    // Points into page.raw, or is null if there is no served version or its facts were not
    // recorded. Both levels must be tested before the address is taken.
    const DocumentFacts* served =
        page.raw && page.raw->documentFacts ? &*page.raw->documentFacts : nullptr;
    std::vector<Finding> findings;
    // Titles come before descriptions in the result, and each is judged separately, so a page can
    // have both findings.
    for (const RepeatedElement* kind : {&titleElement, &descriptionElement}) {
        if (auto finding = multipleElementFinding(*kind, *page.documentFacts, origin, served, page))
            findings.push_back(std::move(*finding));
    }
    return findings;
}

} // namespace vantorel
