/*
 * Turns the facts recorded in a page snapshot into hygiene findings about the viewport tag, a
 * placeholder title, rel=next/prev links, controls that load more content, and images.
 * checkPageHygiene is the way in: it decides whether the page qualifies, runs one helper per topic
 * in a fixed order and joins their results. A helper whose facts were not recorded, or that has
 * nothing to report, returns an empty vector or nullopt. Each finding pairs a sentence for the
 * reader with evidence items, so shortened text in the sentence has a fuller counterpart in the
 * evidence.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Page/ExampleList.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelAnalysis/Page/Pagination.h>
#include <VantorelAnalysis/Page/SiteHost.h>
#include <VantorelCore/PageFacts/PlaceholderText.h>
#include <VantorelCore/PageFacts/ViewportContent.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>
#include <VantorelCore/URL/URL.h>

#include <algorithm>

namespace vantorel {

namespace {

using Text::integerText;

// This text is shown to the user as evidence for the hero finding. The choice itself is coded in
// the loop of imageFindings, so a change to either one has to be made in the other too.
constexpr std::string_view heroRule =
    "vantorel-hero-image-1: the first <img> outside <noscript> and <template> with a src or "
    "srcset, ignoring images with a width or height of 1 or 2 pixels";

// The same for every viewport finding, so it is built once.
const EvidenceItem& viewportRuleItem() {
    // C++ runs this initialiser once, on the first call, even if several threads arrive together.
    // Callers get a const reference and copy the item into their own evidence list.
    static const EvidenceItem item = EvidenceItem::make(
        "viewport_rule", "Rule", EvidenceRole::reference, EvidenceOrigin::configuration,
        EvidenceValue::text(std::string(ViewportContent::ruleID)));
    return item;
}

// Both viewport findings record the content in full here, while their sentences use the quoted
// form made with a limit of 200.
EvidenceItem viewportContentItem(const std::string& content, EvidenceOrigin origin) {
    return EvidenceItem::make("viewport_content", "Viewport meta tag content",
                              EvidenceRole::observed, origin, EvidenceValue::text(content));
}

// Gives zero, one or two findings, because the width check and the zoom check are independent. A
// page without a viewport tag gives none here.
std::vector<Finding> viewportFindings(const PageSnapshot& page) {
    if (!page.documentFacts || !page.documentFacts->hasViewport())
        return {};
    // Dereferencing the optional relies on hasViewport() being true only when a value is present,
    // so the early return above must stay in front of this line.
    const std::string& content = *page.documentFacts->viewport;
    const ViewportContent viewport(content);
    const EvidenceOrigin origin = htmlOrigin(page);
    const std::string shownContent = Text::quoted(content, 200);
    std::vector<Finding> findings;
    if (!viewport.hasDeviceWidth()) {
        // The lookup only chooses the wording, as hasDeviceWidth() has already failed. A width
        // entry of 1024 reads "sets width=1024, not device-width" and adds a viewport_width item;
        // with no width entry the sentence says that no width is set and that item is left out.
        const auto width = viewport.properties.find("width");
        std::vector<EvidenceItem> items{viewportContentItem(content, origin)};
        std::string detail;
        if (width != viewport.properties.end()) {
            detail = "The viewport sets width=" + width->second +
                     ", not device-width: " + shownContent + ".";
            items.push_back(EvidenceItem::make("viewport_width", "width value",
                                               EvidenceRole::observed, origin,
                                               EvidenceValue::text(width->second)));
        } else {
            detail = "The viewport sets no width: " + shownContent + ".";
        }
        items.push_back(viewportRuleItem());
        findings.push_back(Finding::make(IssueCode::viewportNotDeviceWidth, page.url, {},
                                         std::move(detail), htmlSource(page),
                                         FindingEvidence{std::move(items)}));
    }
    // The list lives for the whole if block. The sentence is put together first because the
    // evidence below moves the list away; two blockers a and b are joined as "a and b".
    if (auto blockers = viewport.zoomBlockers(); !blockers.empty()) {
        std::string detail = "The viewport limits zooming with " + joinedText(blockers, " and ") +
                             ": " + shownContent + ".";
        findings.push_back(Finding::make(
            IssueCode::viewportZoomDisabled, page.url, {}, std::move(detail), htmlSource(page),
            FindingEvidence{{viewportContentItem(content, origin),
                             EvidenceItem::make("zoom_restrictions", "What limits zooming",
                                                EvidenceRole::observed, origin,
                                                EvidenceValue::textList(std::move(blockers))),
                             viewportRuleItem()}}));
    }
    return findings;
}

// The title is reported in three forms: as written, in the normalized form, and next to the whole
// list of placeholders, so a reader can follow the match. A page without a recorded title gives no
// finding.
std::optional<Finding> titleBoilerplateFinding(const PageSnapshot& page) {
    if (!page.title || !PlaceholderText::isPlaceholder(*page.title))
        return std::nullopt;
    const EvidenceOrigin origin = htmlOrigin(page);
    const auto& placeholders = PlaceholderText::titles();
    return Finding::make(
        IssueCode::titleBoilerplate, page.url, {},
        "The title " + Text::quoted(*page.title, 120) + " is a generic placeholder.",
        htmlSource(page),
        FindingEvidence{{
            EvidenceItem::make("title", "Title", EvidenceRole::observed, origin,
                               EvidenceValue::text(*page.title)),
            EvidenceItem::make("normalized_title",
                               "Title as compared (lowercase, letters and digits)",
                               EvidenceRole::measured, origin,
                               EvidenceValue::text(PlaceholderText::normalized(*page.title))),
            EvidenceItem::make("placeholder_titles", "Placeholder titles (Vantorel heuristic)",
                               EvidenceRole::reference, EvidenceOrigin::configuration,
                               EvidenceValue::textList({placeholders.begin(), placeholders.end()})),
        }});
}

// Keeps the order of first appearance, which a set would not. The search is linear, which suits
// the few distinct rel values and places it is used for.
void addOnce(std::vector<std::string>& list, std::string value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(std::move(value));
}

// Makes one finding for all the links together. With rel "next" in a link element and "prev" in
// the header, the sentence becomes "rel=next and rel=prev in <link> elements and the HTTP Link
// header, which Google no longer uses."
std::optional<Finding> relPaginationFinding(const PageSnapshot& page) {
    if (!page.pageHygiene || page.pageHygiene->relPagination.empty())
        return std::nullopt;
    const auto& links = page.pageHygiene->relPagination;
    std::vector<std::string> rels;
    std::vector<std::string> places;
    // These two flags settle the evidence origin and whether an HTML source is attached. The list
    // is not empty at this point, so at least one of them is true after the loop.
    bool anyElement = false;
    bool anyHeader = false;
    std::vector<EvidenceRecord> records;
    records.reserve(links.size());
    for (const auto& link : links) {
        // Every place other than linkElement is worded as the HTTP Link header, so a new Place
        // value would need its own case here.
        const bool element = link.place == RelPaginationLink::Place::linkElement;
        anyElement = anyElement || element;
        anyHeader = anyHeader || !element;
        addOnce(rels, link.rel);
        addOnce(places, element ? "<link> elements" : "the HTTP Link header");
        // Unlike rels and places, the records are not deduplicated: each link keeps its own entry.
        // The href passes through HreflangValue first, so it may differ from the text in the
        // snapshot.
        records.push_back({{"rel", EvidenceScalar::text(link.rel)},
                           {"href", EvidenceScalar::text(
                                        HreflangValue::removingCredentialsKeepingText(link.href))},
                           {"place", EvidenceScalar::text(std::string(rawValue(link.place)))}});
    }
    // Links found only in the header have the header as origin, and links found only in elements
    // take the origin of the page's HTML. When both kinds occur, no single one fits and
    // rawVsRendered is used.
    const EvidenceOrigin origin = !anyElement ? EvidenceOrigin::httpHeader
                                  : anyHeader ? EvidenceOrigin::rawVsRendered
                                              : htmlOrigin(page);
    const auto count = static_cast<std::int64_t>(links.size());
    // The HTML source is attached only if at least one link came from an element; for links from
    // the header alone it stays empty.
    return Finding::make(
        IssueCode::paginationRelNextPrev, page.url, {},
        "rel=" + joinedText(rels, " and rel=") + " in " + joinedText(places, " and ") +
            ", which Google no longer uses.",
        anyElement ? std::optional(htmlSource(page)) : std::nullopt,
        FindingEvidence{{
            EvidenceItem::make("rel_links", "rel=next/prev links", EvidenceRole::observed, origin,
                               EvidenceValue::records(std::move(records))),
            EvidenceItem::make("link_count", "Number of rel=next/prev links",
                               EvidenceRole::measured, origin, EvidenceValue::integer(count),
                               EvidenceUnit::items),
        }});
}

// An absent host stays absent, and so never equals a host that is present.
std::optional<std::string> siteHostOf(const std::optional<std::string>& host) {
    return host ? std::optional(siteHost(*host)) : std::nullopt;
}

// Whether the rel tokens, split at white space, hold "next" in any case.
bool relHasNext(const std::optional<std::string>& rel) {
    if (!rel)
        return false;
    // The lowered copy needs a name of its own because the view below points into it for the whole
    // scan.
    const std::string lowered = Text::lowercased(*rel);
    const std::string_view text = lowered;
    std::size_t offset = 0;
    std::size_t tokenStart = 0;
    // Each pass reads one code point, and white space or the end of the text closes a token. For
    // "prev next" the space at offset 4 closes "prev", tokenStart becomes 5, and the end closes
    // "next", which matches. Whole tokens are compared, so "nextpage" does not match, and two
    // spaces in a row merely give an empty token.
    while (true) {
        // Remembers where the separator starts, since nextCodePoint moves offset past it and white
        // space can be several bytes long.
        const std::size_t before = offset;
        const auto c = Text::nextCodePoint(text, offset);
        if (c && !Text::isWhiteSpaceProperty(*c))
            continue;
        // This test comes before the end check so that the last token, which has no separator
        // after it, is compared too.
        if (text.substr(tokenStart, before - tokenStart) == "next")
            return true;
        if (!c)
            return false;
        tokenStart = offset;
    }
}

// Decides whether a link can take a crawler to another page of the sequence: it must belong to the
// analysed version, parse as a URL, share the page's site host, and either carry rel=next or have
// a page number above 1.
bool isCrawlableSequenceLink(const PageSnapshot::Link& link, const PageSnapshot& page,
                             const std::optional<std::string>& pageHost) {
    // On a rendered page, links marked as raw do not count. A link with no recorded source is
    // kept.
    if (page.wasRendered() && link.source == LinkSource::raw)
        return false;
    const auto url = URL::parse(link.href);
    if (!url)
        return false;
    if (siteHostOf(url->host()) != pageHost)
        return false;
    // rel=next is enough by itself, so the address needs no recognisable page number.
    if (relHasNext(link.rel))
        return true;
    // Page 1 is the start of a sequence and proves no way onward: a number of 1 is refused and 2
    // is accepted. An address without a page number is refused as well.
    const auto number = Pagination::pageNumber(link.href);
    return number && *number > 1;
}

// The host comes from the final URL, so after a redirect the links are compared with the page that
// was really delivered. It is worked out once, before the links are scanned.
bool hasCrawlableSequenceLink(const PageSnapshot& page) {
    const auto finalURL = URL::parse(page.finalURL);
    const std::optional<std::string> pageHost =
        finalURL ? siteHostOf(finalURL->host()) : std::nullopt;
    return std::any_of(page.links.begin(), page.links.end(), [&](const auto& link) {
        return isCrawlableSequenceLink(link, page, pageHost);
    });
}

// Reports controls only when the page offers no sequence link at all; a single crawlable one
// suppresses the finding for every control.
std::optional<Finding> paginationControlsFinding(const PageSnapshot& page) {
    if (!page.pageHygiene)
        return std::nullopt;
    // These pointers refer to the controls inside the snapshot, which outlives this call.
    std::vector<const LoadMoreControl*> controls;
    for (const auto& control : page.pageHygiene->loadMoreControls) {
        if (!page.wasRendered() || control.source != LinkSource::raw)
            controls.push_back(&control);
    }
    // The cheap emptiness test comes first, so pages without such controls skip parsing the URLs
    // of their links.
    if (controls.empty() || hasCrawlableSequenceLink(page))
        return std::nullopt;

    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<std::string> examples;
    std::vector<EvidenceRecord> records;
    records.reserve(controls.size());
    for (const LoadMoreControl* control : controls) {
        // The sentence shows at most three controls, while the records hold them all.
        if (examples.size() < 3)
            examples.push_back("<" + control->element + "> " + Text::quoted(control->text, 60));
        records.push_back({{"element", EvidenceScalar::text(control->element)},
                           {"text", EvidenceScalar::text(control->text)},
                           {"phrase", EvidenceScalar::text(control->phrase)},
                           {"control_source", control->source ? EvidenceScalar::text(std::string(
                                                                    rawValue(*control->source)))
                                                              : EvidenceScalar::null()}});
    }
    const auto count = static_cast<std::int64_t>(controls.size());
    std::string detail = count == 1 ? std::string("A control") : integerText(count) + " controls";
    // The ellipsis belongs to the limit of three examples above: with 3 controls all are shown and
    // none is added, with 4 one is missing and it appears. The two numbers have to change
    // together.
    detail += " without a crawlable URL: " + joinedText(examples, ", ") +
              (count >= 4 ? ", \u2026" : "") +
              ". The page has no <a href> link to another page of the sequence.";
    std::vector<std::string> phrases(LoadMoreControl::phrases.begin(),
                                     LoadMoreControl::phrases.end());
    return Finding::make(
        IssueCode::paginationWithoutCrawlableURL, page.url, {}, std::move(detail), htmlSource(page),
        FindingEvidence{{
            EvidenceItem::make("controls", "Controls without a crawlable URL",
                               EvidenceRole::observed, origin,
                               EvidenceValue::records(std::move(records))),
            EvidenceItem::make("control_count", "Number of controls", EvidenceRole::measured,
                               origin, EvidenceValue::integer(count), EvidenceUnit::items),
            EvidenceItem::make("pagination_phrases",
                               "Phrases a control's text is matched with (Vantorel heuristic)",
                               EvidenceRole::reference, EvidenceOrigin::configuration,
                               EvidenceValue::textList(std::move(phrases))),
        }});
}

// Keeps a missing attribute (null) distinct from one that is present but empty (empty text).
EvidenceScalar optionalText(const std::optional<std::string>& text) {
    return text ? EvidenceScalar::text(*text) : EvidenceScalar::null();
}

// The three image list findings differ in which images they count and
// how they show one; the rest is shared.
struct ImageListFinding {
    // The constants below fill these fields by position, so changing their order here means
    // changing all three.
    IssueCode code;
    // Noun and verb together, because both change with the count: "image has" but "images have".
    const char* singular;
    const char* plural;
    // Begins with a space, since it is joined directly to the counted noun and verb.
    const char* afterCount;
    const char* end; // "." or nothing
    const char* listKey;
    const char* listLabel;
    const char* countLabel;
};

// Builds the sentence from the count, the kind's wording and the example list. The count is passed
// separately because the list arrives already wrapped as an evidence value. When capped is true,
// images beyond the limit were not recorded, so the count covers just the recorded ones.
Finding imageListFinding(const ImageListFinding& kind, const std::vector<std::string>& examples,
                         EvidenceValue list, std::int64_t count, bool capped,
                         std::int64_t maxExamples, const PageSnapshot& page) {
    const EvidenceOrigin origin = htmlOrigin(page);
    return Finding::make(
        kind.code, page.url, {},
        Text::countedText(count, kind.singular, kind.plural) + kind.afterCount +
            exampleList(examples, maxExamples) + kind.end,
        htmlSource(page),
        FindingEvidence{{
            EvidenceItem::make(kind.listKey, kind.listLabel, EvidenceRole::observed, origin,
                               std::move(list)),
            EvidenceItem::make("image_count", kind.countLabel, EvidenceRole::measured, origin,
                               EvidenceValue::integer(count), EvidenceUnit::items),
            EvidenceItem::make("image_list_capped",
                               "Image list reached the per-page limit (served or rendered HTML)",
                               EvidenceRole::measured, origin, EvidenceValue::boolean(capped)),
        }});
}

constexpr ImageListFinding lazyPlaceholderKind{
    IssueCode::imageLazyPlaceholder,
    "image has",
    "images have",
    " its URL only in a data attribute, without src, srcset or loading=lazy: ",
    ".",
    "images",
    "Images with a script-only URL",
    "Number of images"};
constexpr ImageListFinding emptyAltKind{IssueCode::imageAltEmpty,
                                        "image has",
                                        "images have",
                                        " alt=\"\" (decorative): ",
                                        "",
                                        "images_with_empty_alt",
                                        "Images with empty alt",
                                        "Number of images with empty alt"};
constexpr ImageListFinding missingDimensionsKind{IssueCode::imageDimensionsMissing,
                                                 "image lacks",
                                                 "images lack",
                                                 " a width or height attribute: ",
                                                 "",
                                                 "images",
                                                 "Images without width or height",
                                                 "Number of images"};

// Goes through the images once to fill three lists and pick the hero, then emits the findings in a
// fixed order: lazy placeholders, empty alt, missing dimensions, hero. One image can land in
// several lists.
std::vector<Finding> imageFindings(const PageSnapshot& page, std::int64_t maxExamples) {
    // An absent truncation list means not capped; a present one counts only if it names images.
    const bool capped = page.truncated && std::find(page.truncated->begin(), page.truncated->end(),
                                                    Truncation::images) != page.truncated->end();
    std::vector<std::string> lazyExamples;
    std::vector<EvidenceRecord> lazyRecords;
    std::vector<std::string> emptyAlt;
    std::vector<std::string> missingExamples;
    std::vector<EvidenceRecord> missingRecords;
    // Points into page.images and is set only for an image with markup, which is why the hero
    // block further down can dereference the markup without testing it again.
    const PageSnapshot::Image* hero = nullptr;
    std::int64_t heroPosition = 0;
    std::int64_t position = 0;
    for (const auto& image : page.images) {
        // Images without markup details are skipped altogether and do not advance the position
        // either.
        if (!image.markup)
            continue;
        const ImageMarkup& markup = *image.markup;
        // An unset flag is read as not inert, so such an image can still become the hero.
        const bool inert = markup.inert.value_or(false);
        if (markup.isScriptLazyLoaded()) {
            // Gives examples such as data-src= followed by the quoted value. The record below
            // keeps the value without the limit of 80.
            lazyExamples.push_back(markup.placeholderAttribute.value_or("") + "=" +
                                   Text::quoted(markup.placeholderValue.value_or(""), 80));
            lazyRecords.push_back(
                {{"placeholder_attribute",
                  EvidenceScalar::text(markup.placeholderAttribute.value_or(""))},
                 {"placeholder_value", EvidenceScalar::text(markup.placeholderValue.value_or(""))},
                 {"loading", optionalText(markup.loading)}});
        }
        // Only an alt that is present counts; a missing alt is a different case and is not
        // reported here. An alt holding nothing but white space is treated as empty.
        if (!inert && image.alt && Text::trimWhitespaceAndNewlines(*image.alt).empty())
            emptyAlt.push_back(image.src);
        if (markup.isMissingDimensions()) {
            // The sentence needs something readable for an image without src, so it shows "(no
            // src)", while the record stores empty text.
            missingExamples.push_back(markup.hasSrc ? image.src : "(no src)");
            missingRecords.push_back(
                {{"src", EvidenceScalar::text(markup.hasSrc ? image.src : std::string())},
                 {"width", optionalText(markup.width)},
                 {"height", optionalText(markup.height)}});
        }
        // The lazy and dimension checks above are reached by inert images too; from here on they
        // are left out, so they neither take a position nor become the hero.
        if (inert)
            continue;
        // Raised before the hero test, so positions start at 1 and tiny images count. With an
        // inert image, then a tiny one, then a normal one with src, the normal one becomes hero at
        // position 2.
        ++position;
        if (!hero && (markup.hasSrc || markup.hasSrcset) && !markup.isTinyPlaceholder()) {
            hero = &image;
            heroPosition = position;
        }
    }

    std::vector<Finding> findings;
    if (!lazyRecords.empty()) {
        // The size is read before the call because the same call moves the records away, and C++
        // does not fix the order in which arguments are evaluated.
        const auto count = static_cast<std::int64_t>(lazyRecords.size());
        findings.push_back(imageListFinding(lazyPlaceholderKind, lazyExamples,
                                            EvidenceValue::records(std::move(lazyRecords)), count,
                                            capped, maxExamples, page));
    }
    // Here the same strings serve as examples and as evidence, so the list is copied rather than
    // moved.
    if (!emptyAlt.empty()) {
        const auto count = static_cast<std::int64_t>(emptyAlt.size());
        findings.push_back(imageListFinding(emptyAltKind, emptyAlt,
                                            EvidenceValue::textList(emptyAlt), count, capped,
                                            maxExamples, page));
    }
    if (!missingRecords.empty()) {
        const auto count = static_cast<std::int64_t>(missingRecords.size());
        findings.push_back(imageListFinding(missingDimensionsKind, missingExamples,
                                            EvidenceValue::records(std::move(missingRecords)),
                                            count, capped, maxExamples, page));
    }
    // Only the picked image is judged; if it is not lazy, a later lazy image is not considered. An
    // unset loading attribute never equals "lazy".
    if (hero && hero->markup->loading == "lazy") {
        const EvidenceOrigin origin = htmlOrigin(page);
        // The hero was picked for having src or srcset, so without src it must have srcset.
        const std::string source = hero->markup->hasSrc ? hero->src : "(srcset only)";
        findings.push_back(Finding::make(
            IssueCode::imageHeroLazy, page.url, {},
            "The first image, " + Text::cutWithinLimit(source, 200) +
                ", has loading=\"lazy\"; it is probably in the first viewport.",
            htmlSource(page),
            FindingEvidence{{
                EvidenceItem::make("image_src", "First image", EvidenceRole::observed, origin,
                                   EvidenceValue::text(source)),
                EvidenceItem::make("loading", "loading attribute", EvidenceRole::observed, origin,
                                   EvidenceValue::text(*hero->markup->loading)),
                EvidenceItem::make("image_position",
                                   "Position among the page's images (outside "
                                   "<noscript>/<template>)",
                                   EvidenceRole::measured, origin,
                                   EvidenceValue::integer(heroPosition)),
                EvidenceItem::make("hero_rule", "How the main image is picked (Vantorel heuristic)",
                                   EvidenceRole::reference, EvidenceOrigin::configuration,
                                   EvidenceValue::text(std::string(heroRule))),
            }}));
    }
    return findings;
}

// Takes the findings by value, so their contents can be moved out without touching anything the
// caller still holds.
void append(std::vector<Finding>& to, std::vector<Finding> findings) {
    to.insert(to.end(), std::make_move_iterator(findings.begin()),
              std::make_move_iterator(findings.end()));
}

} // namespace

// Returns nothing if the check is switched off, the response was not a success or the content is
// not HTML. The helpers do not repeat these tests, so they rely on this one. The order of the
// calls is the order of the findings.
std::vector<Finding> PageAnalyzer::checkPageHygiene(const PageSnapshot& page) const {
    if (!configuration.pageHygiene || !page.isSuccess() || !page.isHTML())
        return {};
    std::vector<Finding> findings = viewportFindings(page);
    if (auto title = titleBoilerplateFinding(page))
        findings.push_back(std::move(*title));
    if (auto rel = relPaginationFinding(page))
        findings.push_back(std::move(*rel));
    if (auto controls = paginationControlsFinding(page))
        findings.push_back(std::move(*controls));
    append(findings, imageFindings(page, configuration.maxExamples));
    return findings;
}

} // namespace vantorel
