// Crawler settings: what a stored value reads as, what an assignment
// stores, that every assignment saves all thirteen keys and reports new
// scan defaults, and the scan defaults themselves.

#include <VantorelModel/Platform/AppEnvironment.h>
#include <VantorelModel/Settings/CrawlerSettings.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Property = CrawlerSettings::Property;
using Value = SettingsStore::Value;

// Collects what a CrawlerSettings sends out through its two channels: the onChange callback, which
// hands over complete scan defaults, and the changed signal, which names one property. Both
// callbacks capture `this`, so a recorder must stay at its address, and the settings must not be
// assigned to once it is gone. The tests therefore declare it after the settings and make no
// assignment past its scope.
struct Recorder {
    explicit Recorder(CrawlerSettings& settings) {
        settings.setOnChange(
            [this](const ScanDefaults& defaults) { reported.push_back(defaults); });
        connection =
            settings.changed.connect([this](Property property) { told.push_back(property); });
    }
    // One entry per callback in order of arrival, so front() is the first report and back() the
    // state after the last one.
    std::vector<ScanDefaults> reported;
    std::vector<Property> told;
    Connection connection;
};

// The complete key set, not a sample: the clamping test compares its size with the number of
// values in the store, so a key that is saved but absent here fails that test. The count of 13 in
// the restoring test has to move with it.
const std::vector<std::string> allKeys = {
    "crawler.maxPages",
    "crawler.concurrency",
    "crawler.respectRobotsTxt",
    "crawler.checkResources",
    "crawler.readSitemaps",
    "crawler.renderJavaScript",
    "crawler.scope",
    "analysis.minTitleLength",
    "analysis.minDescriptionLength",
    "analysis.minWordCount",
    "analysis.maxSingleLinkFollowedPages",
    "analysis.maxQueryParameters",
    "analysis.largeHTMLKilobytes",
};

// The write count is read last, after construction and every getter, so it covers both: neither
// may put a default into the store.
TEST(CrawlerSettings, EmptySettingsGiveTheDefaultsAndWriteNothing) {
    auto store = std::make_shared<MemorySettingsStore>();
    CrawlerSettings settings(store);
    EXPECT_EQ(settings.maxPages(), 500);
    EXPECT_EQ(settings.concurrency(), 4);
    EXPECT_TRUE(settings.respectRobotsTxt());
    EXPECT_TRUE(settings.checkResources());
    EXPECT_TRUE(settings.readSitemaps());
    EXPECT_TRUE(settings.renderJavaScript());
    EXPECT_EQ(settings.scope(), CrawlScope::host);
    EXPECT_EQ(settings.minTitleLength(), 10);
    EXPECT_EQ(settings.minDescriptionLength(), 50);
    EXPECT_EQ(settings.minWordCount(), 50);
    EXPECT_EQ(settings.maxSingleLinkFollowedPages(), 1);
    EXPECT_EQ(settings.maxQueryParameters(), 3);
    EXPECT_EQ(settings.largeHTMLKilobytes(), 1000);
    EXPECT_EQ(store->writeCount(), 0u);
}

// Each row puts a single key into a fresh store and reads it through one getter. Rows on both
// sides of a limit pin it down: 10000 pages is accepted and 10001 gives 500, 16 for concurrency is
// accepted and 17 gives 4. A number in text, a fraction and a Boolean are not converted; they give
// the default as well.
TEST(CrawlerSettings, StoredValuesOutOfRangeOrOfAnotherTypeReadAsTheDefault) {
    struct Case {
        const char* key;
        Value stored;
        // A pointer to the getter lets one table serve all the integer settings; the getters
        // listed must share this exact signature.
        std::int64_t (CrawlerSettings::*read)() const;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"crawler.maxPages", std::int64_t{0}, &CrawlerSettings::maxPages, 500},
        {"crawler.maxPages", std::int64_t{-3}, &CrawlerSettings::maxPages, 500},
        // Not clamped: a value this version never wrote reads as the default.
        {"crawler.maxPages", std::int64_t{10001}, &CrawlerSettings::maxPages, 500},
        {"crawler.maxPages", std::string("40"), &CrawlerSettings::maxPages, 500},
        {"crawler.maxPages", 40.5, &CrawlerSettings::maxPages, 500},
        {"crawler.maxPages", true, &CrawlerSettings::maxPages, 500},
        {"crawler.maxPages", std::int64_t{1}, &CrawlerSettings::maxPages, 1},
        {"crawler.maxPages", std::int64_t{10000}, &CrawlerSettings::maxPages, 10000},
        {"crawler.concurrency", std::int64_t{0}, &CrawlerSettings::concurrency, 4},
        {"crawler.concurrency", std::int64_t{17}, &CrawlerSettings::concurrency, 4},
        {"crawler.concurrency", std::int64_t{16}, &CrawlerSettings::concurrency, 16},
        {"analysis.minTitleLength", std::int64_t{61}, &CrawlerSettings::minTitleLength, 10},
        {"analysis.minTitleLength", std::int64_t{0}, &CrawlerSettings::minTitleLength, 0},
        {"analysis.minDescriptionLength", std::int64_t{161}, &CrawlerSettings::minDescriptionLength,
         50},
        {"analysis.minWordCount", std::int64_t{10000}, &CrawlerSettings::minWordCount, 10000},
        {"analysis.maxSingleLinkFollowedPages", std::int64_t{11},
         &CrawlerSettings::maxSingleLinkFollowedPages, 1},
        {"analysis.maxQueryParameters", std::int64_t{100}, &CrawlerSettings::maxQueryParameters,
         100},
        {"analysis.largeHTMLKilobytes", std::int64_t{5001}, &CrawlerSettings::largeHTMLKilobytes,
         1000},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.expected));
        auto store = std::make_shared<MemorySettingsStore>();
        // Stored before the settings object exists, so the value is already there when it is
        // constructed.
        store->write({{row.key, row.stored}});
        // The inner parentheses are required, because a call binds tighter than `.*`. The
        // temporary settings object lives until the expression ends, long enough for the getter to
        // run.
        EXPECT_EQ((CrawlerSettings(store).*row.read)(), row.expected);
    }
}

// No conversion takes place: integer 0 and the text "false" both leave the robots setting at true.
// Scope names match by exact case, so "path" is accepted while "Path" gives host, and an integer
// is not taken as a position in the enumeration.
TEST(CrawlerSettings, BooleansAndTheScopeReadOnlyTheirOwnForms) {
    struct Case {
        const char* key;
        Value stored;
        bool expectedRobots;
        CrawlScope expectedScope;
    };
    const Case cases[] = {
        {"crawler.respectRobotsTxt", false, false, CrawlScope::host},
        {"crawler.respectRobotsTxt", std::int64_t{0}, true, CrawlScope::host},
        {"crawler.respectRobotsTxt", std::string("false"), true, CrawlScope::host},
        {"crawler.scope", std::string("path"), true, CrawlScope::path},
        {"crawler.scope", std::string("subdomains"), true, CrawlScope::subdomains},
        {"crawler.scope", std::string("Path"), true, CrawlScope::host},
        {"crawler.scope", std::string("everything"), true, CrawlScope::host},
        {"crawler.scope", std::int64_t{2}, true, CrawlScope::host},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.key);
        auto store = std::make_shared<MemorySettingsStore>();
        store->write({{row.key, row.stored}});
        CrawlerSettings settings(store);
        // Both settings are checked for every row, so a bad value under one key is also shown to
        // leave the other at its default.
        EXPECT_EQ(settings.respectRobotsTxt(), row.expectedRobots);
        EXPECT_EQ(settings.scope(), row.expectedScope);
    }
}

// Assigning differs from reading: an out-of-range value moves to the nearest limit instead of
// falling back to the default. 25000 pages is stored as 10000, whereas a stored 25000 would read
// as 500.
TEST(CrawlerSettings, AssignmentsAreClampedAndEachSavesAllKeysOnce) {
    struct Case {
        void (CrawlerSettings::*assign)(std::int64_t);
        std::int64_t assigned;
        const char* key;
        std::int64_t stored;
    };
    const Case cases[] = {
        {&CrawlerSettings::setMaxPages, 0, "crawler.maxPages", 1},
        {&CrawlerSettings::setMaxPages, 25000, "crawler.maxPages", 10000},
        {&CrawlerSettings::setMaxPages, 40, "crawler.maxPages", 40},
        {&CrawlerSettings::setConcurrency, 40, "crawler.concurrency", 16},
        {&CrawlerSettings::setMinWordCount, -1, "analysis.minWordCount", 0},
        {&CrawlerSettings::setLargeHTMLKilobytes, 9000, "analysis.largeHTMLKilobytes", 5000},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.assigned));
        auto store = std::make_shared<MemorySettingsStore>();
        CrawlerSettings settings(store);
        Recorder recorder(settings);
        (settings.*row.assign)(row.assigned);
        // One counted write together with thirteen stored values means the whole set goes out in a
        // single call, not key by key.
        EXPECT_EQ(store->writeCount(), 1u);
        EXPECT_EQ(store->integerValue(row.key), row.stored);
        // Asserted, not just expected, because front() on an empty vector is undefined.
        ASSERT_EQ(recorder.reported.size(), 1u);
        EXPECT_EQ(recorder.reported.front(), settings.scanDefaults());
        for (const std::string& key : allKeys)
            EXPECT_TRUE(store->object(key)) << key;
        // With every listed key found above, equal sizes rule out any further key in the store.
        EXPECT_EQ(store->values().size(), allKeys.size());
    }
    auto store = std::make_shared<MemorySettingsStore>();
    CrawlerSettings settings(store);
    Recorder recorder(settings);
    // The report carries the clamped value, not the 0 that was passed, in both places that hold
    // the page limit.
    settings.setMaxPages(0);
    EXPECT_EQ(recorder.reported.front().maxPages, 1);
    EXPECT_EQ(recorder.reported.front().crawl.maxPages, 1);
}

// The two channels differ here. Setting host over the default host still writes once and reports
// scan defaults once, but the signal stays silent; only the change to path sends it.
TEST(CrawlerSettings, AnUnchangedAssignmentStillSavesButTellsNoObserver) {
    auto store = std::make_shared<MemorySettingsStore>();
    CrawlerSettings settings(store);
    Recorder recorder(settings);
    // Emptied so that only signals from the assignments below are counted.
    recorder.told.clear();
    settings.setScope(CrawlScope::host);
    EXPECT_EQ(store->writeCount(), 1u);
    EXPECT_EQ(recorder.reported.size(), 1u);
    EXPECT_TRUE(recorder.told.empty());
    settings.setScope(CrawlScope::path);
    EXPECT_EQ(recorder.told, std::vector<Property>{Property::scope});
    EXPECT_EQ(store->stringValue("crawler.scope"), "path");
}

TEST(CrawlerSettings, RestoringTheDefaultsSavesThirteenTimes) {
    auto store = std::make_shared<MemorySettingsStore>();
    CrawlerSettings settings(store);
    settings.setMaxPages(40);
    settings.setRespectRobotsTxt(false);
    settings.setScope(CrawlScope::subdomains);
    settings.setMinTitleLength(30);
    settings.setLargeHTMLKilobytes(0);
    // Attached after the five assignments above, so the reports counted below come from
    // restoreDefaults alone.
    Recorder recorder(settings);

    settings.restoreDefaults();
    EXPECT_EQ(recorder.reported.size(), 13u);
    // Only the last report is compared with untouched settings, as it is the one sent when all
    // values are back.
    EXPECT_EQ(recorder.reported.back(),
              CrawlerSettings(std::make_shared<MemorySettingsStore>()).scanDefaults());
    // A second store built from the saved values shows that the defaults reached the store and not
    // just the object in memory.
    const auto restored = std::make_shared<MemorySettingsStore>(store->values());
    EXPECT_EQ(CrawlerSettings(restored).scanDefaults(), recorder.reported.back());
    EXPECT_EQ(store->integerValue("crawler.maxPages"), 500);
    EXPECT_EQ(store->boolValue("crawler.respectRobotsTxt"), true);
    EXPECT_EQ(store->stringValue("crawler.scope"), "host");
}

TEST(CrawlerSettings, ScanDefaultsCarryTheSettingsAndEveryOverride) {
    CrawlerSettings settings(std::make_shared<MemorySettingsStore>());
    const ScanDefaults defaults = settings.scanDefaults();
    // Only the user agent is set by hand, so the comparison also requires that default settings
    // leave every other compared field of the crawl configuration at its own default.
    CrawlConfiguration expectedCrawl;
    expectedCrawl.userAgent =
        "Mozilla/5.0 (compatible; Vantorel/" + appVersion() + "; +https://vantorel.org)";
    EXPECT_EQ(defaults.crawl, expectedCrawl);
    EXPECT_EQ(defaults.scope, CrawlScope::host);
    EXPECT_EQ(defaults.maxPages, 500);
    EXPECT_TRUE(defaults.renderJavaScript);
    EXPECT_EQ(defaults.contentLength, (ContentLengthHeuristics{10, 50, 50}));
    EXPECT_EQ(defaults.linkGraph, LinkGraphHeuristics{1});
    EXPECT_EQ(defaults.urlHygiene, URLHygieneHeuristics{3});
    EXPECT_EQ(defaults.responseSize, ResponseSizeHeuristics(1000));

    settings.setRenderJavaScript(false);
    settings.setCheckResources(false);
    settings.setReadSitemaps(false);
    settings.setConcurrency(8);
    settings.setScope(CrawlScope::path);
    // Taken anew after the assignments, since `defaults` above is a separate value that later
    // changes do not touch.
    const ScanDefaults changed = settings.scanDefaults();
    EXPECT_FALSE(changed.renderJavaScript);
    // The crawl's own rendering switch keeps its default.
    EXPECT_TRUE(changed.crawl.renderJavaScript);
    EXPECT_FALSE(changed.crawl.resourceChecks.enabled);
    EXPECT_FALSE(changed.crawl.readSitemaps);
    EXPECT_EQ(changed.crawl.concurrency, 8);
    // The scope is carried twice, inside the crawl configuration and beside it, and both must
    // follow the setting.
    EXPECT_EQ(changed.crawl.scope, CrawlScope::path);
    EXPECT_EQ(changed.scope, CrawlScope::path);
}

} // namespace
} // namespace vantorel
