/*
 * Holds the crawl and analysis settings, loads them from a settings store and turns them into the
 * defaults for a scan. Two tables tie each integer or Boolean property to its key, default and
 * member; the scope is handled by hand beside them. The constructor reads the store once. After
 * that a setter changes the member, notifies observers, writes the whole set back and calls the
 * change handler with fresh scan defaults. Loading and setting treat values out of range
 * differently: the first falls back to the default, the second clamps.
 */
#include <VantorelCore/CrawlFacts/ContentLengthHeuristics.h>
#include <VantorelCore/CrawlFacts/LinkGraphHeuristics.h>
#include <VantorelCore/HTTPFacts/ResponseSizeHeuristics.h>
#include <VantorelCore/Site/URLHygieneHeuristics.h>
#include <VantorelCore/Support/BuildInfo.h>
#include <VantorelEngine/Engine/ScanRequest.h>
#include <VantorelModel/Platform/AppEnvironment.h>
#include <VantorelModel/Settings/CrawlerSettings.h>

#include <algorithm>
#include <array>

namespace vantorel {

// One row of the key table for an integer setting.
struct CrawlerSettings::IntegerSetting {
    // Names the setting to observers and is the key integerSetting searches by, so it must be
    // unique in the table.
    Property property;
    // The name in the store. Renaming it makes a value saved under the former name unreachable,
    // and the setting then reads as its default.
    std::string_view key;
    // Taken anew each time: some defaults are those of a fresh crawl configuration.
    std::int64_t (*defaultValue)();
    // Both bounds are allowed values: the constructor and assign treat them as inclusive.
    Range range;
    // A pointer to member, so one loop or function can read and write the setting of whichever
    // object it runs on.
    std::int64_t CrawlerSettings::*field;

    // The size is written out, so a new row needs a higher number. A number above the rows given
    // would compile and leave a zeroed row, whose null pointers the constructor would follow.
    static const std::array<IntegerSetting, 8>& all() {
        static const std::array<IntegerSetting, 8> table{{
            {Property::maxPages,
             "crawler.maxPages",
             [] { return std::int64_t{500}; },
             {ScanRequest::minimumMaxPages, ScanRequest::maximumMaxPages},
             &CrawlerSettings::m_maxPages},
            {Property::concurrency,
             "crawler.concurrency",
             [] { return CrawlConfiguration().concurrency; },
             {1, 16},
             &CrawlerSettings::m_concurrency},
            {Property::minTitleLength,
             "analysis.minTitleLength",
             [] { return ContentLengthHeuristics::defaultMinTitleLength; },
             {ContentLengthHeuristics::titleLengthRange.lowerBound,
              ContentLengthHeuristics::titleLengthRange.upperBound},
             &CrawlerSettings::m_minTitleLength},
            {Property::minDescriptionLength,
             "analysis.minDescriptionLength",
             [] { return ContentLengthHeuristics::defaultMinDescriptionLength; },
             {ContentLengthHeuristics::descriptionLengthRange.lowerBound,
              ContentLengthHeuristics::descriptionLengthRange.upperBound},
             &CrawlerSettings::m_minDescriptionLength},
            {Property::minWordCount,
             "analysis.minWordCount",
             [] { return ContentLengthHeuristics::defaultMinWordCount; },
             {ContentLengthHeuristics::wordCountRange.lowerBound,
              ContentLengthHeuristics::wordCountRange.upperBound},
             &CrawlerSettings::m_minWordCount},
            {Property::maxSingleLinkFollowedPages,
             "analysis.maxSingleLinkFollowedPages",
             [] { return LinkGraphHeuristics::defaultMaxSingleLinkFollowedPages; },
             {LinkGraphHeuristics::minimumMaxSingleLinkFollowedPages,
              LinkGraphHeuristics::maximumMaxSingleLinkFollowedPages},
             &CrawlerSettings::m_maxSingleLinkFollowedPages},
            {Property::maxQueryParameters,
             "analysis.maxQueryParameters",
             [] { return URLHygieneHeuristics::defaultMaxQueryParameters; },
             {URLHygieneHeuristics::maxQueryParametersRange.lowerBound,
              URLHygieneHeuristics::maxQueryParametersRange.upperBound},
             &CrawlerSettings::m_maxQueryParameters},
            {Property::largeHTMLKilobytes,
             "analysis.largeHTMLKilobytes",
             [] { return ResponseSizeHeuristics::defaultLargeHTMLKilobytes; },
             {ResponseSizeHeuristics::minimumKilobytes, ResponseSizeHeuristics::maximumKilobytes},
             &CrawlerSettings::m_largeHTMLKilobytes},
        }};
        return table;
    }
};

// One row of the key table for a Boolean setting.
struct CrawlerSettings::BoolSetting {
    Property property;
    std::string_view key;
    // A function like its integer counterpart, so the value is taken from a freshly built
    // configuration when asked for.
    bool (*defaultValue)();
    bool CrawlerSettings::*field;

    // The constructor, settingKinds and save loop over this table, so a new row is loaded,
    // declared and written without changes there. It still needs its own setter, a line in
    // restoreDefaults and a place in scanDefaults.
    static const std::array<BoolSetting, 4>& all() {
        static const std::array<BoolSetting, 4> table{{
            {Property::respectRobotsTxt, "crawler.respectRobotsTxt",
             [] { return CrawlConfiguration().respectRobotsTxt; },
             &CrawlerSettings::m_respectRobotsTxt},
            {Property::checkResources, "crawler.checkResources",
             [] { return CrawlConfiguration().resourceChecks.enabled; },
             &CrawlerSettings::m_checkResources},
            {Property::readSitemaps, "crawler.readSitemaps",
             [] { return CrawlConfiguration().readSitemaps; }, &CrawlerSettings::m_readSitemaps},
            {Property::renderJavaScript, "crawler.renderJavaScript",
             [] { return ScanDefaults().renderJavaScript; }, &CrawlerSettings::m_renderJavaScript},
        }};
        return table;
    }
};

namespace {

// The scope is stored as text and has no table row, so settingKinds, the constructor and save each
// name this key themselves.
constexpr std::string_view scopeKey = "crawler.scope";

} // namespace

// The property must have a row in the integer table. The search result is dereferenced without a
// check, so a Boolean property or Property::scope would read past the end.
const CrawlerSettings::IntegerSetting& CrawlerSettings::integerSetting(Property property) {
    const auto& table = IntegerSetting::all();
    return *std::find_if(table.begin(), table.end(),
                         [&](const IntegerSetting& row) { return row.property == property; });
}

// Has the same precondition as integerSetting: integer properties only.
CrawlerSettings::Range CrawlerSettings::range(Property property) {
    return integerSetting(property).range;
}

// Lists every key this class reads or writes with its type: 8 integers, 4 Booleans and the scope
// as text, 13 entries in all.
SettingsStore::Kinds CrawlerSettings::settingKinds() {
    SettingsStore::Kinds kinds;
    for (const IntegerSetting& row : IntegerSetting::all())
        kinds.emplace_back(row.key, SettingsStore::Kind::integer);
    for (const BoolSetting& row : BoolSetting::all())
        kinds.emplace_back(row.key, SettingsStore::Kind::boolean);
    kinds.emplace_back(scopeKey, SettingsStore::Kind::text);
    return kinds;
}

CrawlerSettings::CrawlerSettings(std::shared_ptr<SettingsStore> defaults)
    : m_defaults(std::move(defaults)) {
    // Values out of range read as the default, not clamped: a stored 20000
    // pages is a value this version never wrote.
    for (const IntegerSetting& row : IntegerSetting::all()) {
        // A missing value and one out of range end the same way. For concurrency, with the range 1
        // to 16, a stored 16 is kept, while 0 or 17 gives the default. The store itself is not
        // corrected here; the next save overwrites it.
        const std::optional<std::int64_t> stored = m_defaults->integerValue(row.key);
        this->*row.field = stored && *stored >= row.range.lower && *stored <= row.range.upper
                               ? *stored
                               : row.defaultValue();
    }
    // Only a missing value needs the default, since a Boolean has no range to leave.
    for (const BoolSetting& row : BoolSetting::all())
        this->*row.field = m_defaults->boolValue(row.key).value_or(row.defaultValue());
    // A missing scope and a text that names no known scope both read as host.
    const std::optional<std::string> scope = m_defaults->stringValue(scopeKey);
    m_scope =
        scope ? fromRawValue<CrawlScope>(*scope).value_or(CrawlScope::host) : CrawlScope::host;
}

// Clamps where the constructor would reject: setting concurrency to 40 stores 16, and 0 stores 1.
// What is written therefore lies in the range the constructor accepts, and survives the next load.
void CrawlerSettings::assign(Property property, std::int64_t value) {
    const IntegerSetting& row = integerSetting(property);
    assignNotifying(this->*row.field, std::clamp(value, row.range.lower, row.range.upper), changed,
                    property);
    // Must follow the assignment, because save reads the members. It runs for every call, even
    // when the value is the one already held.
    save();
}

// Takes the member directly instead of searching the table. The caller must pass the member and
// property of the same setting, or observers are told of the wrong one.
void CrawlerSettings::assign(bool CrawlerSettings::*field, Property property, bool value) {
    assignNotifying(this->*field, value, changed, property);
    save();
}

void CrawlerSettings::setMaxPages(std::int64_t value) {
    assign(Property::maxPages, value);
}
void CrawlerSettings::setConcurrency(std::int64_t value) {
    assign(Property::concurrency, value);
}
void CrawlerSettings::setRespectRobotsTxt(bool value) {
    assign(&CrawlerSettings::m_respectRobotsTxt, Property::respectRobotsTxt, value);
}
void CrawlerSettings::setCheckResources(bool value) {
    assign(&CrawlerSettings::m_checkResources, Property::checkResources, value);
}
void CrawlerSettings::setReadSitemaps(bool value) {
    assign(&CrawlerSettings::m_readSitemaps, Property::readSitemaps, value);
}
void CrawlerSettings::setRenderJavaScript(bool value) {
    assign(&CrawlerSettings::m_renderJavaScript, Property::renderJavaScript, value);
}
// Does by hand what assign does for the others, as neither overload fits an enumeration.
void CrawlerSettings::setScope(CrawlScope value) {
    assignNotifying(m_scope, value, changed, Property::scope);
    save();
}
void CrawlerSettings::setMinTitleLength(std::int64_t value) {
    assign(Property::minTitleLength, value);
}
void CrawlerSettings::setMinDescriptionLength(std::int64_t value) {
    assign(Property::minDescriptionLength, value);
}
void CrawlerSettings::setMinWordCount(std::int64_t value) {
    assign(Property::minWordCount, value);
}
void CrawlerSettings::setMaxSingleLinkFollowedPages(std::int64_t value) {
    assign(Property::maxSingleLinkFollowedPages, value);
}
void CrawlerSettings::setMaxQueryParameters(std::int64_t value) {
    assign(Property::maxQueryParameters, value);
}
void CrawlerSettings::setLargeHTMLKilobytes(std::int64_t value) {
    assign(Property::largeHTMLKilobytes, value);
}

// Goes through the setters, so each of the 13 settings notifies, saves and calls the change
// handler in turn. Until the last one has run, a handler receives a mix of restored and former
// values.
void CrawlerSettings::restoreDefaults() {
    const auto integerDefault = [](Property property) {
        return integerSetting(property).defaultValue();
    };
    const CrawlConfiguration crawl;
    setMaxPages(integerDefault(Property::maxPages));
    setConcurrency(integerDefault(Property::concurrency));
    setRespectRobotsTxt(crawl.respectRobotsTxt);
    setCheckResources(crawl.resourceChecks.enabled);
    setReadSitemaps(crawl.readSitemaps);
    setRenderJavaScript(true);
    setScope(CrawlScope::host);
    setMinTitleLength(integerDefault(Property::minTitleLength));
    setMinDescriptionLength(integerDefault(Property::minDescriptionLength));
    setMinWordCount(integerDefault(Property::minWordCount));
    setMaxSingleLinkFollowedPages(integerDefault(Property::maxSingleLinkFollowedPages));
    setMaxQueryParameters(integerDefault(Property::maxQueryParameters));
    setLargeHTMLKilobytes(integerDefault(Property::largeHTMLKilobytes));
}

// Writes all settings whichever one changed, then reports them. The setters call it after changing
// their member.
void CrawlerSettings::save() {
    // In the order of the key table; one write of the whole settings.
    SettingsStore::Entries entries;
    // Integer rows are added by name, unlike the Boolean ones, because the scope and the Booleans
    // stand between them. A new integer setting must be added to one of the lists below, or it is
    // loaded but never written.
    const auto addInteger = [&](Property property) {
        const IntegerSetting& row = integerSetting(property);
        entries.emplace_back(std::string(row.key), this->*row.field);
    };
    addInteger(Property::maxPages);
    addInteger(Property::concurrency);
    for (const BoolSetting& row : BoolSetting::all())
        entries.emplace_back(std::string(row.key), this->*row.field);
    entries.emplace_back(std::string(scopeKey), std::string(rawValue(m_scope)));
    for (const Property property : {Property::minTitleLength, Property::minDescriptionLength,
                                    Property::minWordCount, Property::maxSingleLinkFollowedPages,
                                    Property::maxQueryParameters, Property::largeHTMLKilobytes})
        addInteger(property);
    // The write comes before the handler, so if it throws, the handler is not called, though the
    // member has already changed.
    m_defaults->write(entries);
    // The handler is optional. It receives a complete new value rather than the single change.
    if (m_onChange)
        m_onChange(scanDefaults());
}

// Replaces the former handler and tells observers so. The new handler is not called with the
// current settings; it first runs at the next save.
void CrawlerSettings::setOnChange(ChangeHandler handler) {
    m_onChange = std::move(handler);
    changed.notify(Property::onChange);
}

std::string CrawlerSettings::userAgent() {
    return "Mozilla/5.0 (compatible; Vantorel/" + appVersion() + "; +" +
           std::string(BuildInfo::makerSite) + ")";
}

// Builds a separate value from the current members on each call, so later changes to the settings
// don't reach a result already handed out.
ScanDefaults CrawlerSettings::scanDefaults() const {
    ScanDefaults defaults;
    defaults.scope = m_scope;
    defaults.maxPages = m_maxPages;
    defaults.renderJavaScript = m_renderJavaScript;
    // Everything else of the crawl keeps its default, the crawl's own
    // rendering switch among it.
    defaults.crawl = CrawlConfiguration();
    // Scope and page limit exist on both levels and are set from the same members, so the two
    // agree. These lines must stay after the assignment of the fresh configuration, which would
    // otherwise wipe them.
    defaults.crawl.scope = m_scope;
    defaults.crawl.maxPages = m_maxPages;
    defaults.crawl.concurrency = m_concurrency;
    defaults.crawl.respectRobotsTxt = m_respectRobotsTxt;
    defaults.crawl.readSitemaps = m_readSitemaps;
    defaults.crawl.resourceChecks.enabled = m_checkResources;
    defaults.crawl.userAgent = userAgent();
    // The three values are given by position: title length, description length, word count.
    // Swapping two would still compile.
    defaults.contentLength =
        ContentLengthHeuristics{m_minTitleLength, m_minDescriptionLength, m_minWordCount};
    defaults.linkGraph = LinkGraphHeuristics{m_maxSingleLinkFollowedPages};
    defaults.urlHygiene = URLHygieneHeuristics{m_maxQueryParameters};
    defaults.responseSize = ResponseSizeHeuristics(m_largeHTMLKilobytes);
    return defaults;
}

} // namespace vantorel
