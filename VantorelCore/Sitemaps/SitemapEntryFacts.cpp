#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Sitemaps/SitemapEntryFacts.h>
#include <VantorelCore/Sitemaps/W3CDatetime.h>
#include <VantorelCore/Text/Graphemes.h>

namespace vantorel {

namespace {

std::string clipped(std::string_view text) {
    return Text::cutAddingEllipsis(text, SitemapEntryFacts::maxStoredCharacters);
}

// Example locations are kept as written, but never with a user name or password.
std::string clippedLocation(std::string_view loc) {
    return clipped(HreflangValue::removingCredentialsKeepingText(loc));
}

void keepExample(std::vector<SitemapEntryValue>& examples, std::string_view loc,
                 std::string_view value) {
    if (examples.size() < SitemapEntryFacts::maxExamples)
        examples.push_back(SitemapEntryValue{.loc = clippedLocation(loc), .value = clipped(value)});
}

} // namespace

Json SitemapEntryValue::toJSON() const {
    Json json = Json::object();
    json::put(json, "loc", loc);
    json::put(json, "value", value);
    return json;
}

SitemapEntryValue SitemapEntryValue::fromJSON(const Json& json) {
    return SitemapEntryValue{
        .loc = json::required<std::string>(json, "loc"),
        .value = json::required<std::string>(json, "value"),
    };
}

std::optional<std::string> SitemapEntryFacts::lastmodPattern() const {
    const std::int64_t valid = lastmodCount - invalidLastmodCount;
    if (valid >= generationTimePatternMinimum && timedLastmodCount == valid &&
        lastmodsAtReferenceCount == valid)
        return "generation_time";
    if (valid >= identicalPatternMinimum && distinctLastmodCount == 1)
        return "identical";
    return std::nullopt;
}

SitemapEntryFacts::Builder::Builder(std::optional<Date> referenceDate_,
                                    std::optional<ReferenceSource> source)
    : referenceDate(referenceDate_) {
    if (referenceDate) {
        facts.reference = W3CDatetime::utcString(*referenceDate);
        facts.referenceSource = source;
    }
}

void SitemapEntryFacts::Builder::add(std::string_view loc, std::optional<std::string_view> lastmod,
                                     bool hasPriority, bool hasChangefreq, bool inURLSet) {
    if (!loc.empty() && HreflangValue::hrefProblem(loc) == HreflangProblem::hrefNotFullyQualified) {
        ++facts.relativeLocCount;
        if (facts.relativeLocs.size() < maxExamples)
            facts.relativeLocs.push_back(clippedLocation(loc));
    }
    if (hasPriority)
        ++facts.priorityCount;
    if (hasChangefreq)
        ++facts.changefreqCount;
    if (!lastmod || lastmod->empty())
        return;

    ++facts.lastmodCount;
    const auto value = W3CDatetime::parse(*lastmod);
    if (!value) {
        ++facts.invalidLastmodCount;
        keepExample(facts.invalidLastmods, loc, *lastmod);
        return;
    }

    if (distinct.emplace(*lastmod).second) {
        facts.distinctLastmodCount = static_cast<std::int64_t>(distinct.size());
        facts.identicalLastmod =
            distinct.size() == 1 ? std::optional(clipped(*lastmod)) : std::nullopt;
    }

    if (!referenceDate)
        return;
    if (value->isFuture(*referenceDate)) {
        ++facts.futureLastmodCount;
        keepExample(facts.futureLastmods, loc, *lastmod);
    }
    if (value->hasTime && inURLSet) {
        ++facts.timedLastmodCount;
        const auto difference = value->start - *referenceDate;
        if (difference <= referenceTolerance && difference >= -referenceTolerance)
            ++facts.lastmodsAtReferenceCount;
    }
}

Json SitemapEntryFacts::toJSON() const {
    Json json = Json::object();
    json::put(json, "lastmodCount", lastmodCount);
    json::put(json, "invalidLastmodCount", invalidLastmodCount);
    json::put(json, "invalidLastmods", invalidLastmods);
    json::put(json, "futureLastmodCount", futureLastmodCount);
    json::put(json, "futureLastmods", futureLastmods);
    json::put(json, "distinctLastmodCount", distinctLastmodCount);
    json::putIfPresent(json, "identicalLastmod", identicalLastmod);
    json::put(json, "timedLastmodCount", timedLastmodCount);
    json::put(json, "lastmodsAtReferenceCount", lastmodsAtReferenceCount);
    json::put(json, "priorityCount", priorityCount);
    json::put(json, "changefreqCount", changefreqCount);
    json::put(json, "relativeLocCount", relativeLocCount);
    json::put(json, "relativeLocs", relativeLocs);
    json::putIfPresent(json, "reference", reference);
    json::putIfPresent(json, "referenceSource", referenceSource);
    return json;
}

SitemapEntryFacts SitemapEntryFacts::fromJSON(const Json& json) {
    return SitemapEntryFacts{
        .lastmodCount = json::required<std::int64_t>(json, "lastmodCount"),
        .invalidLastmodCount = json::required<std::int64_t>(json, "invalidLastmodCount"),
        .invalidLastmods = json::required<std::vector<SitemapEntryValue>>(json, "invalidLastmods"),
        .futureLastmodCount = json::required<std::int64_t>(json, "futureLastmodCount"),
        .futureLastmods = json::required<std::vector<SitemapEntryValue>>(json, "futureLastmods"),
        .distinctLastmodCount = json::required<std::int64_t>(json, "distinctLastmodCount"),
        .identicalLastmod = json::optional<std::string>(json, "identicalLastmod"),
        .timedLastmodCount = json::required<std::int64_t>(json, "timedLastmodCount"),
        .lastmodsAtReferenceCount = json::required<std::int64_t>(json, "lastmodsAtReferenceCount"),
        .priorityCount = json::required<std::int64_t>(json, "priorityCount"),
        .changefreqCount = json::required<std::int64_t>(json, "changefreqCount"),
        .relativeLocCount = json::required<std::int64_t>(json, "relativeLocCount"),
        .relativeLocs = json::required<std::vector<std::string>>(json, "relativeLocs"),
        .reference = json::optional<std::string>(json, "reference"),
        .referenceSource = json::optional<ReferenceSource>(json, "referenceSource"),
    };
}

} // namespace vantorel
