/*
 * Judges a page's title, meta description, basic Open Graph properties and visible word count, and
 * turns each shortfall into a finding with its evidence. Title and description share one path: a
 * TextKind supplies codes and wording, the stored value is normalised, and lengthFinding returns
 * at most one finding, tested in the order missing, too long, too short. The thin-content check
 * stands apart: it first rules out pages whose word count would mislead and only then builds its
 * detail and evidence. Neither check depends on the other having run.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/Page/Soft404.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <array>

namespace vantorel {

namespace {

using Text::integerText;

// What a title or description is judged as: white-space runs collapsed to
// one space, the ends trimmed; a missing value judges as empty.
std::string judged(const std::optional<std::string>& value) {
    // A title of nothing but spaces comes out empty here and so takes the same path as an absent
    // one. Callers keep the optional if they must tell the two apart.
    return value ? Text::collapseWhitespace(*value) : std::string();
}

// The two texts the length checks judge, told apart by their words.
struct TextKind {
    // One code covers both an absent and an empty element; only the detail text differs.
    IssueCode missing;
    IssueCode tooLong;
    IssueCode tooShort;
    // Used when the optional holds no value, while emptyDetail is used when it holds one that
    // collapses to nothing.
    const char* absentDetail;
    const char* emptyDetail;
    // Also the stem of the evidence keys: "title" yields "title_length", "max_title_length" and
    // "min_title_length", so changing it renames all of them.
    const char* key;   // "title", "meta_description"
    const char* label; // "Page title", "Meta description"
    const char* lengthLabel;
    // Ends the sentence "Google sets no minimum ...", hence the lower case.
    const char* shortTail; // what Google sets no minimum for
};

constexpr TextKind titleKind{IssueCode::titleMissing,
                             IssueCode::titleTooLong,
                             IssueCode::titleShort,
                             "No <title> element.",
                             "The <title> element is empty.",
                             "title",
                             "Page title",
                             "Title length",
                             "title length"};

constexpr TextKind descriptionKind{IssueCode::descriptionMissing,
                                   IssueCode::descriptionTooLong,
                                   IssueCode::descriptionShort,
                                   "No meta description.",
                                   "The meta description is empty.",
                                   "meta_description",
                                   "Meta description",
                                   "Description length",
                                   "meta description length"};

// The observed value and its length, then the one bound the finding names.
std::vector<EvidenceItem> lengthEvidence(const TextKind& kind, const std::string& value,
                                         std::int64_t length, EvidenceOrigin origin,
                                         std::string boundKey, std::string boundLabel,
                                         std::int64_t bound) {
    // The value shown is the collapsed and trimmed text, the same one the length was counted on,
    // so the two agree. The bound has the configuration as its origin because it does not come
    // from the page.
    return {
        EvidenceItem::make(kind.key, kind.label, EvidenceRole::observed, origin,
                           EvidenceValue::text(value)),
        EvidenceItem::make(std::string(kind.key) + "_length", kind.lengthLabel,
                           EvidenceRole::measured, origin, EvidenceValue::integer(length),
                           EvidenceUnit::characters),
        EvidenceItem::make(std::move(boundKey), std::move(boundLabel), EvidenceRole::threshold,
                           EvidenceOrigin::configuration, EvidenceValue::integer(bound),
                           EvidenceUnit::characters),
    };
}

std::vector<EvidenceItem> tooLongEvidence(const TextKind& kind, const std::string& value,
                                          std::int64_t length, std::int64_t maximum,
                                          EvidenceOrigin origin) {
    return lengthEvidence(kind, value, length, origin, "max_" + std::string(kind.key) + "_length",
                          "Recommended maximum", maximum);
}

std::optional<Finding> shortFinding(const TextKind& kind, const std::string& value,
                                    std::int64_t minimum, const PageSnapshot& page) {
    // A minimum of zero or less switches the short check off. An empty value is left to the
    // missing finding, so that one gap is not reported twice.
    if (minimum <= 0 || value.empty())
        return std::nullopt;
    // Graphemes are what a reader sees as characters: an e followed by a combining accent counts
    // as one, where bytes or code points would give more.
    const std::int64_t length = Text::graphemeCount(value);
    // The minimum itself is long enough: with a minimum of 30, a length of 30 passes and 29 is
    // reported.
    if (length >= minimum)
        return std::nullopt;
    return Finding::make(kind.tooShort, page.url, {},
                         integerText(length) + " " + (length == 1 ? "character" : "characters") +
                             " (Vantorel minimum " + integerText(minimum) +
                             ", a heuristic: Google sets no minimum " + kind.shortTail + ").",
                         std::nullopt,
                         FindingEvidence{lengthEvidence(kind, value, length, htmlOrigin(page),
                                                        "min_" + std::string(kind.key) + "_length",
                                                        "Vantorel minimum (heuristic)", minimum)});
}

std::optional<Finding> lengthFinding(const TextKind& kind, const std::optional<std::string>& stored,
                                     std::int64_t maximum, std::int64_t minimum,
                                     const PageSnapshot& page) {
    // Normalised once, so that the emptiness test, the length and the evidence all speak of the
    // same text.
    const std::string value = judged(stored);
    // The test is on the collapsed text, but the wording looks at the stored optional: a title of
    // two blanks reads as empty, not as absent.
    if (value.empty())
        return Finding::make(kind.missing, page.url, {},
                             stored ? kind.emptyDetail : kind.absentDetail);
    const std::int64_t length = Text::graphemeCount(value);
    // The maximum itself is allowed: with 60, a length of 60 passes and 61 is reported. This
    // branch returns before the minimum is looked at, so a text never gets both findings. Unlike
    // the minimum, a maximum of zero is no off switch: it would report any non-empty text.
    if (length > maximum) {
        return Finding::make(
            kind.tooLong, page.url, {},
            integerText(length) + " characters (recommended \u2264 " + integerText(maximum) + ").",
            std::nullopt,
            FindingEvidence{tooLongEvidence(kind, value, length, maximum, htmlOrigin(page))});
    }
    return shortFinding(kind, value, minimum, page);
}

// The order here is the order in which missing properties are named in the detail and the
// evidence.
constexpr std::array<const char*, 3> basicOpenGraphProperties{"og:title", "og:description",
                                                              "og:image"};

std::vector<EvidenceItem>
socialMetadataEvidence(const std::vector<std::string>& missing,
                       const std::map<std::string, std::string>& openGraph, EvidenceOrigin origin) {
    // Takes in each property of the map, not just the basic ones. A basic property that is there
    // but blank therefore shows up in both lists: as missing, and here with its blank content. The
    // map keeps the records sorted by property name.
    std::vector<EvidenceRecord> present;
    present.reserve(openGraph.size());
    for (const auto& [property, content] : openGraph) {
        present.push_back({{"property", EvidenceScalar::text(property)},
                           {"content", EvidenceScalar::text(content)}});
    }
    return {
        EvidenceItem::make("missing_properties", "Missing or empty", EvidenceRole::observed, origin,
                           EvidenceValue::textList(missing)),
        EvidenceItem::make("present_properties", "Open Graph properties on the page",
                           EvidenceRole::observed, origin,
                           EvidenceValue::records(std::move(present))),
    };
}

std::optional<Finding> socialMetadataFinding(const PageSnapshot& page) {
    std::vector<std::string> missing;
    for (const char* property : basicOpenGraphProperties) {
        const auto it = page.openGraph.find(property);
        // Blanks and tabs count as empty; line breaks do not.
        if (it == page.openGraph.end() || Text::trimWhitespace(it->second).empty())
            missing.emplace_back(property);
    }
    // All gaps share one finding. A page with only og:title filled gets "Missing: og:description,
    // og:image."
    if (missing.empty())
        return std::nullopt;
    return Finding::make(
        IssueCode::socialMetadataMissing, page.url, {},
        "Missing: " + joinedText(missing, ", ") + ".", std::nullopt,
        FindingEvidence{socialMetadataEvidence(missing, page.openGraph, htmlOrigin(page))});
}

std::string upperCasedFirstLetter(const std::string& text) {
    std::string first;
    // Returning false ends the walk after the first grapheme; going on would overwrite it with
    // later ones. A whole grapheme is taken, since cutting after one byte could split a UTF-8
    // character.
    Text::forEachGrapheme(text, [&first](std::string_view character) {
        first = character;
        return false;
    });
    // The size is in bytes, so the rest of the text starts right behind the first grapheme,
    // however many bytes that took. An empty text gives offset 0, which substr accepts.
    return Text::uppercased(first) + text.substr(first.size());
}

// Only a count of 1 is singular, so zero reads "0 words".
std::string wordsText(std::int64_t count) {
    return integerText(count) + (count == 1 ? " word" : " words");
}

} // namespace

// Yields up to three findings in a fixed order: title, description, social metadata. Each is
// judged by itself, so a missing title does not hold back the others.
std::vector<Finding> PageAnalyzer::checkTitleAndDescription(const PageSnapshot& page) const {
    std::vector<Finding> findings;
    if (auto title = lengthFinding(titleKind, page.title, configuration.maxTitleLength,
                                   configuration.contentLength.minTitleLength, page))
        findings.push_back(std::move(*title));
    if (auto description =
            lengthFinding(descriptionKind, page.metaDescription, configuration.maxDescriptionLength,
                          configuration.contentLength.minDescriptionLength, page))
        findings.push_back(std::move(*description));
    if (auto social = socialMetadataFinding(page))
        findings.push_back(std::move(*social));
    return findings;
}

std::optional<Finding>
PageAnalyzer::checkThinContent(const PageSnapshot& page,
                               const std::vector<MissingPageTemplate>& missingPageTemplates) const {
    const std::int64_t minimum = configuration.contentLength.minWordCount;
    // A minimum of zero or less switches the check off. Error pages and other content types are
    // left out, since their word count says nothing about thin content.
    if (minimum <= 0 || !page.isSuccess() || !page.isHTML())
        return std::nullopt;
    // No count means the page is not judged, which differs from a count of zero. This test also
    // guards the dereference of page.wordCount further down and must stay ahead of it. A count
    // equal to the minimum passes.
    if (!page.wordCount || page.wordCount->words >= minimum)
        return std::nullopt;
    // A body cut at the read limit, a page scripts navigated away from, a
    // meta refresh redirect and a soft 404 are not judged as thin.
    if (page.truncated && std::find(page.truncated->begin(), page.truncated->end(),
                                    Truncation::body) != page.truncated->end())
        return std::nullopt;
    if (page.renderedURL || page.metaRefreshRedirect())
        return std::nullopt;
    if (Soft404::assess(page, missingPageTemplates))
        return std::nullopt;

    const WordCount& count = *page.wordCount;
    const bool wasRendered = page.wasRendered();
    const EvidenceOrigin origin = htmlOrigin(page);
    // With 120 words and a minimum of 200, a rendered page reads "120 words of visible text after
    // rendering (Vantorel minimum 200, a heuristic: ...)".
    std::string detail = wordsText(count.words) + " of visible text" +
                         (wasRendered ? " after rendering" : "") + " (Vantorel minimum " +
                         integerText(minimum) +
                         ", a heuristic: Google has no preferred word count).";
    // Caveats on how the number came about, added only where such text was found, since for these
    // scripts a word count cannot go by spaces alone.
    std::vector<std::string> notes;
    if (count.ideographs > 0)
        notes.push_back(integerText(count.ideographs) +
                        " Chinese/Japanese characters are counted one word each");
    if (count.unsegmentedRuns > 0)
        notes.push_back(integerText(count.unsegmentedRuns) +
                        " Thai/Lao/Khmer/Myanmar runs without spaces are counted one word each, so "
                        "the count is low for those languages");
    // With both caveats present they are joined by a semicolon into one sentence; with neither,
    // nothing is added to the detail.
    if (!notes.empty())
        detail += " " + upperCasedFirstLetter(joinedText(notes, "; ")) + ".";
    // Points into the page's own data, or is null when there is no separate served count to
    // compare with. page.raw is read without a test of its own, so this relies on wasRendered()
    // being true only when raw is set.
    const WordCount* served = wasRendered && page.raw->wordCount ? &*page.raw->wordCount : nullptr;
    if (served)
        detail += " The served HTML has " + wordsText(served->words) + ".";

    // The two script counts are listed even when zero, unlike the caveats in the detail, so a
    // reader can see that they played no part.
    std::vector<EvidenceItem> items{
        EvidenceItem::make("word_count", "Words of visible text", EvidenceRole::measured, origin,
                           EvidenceValue::integer(count.words), EvidenceUnit::words),
        EvidenceItem::make("ideographic_characters", "Chinese/Japanese characters counted as words",
                           EvidenceRole::measured, origin, EvidenceValue::integer(count.ideographs),
                           EvidenceUnit::characters),
        EvidenceItem::make("unsegmented_runs", "Thai/Lao/Khmer/Myanmar runs counted as words",
                           EvidenceRole::measured, origin,
                           EvidenceValue::integer(count.unsegmentedRuns), EvidenceUnit::items),
    };
    if (page.textLength) {
        items.push_back(
            EvidenceItem::make("text_length", "Visible text length", EvidenceRole::measured, origin,
                               EvidenceValue::integer(*page.textLength), EvidenceUnit::characters));
    }
    // The origin is fixed to the raw HTML here, because the other counts may describe the rendered
    // page.
    if (served) {
        items.push_back(EvidenceItem::make(
            "raw_word_count", "Words in the served HTML", EvidenceRole::measured,
            EvidenceOrigin::rawHTML, EvidenceValue::integer(served->words), EvidenceUnit::words));
    }
    items.push_back(EvidenceItem::make("min_word_count", "Vantorel minimum (heuristic)",
                                       EvidenceRole::threshold, EvidenceOrigin::configuration,
                                       EvidenceValue::integer(minimum), EvidenceUnit::words));
    // Records the counting method next to the number, because a word count can only be compared
    // with another made the same way.
    items.push_back(
        EvidenceItem::make("word_count_algorithm", "How words are counted", EvidenceRole::reference,
                           EvidenceOrigin::configuration,
                           EvidenceValue::text(std::string(WordCount::methodDescription))));
    return Finding::make(IssueCode::contentThin, page.url, {}, std::move(detail), htmlSource(page),
                         FindingEvidence{std::move(items)});
}

} // namespace vantorel
