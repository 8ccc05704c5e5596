/*
 * Finds plain-http resources that an https page refers to and returns one finding per resource
 * URL, however many places name it. checkMixedContent calls collectReferences, which brings
 * resources, frames and other subresources into one form, MixedReference, and groups them by URL
 * in a map. finding then merges each group into one sentence, one severity and one evidence list.
 * Kind ties the steps together: its values index kindRows, which supplies wording, evidence values
 * and severity. Nothing is requested here; the handling by browsers is derived from facts and
 * policy already recorded for the page.
 */
#include <VantorelAnalysis/MixedContent/MixedContentCheck.h>
#include <VantorelCore/HTTPFacts/MixedContent.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace vantorel {

namespace {

using MixedContent::Handling;
using MixedContent::Reason;

// The kinds of reference in the order every list of kinds follows.
enum class Kind {
    // Adding, removing or moving an enumerator needs the same change in kindRows, since row()
    // looks up by position without a check.
    image,
    script,
    stylesheet,
    frame,
    audio,
    video,
    poster,
    track,
    preload,
    cssImage,
    cssImport,
    font,
};

// value goes into the evidence, phrase into the sentence of the finding.
struct KindRow {
    std::string_view value;
    std::string_view phrase;
    bool makesHigh; // a browser blocks it and the page loses behaviour or layout
};

// The size is written out, so an extra row doesn't compile, but a missing one leaves a last row
// with empty texts and a swapped pair goes unnoticed. font is the twelfth kind and reads index 11,
// the last row.
constexpr std::array<KindRow, 12> kindRows{{
    {"image", "image", false},
    {"script", "script", true},
    {"stylesheet", "stylesheet", true},
    {"frame", "frame", true},
    {"audio", "audio", false},
    {"video", "video", false},
    {"poster", "video poster", false},
    {"track", "text track", false},
    {"preload", "preloaded resource", false},
    {"css_image", "CSS image", false},
    {"css_import", "CSS @import stylesheet", true},
    {"font", "font", false},
}};

const KindRow& row(Kind kind) {
    return kindRows[static_cast<std::size_t>(kind)];
}

// Maps the kinds of page resources; the overload below maps the other subresources. Frames need
// neither, as collectReferences sets Kind::frame itself. A value without a case counts as an
// image.
Kind kindOf(ResourceReference::Kind kind) {
    switch (kind) {
    case ResourceReference::Kind::image:
        return Kind::image;
    case ResourceReference::Kind::script:
        return Kind::script;
    case ResourceReference::Kind::stylesheet:
        return Kind::stylesheet;
    }
    return Kind::image;
}

// A value without a case counts as a font, which doesn't raise the severity.
Kind kindOf(HTTPSubresource::Kind kind) {
    switch (kind) {
    case HTTPSubresource::Kind::audio:
        return Kind::audio;
    case HTTPSubresource::Kind::video:
        return Kind::video;
    case HTTPSubresource::Kind::poster:
        return Kind::poster;
    case HTTPSubresource::Kind::track:
        return Kind::track;
    case HTTPSubresource::Kind::preload:
        return Kind::preload;
    case HTTPSubresource::Kind::cssImage:
        return Kind::cssImage;
    case HTTPSubresource::Kind::cssImport:
        return Kind::cssImport;
    case HTTPSubresource::Kind::font:
        return Kind::font;
    }
    return Kind::font;
}

// finding prints the sentence of each handling at most once, after the list of places, so each
// text speaks of a request in general and has to read well next to the others.
std::string_view sentence(Handling handling) {
    switch (handling) {
    case Handling::blocked:
        return "Browsers block such a request.";
    case Handling::autoupgrade:
        return "Browsers request it over https instead (not checked).";
    case Handling::policyUpgrade:
        return "The page's upgrade-insecure-requests policy makes browsers request it over https "
               "(not checked).";
    case Handling::specUnclear:
        return "For an image or media request with crossorigin, W3C Mixed Content doesn't say "
               "clearly whether it is upgraded or blocked.";
    }
    return {};
}

// One place of the page that refers to a plain-http resource URL.
struct MixedReference {
    Kind kind = Kind::image;
    std::string element;
    std::string attribute;
    std::optional<LinkSource> source;
    // These three stay unset where the collected fact has no such field: frames give none of them,
    // and only the other subresources give a destination.
    std::optional<bool> imageSet;
    std::optional<bool> crossOrigin;
    std::optional<std::string> destination;
    // collectReferences sets handling and reason on each reference it adds, so these defaults
    // don't reach a finding.
    Handling handling = Handling::blocked;
    Reason reason = Reason::blockableType;
};

bool hasTruncation(const PageSnapshot& page, Truncation kind) {
    return page.truncated && std::ranges::find(*page.truncated, kind) != page.truncated->end();
}

bool isHTTPSURL(std::string_view text) {
    // Text that doesn't parse counts as not https, which turns off the frame and subresource steps
    // of collectReferences. URL schemes ignore case, so HTTPS has to match too.
    const auto url = URL::parse(text);
    return url && Text::asciiLowercased(url->scheme()) == "https";
}

// A frame or other subresource whose URL names a host other than this machine.
bool isRemoteReference(std::string_view text) {
    // Unparsable text, a missing or empty host and a loopback host all give false, and the caller
    // then drops the reference. The tests must stay in this order, because each one makes the next
    // dereference valid.
    const auto url = URL::parse(text);
    return url && url->host() && !url->host()->empty() &&
           !MixedContent::isLoopbackHost(*url->host());
}

// Frames have no upgradeable form: only the page's policy upgrades them.
MixedContent::Classification
frameHandling(const FrameReference& frame,
              std::optional<UpgradeInsecureRequests> upgradeInsecureRequests) {
    // A policy in the HTTP header covers each frame of the page, one in a meta element only the
    // frames after it. With a meta policy and afterMetaPolicy unset, value_or gives false and the
    // frame counts as blocked. Without a policy the empty optional equals neither value, with the
    // same result.
    if (upgradeInsecureRequests == UpgradeInsecureRequests::httpHeader ||
        (upgradeInsecureRequests == UpgradeInsecureRequests::meta &&
         frame.afterMetaPolicy.value_or(false)))
        return {Handling::policyUpgrade, Reason::upgradeInsecureRequests};
    return {Handling::blocked, Reason::blockableType};
}

using Groups = std::map<std::string, std::vector<MixedReference>>;

Groups collectReferences(const PageSnapshot& page, const AnalyzerConfiguration& configuration) {
    // Keys are the URL texts as recorded, so two spellings of one address make two groups. A group
    // comes into being only when a reference is pushed into it, so finding doesn't receive an
    // empty list.
    Groups groups;
    // Resources are taken whenever the check runs; the two steps further down each need their own
    // switch, an https page and recorded facts.
    for (const auto& reference : page.insecureResourceReferences()) {
        const auto classified = MixedContent::classify(reference, page.upgradeInsecureRequests);
        groups[reference.url].push_back({
            .kind = kindOf(reference.kind),
            .element = reference.element,
            .attribute = reference.attribute,
            .source = reference.source,
            .imageSet = reference.imageSet,
            .crossOrigin = reference.crossOrigin,
            .handling = classified.handling,
            .reason = classified.reason,
        });
    }

    // The page facts record only plain-http frames and subresources, so
    // their own scheme is not tested again.
    const bool httpsPage = isHTTPSURL(page.finalURL);
    // The scheme comes from finalURL and not from url, so what counts is the address the page was
    // finally served from.
    if (configuration.pageHygiene && httpsPage && page.pageHygiene) {
        for (const auto& frame : page.pageHygiene->httpFrames) {
            if (!isRemoteReference(frame.url))
                continue;
            const auto classified = frameHandling(frame, page.upgradeInsecureRequests);
            groups[frame.url].push_back({
                .kind = Kind::frame,
                .element = frame.element,
                .attribute = "src",
                .source = frame.source,
                .handling = classified.handling,
                .reason = classified.reason,
            });
        }
    }
    if (configuration.mixedContentSubresources && httpsPage && page.httpSubresources) {
        for (const auto& subresource : *page.httpSubresources) {
            if (!isRemoteReference(subresource.url))
                continue;
            const auto [handling, reason] =
                subresource.mixedContentHandling(page.upgradeInsecureRequests);
            groups[subresource.url].push_back({
                .kind = kindOf(subresource.kind),
                .element = subresource.element,
                .attribute = subresource.attribute,
                .source = subresource.source,
                .crossOrigin = subresource.crossOrigin,
                .destination = subresource.destination,
                .handling = handling,
                .reason = reason,
            });
        }
    }
    return groups;
}

EvidenceRecord referenceRecord(const MixedReference& reference) {
    // Null says that the fact wasn't supplied, which is different from a recorded false.
    auto optionalBool = [](std::optional<bool> value) {
        return value ? EvidenceScalar::boolean(*value) : EvidenceScalar::null();
    };
    EvidenceRecord record{
        {"kind", EvidenceScalar::text(std::string(row(reference.kind).value))},
        {"element", EvidenceScalar::text(reference.element)},
        {"attribute", EvidenceScalar::text(reference.attribute)},
        {"reference_source", reference.source
                                 ? EvidenceScalar::text(std::string(rawValue(*reference.source)))
                                 : EvidenceScalar::null()},
        {"image_set", optionalBool(reference.imageSet)},
        {"cross_origin", optionalBool(reference.crossOrigin)},
        {"handling", EvidenceScalar::text(std::string(rawValue(reference.handling)))},
        {"handling_reason", EvidenceScalar::text(std::string(rawValue(reference.reason)))},
    };
    // Other unset facts appear as null, but destination is left out altogether, so records of
    // frames and page resources don't have the field.
    if (reference.destination)
        record.emplace("destination", EvidenceScalar::text(*reference.destination));
    return record;
}

Finding finding(const PageSnapshot& page, const std::string& resourceURL,
                const std::vector<MixedReference>& references,
                const AnalyzerConfiguration& configuration) {
    // Presence is marked by position and read back in enum order below, which removes repeats and
    // makes the wording independent of the order of the references. Kinds script, image and script
    // set two flags and read as "image and script".
    std::array<bool, kindRows.size()> kindPresent{};
    std::array<bool, allCases<Handling>().size()> handlingPresent{};
    // A set, so a place that occurs ten times is printed once, and the places come out in text
    // order.
    std::set<std::string> places;
    bool high = false;
    // Both start true and survive only if every reference agrees. An unset source equals neither
    // raw nor rendered, so one such reference clears both.
    bool allRaw = true;
    bool allRendered = true;
    for (const auto& reference : references) {
        kindPresent[static_cast<std::size_t>(reference.kind)] = true;
        handlingPresent[static_cast<std::size_t>(reference.handling)] = true;
        places.insert("<" + reference.element + " " + reference.attribute + ">");
        // One reference of a makesHigh kind is enough for the whole finding: an image and a script
        // sharing a URL give high, two images give warning.
        high = high || row(reference.kind).makesHigh;
        allRaw = allRaw && reference.source == LinkSource::raw;
        allRendered = allRendered && reference.source == LinkSource::rendered;
    }

    std::vector<std::string> phrases;
    std::vector<std::string> kindValues;
    for (std::size_t i = 0; i < kindRows.size(); ++i) {
        if (!kindPresent[i])
            continue;
        phrases.emplace_back(kindRows[i].phrase);
        kindValues.emplace_back(kindRows[i].value);
    }
    std::vector<std::string> sentences;
    std::vector<std::string> handlings;
    // Needs the values of Handling to run from 0 without gaps, because handlingPresent has one
    // slot per case and is indexed by the value.
    for (const Handling handling : allCases<Handling>()) {
        if (!handlingPresent[static_cast<std::size_t>(handling)])
            continue;
        sentences.emplace_back(sentence(handling));
        handlings.emplace_back(rawValue(handling));
    }

    // Only this sentence cuts the URL to 200; the evidence item and Finding::make get it whole.
    const std::string detail =
        "This https page refers to the " + joinedText(phrases, " and ") + " " +
        Text::cutWithinLimit(resourceURL, 200) + " over http:// (" +
        joinedText(std::vector<std::string>(places.begin(), places.end()), ", ") + "). " +
        joinedText(sentences, " ");

    const bool rendered = page.wasRendered();
    // For a page that wasn't rendered the origin is raw HTML whatever the references say. On a
    // rendered page a mix of sources, or an unset one, gives rawVsRendered.
    const EvidenceOrigin referenceOrigin = !rendered || allRaw ? EvidenceOrigin::rawHTML
                                           : allRendered       ? EvidenceOrigin::renderedHTML
                                                               : EvidenceOrigin::rawVsRendered;
    // Only two values are used here, so on a rendered page a single reference that isn't raw
    // decides for renderedHTML. One raw and one rendered reference therefore give the origin
    // rawVsRendered but the source renderedHTML.
    const EvidenceSource source =
        rendered && !allRaw ? EvidenceSource::renderedHTML : EvidenceSource::rawHTML;

    std::vector<EvidenceRecord> records;
    // The first 50 references in collection order are kept. With 70 of them the list holds 50,
    // while length and the reference_count item below say 70. The limit appears again in the loop
    // and in maxItems, and the three must change together.
    records.reserve(std::min<std::size_t>(references.size(), 50));
    for (const auto& reference : references) {
        if (records.size() == 50)
            break;
        records.push_back(referenceRecord(reference));
    }

    std::vector<EvidenceItem> items{
        EvidenceItem::make("resource_url", "Resource URL, resolved", EvidenceRole::observed,
                           referenceOrigin, EvidenceValue::url(resourceURL)),
        EvidenceItem::make("resource_kinds", "Kind of resource", EvidenceRole::observed,
                           referenceOrigin, EvidenceValue::textList(std::move(kindValues))),
        EvidenceItem::make("page_url", "Page, served over https", EvidenceRole::observed,
                           EvidenceOrigin::httpResponse, EvidenceValue::url(page.finalURL)),
        EvidenceItem::make("references", "Where the markup refers to it", EvidenceRole::observed,
                           referenceOrigin, EvidenceValue::records(std::move(records)),
                           std::nullopt,
                           {.maxItems = 50, .length = std::int64_t(references.size())}),
        EvidenceItem::make("browser_handling", "What browsers do by specification (not tested)",
                           EvidenceRole::reference, EvidenceOrigin::configuration,
                           EvidenceValue::textList(std::move(handlings))),
    };
    // Present only when the page has a policy. With a meta policy the finding can still list
    // blocked frames, namely those not known to come after it.
    if (const auto policy = page.upgradeInsecureRequests) {
        items.push_back(EvidenceItem::make(
            "upgrade_insecure_requests", "Where the upgrade-insecure-requests policy is",
            EvidenceRole::observed,
            *policy == UpgradeInsecureRequests::httpHeader ? EvidenceOrigin::httpHeader
                                                           : EvidenceOrigin::rawHTML,
            EvidenceValue::text(std::string(rawValue(*policy)))));
    }
    // After a cut, the references counted here may be fewer than the page has. The subresource
    // limit matters only with its switch on, because otherwise that list isn't read at all.
    if (hasTruncation(page, Truncation::resources) ||
        (configuration.mixedContentSubresources &&
         hasTruncation(page, Truncation::httpSubresources))) {
        items.push_back(
            EvidenceItem::make("resource_list_capped",
                               "Some references of the page were left out (count or length limit)",
                               EvidenceRole::observed,
                               rendered ? EvidenceOrigin::rawVsRendered : EvidenceOrigin::rawHTML,
                               EvidenceValue::boolean(true)));
    }
    items.push_back(EvidenceItem::make(
        "reference_count", "Distinct references", EvidenceRole::measured, referenceOrigin,
        EvidenceValue::integer(std::int64_t(references.size())), EvidenceUnit::items));
    items.push_back(
        EvidenceItem::make("mixed_content_rule", "Rule (W3C Mixed Content, Secure Contexts)",
                           EvidenceRole::reference, EvidenceOrigin::configuration,
                           EvidenceValue::text(std::string(MixedContent::rulesIdentifier))));

    return Finding::make(IssueCode::mixedContent, page.url, resourceURL, detail, source,
                         FindingEvidence{std::move(items)},
                         high ? Severity::high : Severity::warning);
}

} // namespace

std::vector<Finding> checkMixedContent(const PageSnapshot& page,
                                       const AnalyzerConfiguration& configuration) {
    std::vector<Finding> findings;
    // This switch governs the whole check: with it off, the frame and subresource switches have no
    // effect here.
    if (!configuration.mixedContent)
        return findings;
    // The map keeps the resource URLs in ascending text order.
    for (const auto& [resourceURL, references] : collectReferences(page, configuration))
        findings.push_back(finding(page, resourceURL, references, configuration));
    return findings;
}

} // namespace vantorel
