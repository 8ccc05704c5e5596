/*
 * Turns the response facts of one HTML page into at most three findings: over Googlebot's fetch
 * limit, over a configurable size, and sent without compression. checkResponseSize does the shared
 * gating, then runs three independent checks, each of which returns nothing when its condition is
 * not met or its facts are missing. Each check decides first, then writes the detail sentence,
 * then lists the evidence behind it. The two size checks open with the same items from bodyItems,
 * while the compression check builds its own list.
 */
#include <VantorelAnalysis/ResponseSize/ResponseSizeChecks.h>
#include <VantorelCore/HTTPFacts/GooglebotFetchLimit.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/NumberText.h>
#include <VantorelCore/Text/Numbers.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

namespace {

// Smaller bodies gain too little from compression to be worth a finding.
constexpr std::int64_t minimumCompressibleBytes = 1000;

// Gives the wording used in the detail sentence; the evidence records use rawValue of the kind
// instead. The switch has no default, so a compiler can warn when an enumerator is left out.
std::string_view kindName(MarkupPositions::Kind kind) {
    switch (kind) {
    case MarkupPositions::Kind::canonical:
        return "canonical";
    case MarkupPositions::Kind::robotsMeta:
        return "robots meta tag";
    case MarkupPositions::Kind::jsonLD:
        return "JSON-LD";
    }
    // Reached only by a value outside the enumerators handled above.
    return {};
}

// The items that open both size findings: what was read and how.
std::vector<EvidenceItem> bodyItems(const ResponseFacts& facts, std::int64_t bodyBytes) {
    std::vector<EvidenceItem> items{
        EvidenceItem::make("body_bytes", "Uncompressed body bytes", EvidenceRole::measured,
                           EvidenceOrigin::httpResponse, EvidenceValue::integer(bodyBytes),
                           EvidenceUnit::bytes),
        EvidenceItem::make("body_truncated", "Body cut at the crawl's read limit",
                           EvidenceRole::observed, EvidenceOrigin::transport,
                           EvidenceValue::boolean(facts.bodyTruncated)),
        EvidenceItem::make("body_decoding", "Content coding of the body read",
                           EvidenceRole::observed, EvidenceOrigin::transport,
                           EvidenceValue::text(std::string(rawValue(facts.decoding)))),
    };
    // Added only when the header was received, so a finding without this item means there was no
    // such header.
    if (facts.contentEncoding) {
        items.push_back(EvidenceItem::make("content_encoding", "Content-Encoding received",
                                           EvidenceRole::observed, EvidenceOrigin::httpHeader,
                                           EvidenceValue::text(*facts.contentEncoding)));
    }
    items.push_back(EvidenceItem::make("body_read_limit", "Crawl's body read limit",
                                       EvidenceRole::reference, EvidenceOrigin::configuration,
                                       EvidenceValue::integer(facts.bodyReadLimit),
                                       EvidenceUnit::bytes));
    return items;
}

// Compares the total of body and, where known, headers with the limit, then works out which body
// byte the cutoff falls on and which important elements end after it. Those elements decide the
// severity.
std::optional<Finding> checkFetchLimit(const PageSnapshot& page, const ResponseFacts& facts) {
    const auto total = facts.totalBytes();
    const auto bodyBytes = facts.measuredBodyBytes();
    // A total exactly at the limit is not reported. The body size is checked as well because
    // everything below dereferences it.
    if (!total || total->bytes <= GooglebotFetchLimit::cutoffBytes || !bodyBytes)
        return std::nullopt;

    // Keeps just the byte count; how it was obtained is reported separately through
    // headerBytesMeasurementText(). It stays empty when the header size is unknown, and
    // bodyCutoffByte accepts that.
    const std::optional<std::int64_t> headerBytes =
        facts.headerBytes ? std::optional(facts.headerBytes->bytes) : std::nullopt;
    const std::int64_t cutoff = GooglebotFetchLimit::bodyCutoffByte(headerBytes);

    // A truncated read gives only a lower bound for the body size, hence "At least".
    std::string detail = facts.bodyTruncated ? "At least " + byteCountText(*bodyBytes) +
                                                   " of uncompressed HTML (the crawl read no more)"
                                             : byteCountText(*bodyBytes) + " of uncompressed HTML";
    // Both header cases dereference headerBytes, so a total with either basis must come with
    // facts.headerBytes set. bodyOnly does not touch it.
    switch (total->basis) {
    case ResponseFacts::TotalBasis::bodyAndMeasuredHeaders:
        detail += " plus " + byteCountText(*headerBytes) + " of response headers";
        break;
    case ResponseFacts::TotalBasis::bodyAndEstimatedHeaders:
        detail += " plus about " + byteCountText(*headerBytes) + " of response headers (estimated)";
        break;
    case ResponseFacts::TotalBasis::bodyOnly:
        detail += " (response header size unavailable, not counted)";
        break;
    }
    detail += " is more than Googlebot's 2 MB fetch limit (" +
              byteCountText(GooglebotFetchLimit::cutoffBytes) +
              "); Googlebot ignores what comes after byte " + groupedNumberText(cutoff) +
              " of the body.";

    const auto& markup = facts.markup;
    // Without located positions nothing is said about elements past the cutoff, and the severity
    // stays at high.
    const bool located = markup && markup->status == MarkupPositions::Status::located;
    std::vector<std::string> pastCutoff;
    if (located) {
        // Going kind by kind names each kind at most once, in the order of allCases: three JSON-LD
        // blocks past the cutoff add a single "JSON-LD".
        for (const auto kind : allCases<MarkupPositions::Kind>()) {
            for (const auto& element : markup->elements) {
                // The end decides, so an element the cutoff splits counts as past it. With a
                // cutoff at 1,000, an element from 990 to 1,000 is kept and one from 990 to 1,001
                // is listed.
                if (element.kind == kind && element.end > cutoff) {
                    pastCutoff.emplace_back(kindName(kind));
                    break;
                }
            }
        }
    }
    if (!pastCutoff.empty())
        detail += " Past the cutoff: " + joinedText(pastCutoff, ", ") + ".";
    // Tells the reader that the element list may be incomplete.
    if (markup && markup->capped)
        detail += " Only the first " +
                  Text::integerText(std::int64_t(MarkupPositions::maxElementsPerKind)) +
                  " elements of a kind are listed.";

    auto items = bodyItems(facts, *bodyBytes);
    // The size is added only when known, but the item after it is always present and says how the
    // size was obtained.
    if (headerBytes) {
        items.push_back(EvidenceItem::make("header_bytes", "Response header bytes",
                                           EvidenceRole::measured, EvidenceOrigin::httpResponse,
                                           EvidenceValue::integer(*headerBytes),
                                           EvidenceUnit::bytes));
    }
    items.push_back(
        EvidenceItem::make("header_bytes_measurement", "How the header size was obtained",
                           EvidenceRole::measured, EvidenceOrigin::transport,
                           EvidenceValue::text(std::string(facts.headerBytesMeasurementText()))));
    items.push_back(EvidenceItem::make("total_bytes", "Bytes compared with the limit",
                                       EvidenceRole::measured, EvidenceOrigin::httpResponse,
                                       EvidenceValue::integer(total->bytes), EvidenceUnit::bytes));
    items.push_back(EvidenceItem::make("total_basis", "What the compared bytes count",
                                       EvidenceRole::measured, EvidenceOrigin::httpResponse,
                                       EvidenceValue::text(std::string(rawValue(total->basis)))));
    items.push_back(EvidenceItem::make("body_cutoff_byte", "Body byte where Googlebot stops",
                                       EvidenceRole::measured, EvidenceOrigin::httpResponse,
                                       EvidenceValue::integer(cutoff), EvidenceUnit::bytes));
    // "not_recorded" separates a page without any position data from one whose data has a status
    // of its own.
    items.push_back(EvidenceItem::make(
        "markup_positions", "Element positions", EvidenceRole::measured, EvidenceOrigin::rawHTML,
        EvidenceValue::text(markup ? std::string(rawValue(markup->status)) : "not_recorded")));
    // Lists every recorded element, not just those past the cutoff; each record's position is
    // worked out from the same cutoff as the detail sentence.
    if (located) {
        std::vector<EvidenceRecord> records;
        records.reserve(markup->elements.size());
        for (const auto& element : markup->elements) {
            records.push_back({
                {"kind", EvidenceScalar::text(std::string(rawValue(element.kind)))},
                {"start_byte", EvidenceScalar::integer(element.start)},
                {"end_byte", EvidenceScalar::integer(element.end)},
                {"position", EvidenceScalar::text(std::string(element.fetchLimitPosition(cutoff)))},
            });
        }
        items.push_back(EvidenceItem::make("critical_markup",
                                           "Canonical, robots meta and JSON-LD elements",
                                           EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                           EvidenceValue::records(std::move(records))));
        // Present only when true; a missing item means the list was not capped.
        if (markup->capped) {
            items.push_back(EvidenceItem::make(
                "critical_markup_capped", "Only the first elements are listed",
                EvidenceRole::observed, EvidenceOrigin::rawHTML, EvidenceValue::boolean(true)));
        }
    }
    items.push_back(EvidenceItem::make("googlebot_limit_bytes", "Googlebot fetch limit (2 MB)",
                                       EvidenceRole::threshold, EvidenceOrigin::configuration,
                                       EvidenceValue::integer(GooglebotFetchLimit::cutoffBytes),
                                       EvidenceUnit::bytes));
    items.push_back(EvidenceItem::make(
        "limit_sources", "Google documentation", EvidenceRole::reference,
        EvidenceOrigin::configuration,
        EvidenceValue::urlList({std::string(GooglebotFetchLimit::documentationLink),
                                std::string(GooglebotFetchLimit::blogPostLink)})));

    // High by default, critical once at least one canonical, robots meta tag or JSON-LD element
    // ends past the cutoff.
    return Finding::make(IssueCode::htmlExceedsGooglebotFetchLimit, page.url, "", detail,
                         EvidenceSource::rawHTML, FindingEvidence{std::move(items)},
                         pastCutoff.empty() ? Severity::high : Severity::critical);
}

// Looks at the body alone, without headers, and is independent of the fetch limit check, so one
// page can get both findings.
std::optional<Finding> checkLargeHTML(const PageSnapshot& page, const ResponseFacts& facts,
                                      const ResponseSizeHeuristics& heuristics) {
    // A setting of zero or less turns this check off.
    if (heuristics.largeHTMLKilobytes <= 0)
        return std::nullopt;
    const std::int64_t threshold = heuristics.largeHTMLBytes();
    const auto bodyBytes = facts.measuredBodyBytes();
    // Strictly more than the threshold: a body of exactly that size passes.
    if (!bodyBytes || *bodyBytes <= threshold)
        return std::nullopt;

    const std::string detail = (facts.bodyTruncated ? "At least " : "") +
                               byteCountText(*bodyBytes) + " of uncompressed HTML (Vantorel " +
                               "threshold " + byteCountText(threshold) +
                               ", a heuristic: no search engine sets one).";
    auto items = bodyItems(facts, *bodyBytes);
    items.push_back(EvidenceItem::make("max_html_bytes", "Vantorel threshold (heuristic)",
                                       EvidenceRole::threshold, EvidenceOrigin::configuration,
                                       EvidenceValue::integer(threshold), EvidenceUnit::bytes));
    return Finding::make(IssueCode::htmlLarge, page.url, "", detail, EvidenceSource::rawHTML,
                         FindingEvidence{std::move(items)});
}

// Reports a response only when the request offered a coding, the response named none, and the
// bytes read are known to be the plain body. Any doubt about what was counted ends the check
// without a finding.
std::optional<Finding> checkCompression(const PageSnapshot& page, const ResponseFacts& facts) {
    // These two statuses carry no content, so there is nothing to compress.
    if (page.statusCode == 204 || page.statusCode == 205)
        return std::nullopt;
    const auto accepted = facts.acceptedCodings();
    // A Content-Length below the bytes read means the length counted
    // something else (a coded body the connection already undid).
    const bool lengthAgrees =
        facts.bodyTruncated || !facts.contentLength || *facts.contentLength >= facts.bodyBytes;
    // One failed condition is enough to stop. A body of 999 bytes is too small, while 1,000 is
    // checked. With a Content-Length of 5,000 and 20,000 bytes read in full, lengthAgrees is false
    // and nothing is reported. A truncated body skips that comparison, since its count is not the
    // full length.
    if (!facts.acceptEncoding || accepted.empty() || !facts.contentCodings().empty() ||
        facts.decoding != BodyDecoding::identity || !facts.bodyRead ||
        facts.bodyBytes < minimumCompressibleBytes || !lengthAgrees)
        return std::nullopt;

    // The header can be present even though contentCodings() is empty, so its text is quoted
    // rather than called missing. It is cut to 40 here; the evidence item below keeps the full
    // value.
    const std::string received =
        facts.contentEncoding
            ? "Content-Encoding: " + Text::cutWithinLimit(*facts.contentEncoding, 40)
            : std::string("no Content-Encoding");
    const std::string detail = "Asked for " + joinedText(accepted, ", ") + "; the " +
                               byteCountText(facts.bodyBytes) + " HTML response came with " +
                               received + ". Wire savings are not measured.";

    // Dereferencing acceptEncoding relies on the guard above, which returned when it was absent.
    std::vector<EvidenceItem> items{
        EvidenceItem::make("accept_encoding", "Accept-Encoding sent", EvidenceRole::observed,
                           EvidenceOrigin::transport, EvidenceValue::text(*facts.acceptEncoding)),
        EvidenceItem::make("requested_codings", "Codings asked for", EvidenceRole::observed,
                           EvidenceOrigin::transport, EvidenceValue::textList(accepted)),
    };
    // This header, the content type and the content length are each listed only if received.
    if (facts.contentEncoding) {
        items.push_back(EvidenceItem::make("content_encoding", "Content-Encoding received",
                                           EvidenceRole::observed, EvidenceOrigin::httpHeader,
                                           EvidenceValue::text(*facts.contentEncoding)));
    }
    if (page.contentType) {
        items.push_back(EvidenceItem::make("content_type", "Content type", EvidenceRole::observed,
                                           EvidenceOrigin::httpHeader,
                                           EvidenceValue::text(*page.contentType)));
    }
    if (facts.contentLength) {
        items.push_back(EvidenceItem::make("content_length", "Content-Length received",
                                           EvidenceRole::observed, EvidenceOrigin::httpHeader,
                                           EvidenceValue::integer(*facts.contentLength),
                                           EvidenceUnit::bytes));
    }
    // Takes facts.bodyBytes directly, as the guard has already required bodyRead.
    items.push_back(EvidenceItem::make(
        "body_bytes", "Body bytes received", EvidenceRole::measured, EvidenceOrigin::httpResponse,
        EvidenceValue::integer(facts.bodyBytes), EvidenceUnit::bytes));
    items.push_back(EvidenceItem::make("min_body_bytes", "Vantorel minimum checked (heuristic)",
                                       EvidenceRole::threshold, EvidenceOrigin::configuration,
                                       EvidenceValue::integer(minimumCompressibleBytes),
                                       EvidenceUnit::bytes));
    // Passes no evidence source, unlike the two size findings, which name the raw HTML.
    return Finding::make(IssueCode::responseNotCompressed, page.url, "", detail, std::nullopt,
                         FindingEvidence{std::move(items)});
}

} // namespace

// Findings come out in a fixed order: fetch limit, large HTML, compression.
std::vector<Finding> checkResponseSize(const PageSnapshot& page,
                                       const AnalyzerConfiguration& configuration) {
    std::vector<Finding> findings;
    // Also protects the dereferences of responseFacts and responseSize below. Without heuristics
    // even the fetch limit and compression checks are skipped, although neither reads them.
    if (!configuration.responseSize || !page.isSuccess() || !page.isHTML() || !page.responseFacts)
        return findings;
    const ResponseFacts& facts = *page.responseFacts;
    // All three checks run before the loop starts. Elements of an initializer list are const, so
    // the loop takes a copy of each result, which can then be moved from.
    for (auto finding :
         {checkFetchLimit(page, facts), checkLargeHTML(page, facts, *configuration.responseSize),
          checkCompression(page, facts)}) {
        if (finding)
            findings.push_back(std::move(*finding));
    }
    return findings;
}

} // namespace vantorel
