// The overview screen on a real model and store: what it shows of a fixture
// scan, where its rows and buttons lead, and that a comparison of the scan
// shown before never shows after a scan change.

#include <Tests/Support/ManualClock.h>
#include <Tests/Support/ManualExecutor.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/StatTile.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/Overview/AgentReadinessSection.h>
#include <Vantorel/Screens/Overview/JavaScriptDependencyBanner.h>
#include <Vantorel/Screens/Overview/OverviewScreen.h>
#include <Vantorel/Screens/Overview/StartHereCard.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Findings/IssueTraits.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <atomic>

namespace vantorel {
namespace {

using testing::application;

// Runs a job on the caller's thread before run returns, so a background result is ready with no
// thread to wait for. What the model then posts to its main executor still waits for
// OverviewModel::run, and that is the one point where a test decides when results arrive.
class InlineBackground final : public BackgroundExecutor {
public:
    void run(Job job) override { job(); }
};

// A model on a fresh store, with a main thread the test runs by hand and
// background work done at once. No scan is ever started.
class OverviewModel {
public:
    // Members declared further down are used here: all of them are initialised before the
    // constructor's body runs. The store, the clock and the main executor stay shared with the
    // fixture, so that tests can write scans and deliver results behind the model's back.
    OverviewModel() {
        // The counter sits behind a shared pointer so that copies of the lambda go on counting
        // together. It is raised before it is read, so the first number given out is 1.
        auto next = std::make_shared<std::atomic<int>>(0);
        m_store =
            std::make_shared<ScanStore>((m_folder.path() / "Scans.sqlite").string(), m_clock,
                                        [next] { return "id-" + Text::integerText(++*next); });
        // The engine gets the same store that saved and failedScan write to, which is how their
        // scans reach the model although the engine ran none of them.
        auto engine = std::make_shared<ScanEngine>(m_store, std::make_shared<CurlTransport>(30.0),
                                                   ScanDefaults{}, SiteAnalyzer(), nullptr, 1);
        // One settings object serves both the crawler settings and the model's services, so the
        // two cannot disagree within a test.
        auto settings = std::make_shared<MemorySettingsStore>();
        model = AppModel::create(
            engine, std::make_shared<CrawlerSettings>(settings),
            std::make_shared<PendingDirectUpdateChannel>(),
            AppModel::Services{main, std::make_shared<InlineBackground>(), settings, nullptr});
    }

    // A finished scan a minute after the one before: its start page links
    // to `pages` pages and to the pages of the findings, which it holds too;
    // with no page, it holds none.
    ScanRecord scan(const std::string& startURL, const std::vector<Finding>& findings,
                    const CrawlFacts& facts = {}, std::int64_t pages = 3,
                    std::optional<JavaScriptDependency> dependency = std::nullopt,
                    ScanStatus status = ScanStatus::completed) {
        // The final address equals the start address and the status is 200, so a scan made here
        // has a start page that answered without a redirect. A test that needs another answer
        // calls saved itself.
        PageSnapshot start{
            .url = startURL, .finalURL = startURL, .statusCode = 200, .contentType = "text/html"};
        // `pages` must not be negative: the cast would turn -1 into a huge size.
        std::vector<PageSnapshot> snapshots(static_cast<std::size_t>(pages));
        // Returns before the start page or any page of a finding is added, so a finding may name
        // an address that no stored page has. As below, a given dependency also means that the
        // scan rendered JavaScript, and the status doubles as the stop reason.
        if (pages == 0)
            return saved(startURL, snapshots, findings, facts, dependency.has_value(), dependency,
                         status, std::string(rawValue(status)));
        for (std::size_t index = 0; index < snapshots.size(); ++index) {
            snapshots[index].url = startURL + "p" + std::to_string(index);
            snapshots[index].statusCode = 200;
        }
        // The search covers pages appended earlier in this loop as well, so two findings on one
        // new address add a single page. Of the head's findings, those on p0, p1 and p2 find their
        // pages already held, while the one on /gone adds a page.
        for (const Finding& finding : findings) {
            const bool held =
                finding.url == startURL ||
                std::ranges::find(snapshots, finding.url, &PageSnapshot::url) != snapshots.end();
            // A finding based on the site's files names no crawled page, so it adds none. When
            // several findings share a new address, the first of them decides its status: 404 for
            // httpClientError, 200 for the others.
            if (!held && issueTraits(finding.code).basis != IssueBasis::siteFiles)
                snapshots.push_back(
                    {.url = finding.url,
                     .statusCode = finding.code == IssueCode::httpClientError ? 404 : 200});
        }
        // Runs before the start page goes into the list, as it would otherwise link to itself, and
        // before `start` is moved from.
        for (const PageSnapshot& page : snapshots)
            start.links.push_back(PageSnapshot::Link{.href = page.url});
        // Puts the start page first, ahead of the pages it links to.
        snapshots.insert(snapshots.begin(), std::move(start));
        return saved(startURL, snapshots, findings, facts, dependency.has_value(), dependency,
                     status, std::string(rawValue(status)));
    }

    // The same with its pages, rendering setting and stop reason as given.
    ScanRecord saved(const std::string& startURL, const std::vector<PageSnapshot>& pages,
                     const std::vector<Finding>& findings, const CrawlFacts& facts,
                     bool renderJavaScript, std::optional<JavaScriptDependency> dependency,
                     ScanStatus status, const std::string& stopReason) {
        // The store reads this clock, so moving it before createScan gives each scan a later time
        // than the one before. Without it, scans made in a row would share one time, and which is
        // the previous one would be unclear.
        m_clock->advance(std::chrono::minutes(1));
        // The project is looked up by start address. Scans meant to be compared with each other
        // must therefore be saved with exactly the same address.
        const auto project = m_store->project(startURL);
        const auto created =
            m_store->createScan(project.id, startURL, CrawlScope::host, 500, renderJavaScript);
        m_store->saveResults(created.id, status, stopReason, pages, facts, findings, dependency);
        // `created` was returned before the results were saved, so the record is read again to
        // carry the status and summary that a screen needs.
        return m_store->scan(created.id);
    }

    // Follows the same steps as saved, but ends in failScan: no pages, facts or findings are
    // stored, only the error text.
    ScanRecord failedScan(const std::string& startURL, const std::string& error) {
        m_clock->advance(std::chrono::minutes(1));
        const auto project = m_store->project(startURL);
        const auto created =
            m_store->createScan(project.id, startURL, CrawlScope::host, 500, false);
        m_store->failScan(created.id, error);
        return m_store->scan(created.id);
    }

    Project project(const std::string& startURL) { return m_store->project(startURL); }

    // The store's lists into the model, so previousScan sees them.
    void reload() {
        // Whatever the model posts to its main executor stays there until run. A test that saves a
        // scan of its own calls reload afterwards and before it builds a screen; otherwise the
        // model's lists would still end at the head.
        model->reloadProjects();
        run();
    }
    // Loads a scan's content into the model without a screen asking for it, and delivers the
    // result before returning.
    void cache(const ScanRecord& scan) {
        model->loadContent(scan.id);
        run();
    }
    // Empties the model's executor only. Qt's event queue, where the screen's redraws wait, is
    // separate; settle takes care of both.
    void run() { main->runPending(); }

    // The executor handed to the model, kept here so that the test can run it. Nothing posted to
    // it happens until then.
    std::shared_ptr<testing::ManualExecutor> main = std::make_shared<testing::ManualExecutor>();
    std::shared_ptr<AppModel> model;

private:
    // Holds the database file. Each fixture has its own folder, so scans of one test never turn up
    // as the previous scan of another.
    vantorel::testing::TemporaryDirectory m_folder;
    // Shared with the store. It moves when saved or failedScan advances it, a minute per scan, and
    // does not follow real time.
    std::shared_ptr<testing::ManualClock> m_clock = std::make_shared<testing::ManualClock>();
    std::shared_ptr<ScanStore> m_store;
};

// Leaves the last two arguments of Finding::make empty. Findings of one code on one page that must
// differ from each other, such as two broken links, are made with Finding::make directly.
Finding finding(IssueCode code, const std::string& url) {
    return Finding::make(code, url, "", "");
}

// Ends in a slash, so paths are appended without one: site + "p0". The .example domain is
// reserved, so the address belongs to no real host.
const std::string site = "https://shop.example/";

// Eight findings under five codes. Four codes become issue rows; agentAISearchDisallowed is
// reported in the agent section instead. Only the finding on /gone is also in the base scan. The
// comparison texts, the row order and the row indexes in the tests depend on this list, so a
// change here has to be carried through to them.
std::vector<Finding> headFindings() {
    return {
        finding(IssueCode::titleDuplicate, site + "p0"),
        finding(IssueCode::titleDuplicate, site + "p1"),
        finding(IssueCode::httpClientError, site + "gone"),
        finding(IssueCode::titleTooLong, site + "p0"),
        finding(IssueCode::titleTooLong, site + "p1"),
        finding(IssueCode::titleTooLong, site + "p2"),
        finding(IssueCode::sitemapInvalid, site + "sitemap.xml"),
        finding(IssueCode::agentAISearchDisallowed, site + "robots.txt"),
    };
}

// Facts for the Crawl rows and the agent section. The expected texts quote their numbers, so each
// group below has to stay in step with the tests.
CrawlFacts fixtureFacts() {
    CrawlFacts facts;
    // Two groups of rules: every agent is kept out of /cart/, and GPTBot out of the whole site.
    facts.robotsTxt =
        RobotsTxtFact{.url = site + "robots.txt",
                      .outcome = RobotsTxtFact::Outcome::parsed,
                      .statusCode = 200,
                      .rules = RobotsTxt::fromText("User-agent: *\nDisallow: /cart/\n\n"
                                                   "User-agent: GPTBot\nDisallow: /\n"),
                      .byteCount = 60};
    // One sitemap that was read, with three addresses, and one that answered 404, with none.
    // Together they give "1 of 2 read, 3 URLs listed".
    SitemapFact read;
    read.url = site + "sitemap.xml";
    read.statusCode = 200;
    read.urls = {site + "p0", site + "p1", site + "p2"};
    SitemapFact missing;
    missing.url = site + "sitemap-news.xml";
    missing.statusCode = 404;
    facts.sitemaps = {read, missing};
    // Both addresses fall under the Disallow: /cart/ rule above, and they are the two of "2 URLs
    // not fetched".
    facts.blockedByRobots = {site + "cart/1", site + "cart/2"};
    facts.agentDiscovery = AgentDiscoveryFacts{};
    return facts;
}

// The template rows add up to the totals: 30 + 10 = 40 pages compared and 9 + 1 = 10 affected.
// Keep them equal when changing one, as the banner's text quotes the totals.
JavaScriptDependency fixtureDependency() {
    JavaScriptDependency dependency;
    dependency.comparedPages = 40;
    dependency.affectedPages = 10;
    dependency.templates = {{"/products/*", 30, 9}, {"/", 10, 1}};
    return dependency;
}

// A missing label gives a marker with its name instead of a null pointer, so a failed comparison
// says which label was not there. To check that a label is absent, the tests use findChild and
// compare with nullptr.
QString labelText(const QWidget& root, const QString& name) {
    const auto* label = root.findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// The screen's redraws are queued: lets them run.
void settle(OverviewModel& fixture) {
    // The order matters: first the model's results are delivered, then Qt handles the redraws they
    // queued. The second round is for work that the first redraw asked of the model. A longer
    // chain of requests would need another round. Nothing here waits for time to pass, so a timer
    // that is not yet due does not fire.
    fixture.run();
    QApplication::processEvents();
    fixture.run();
    QApplication::processEvents();
}

// Lists the rows in the order of the widget tree, not by their position on the screen. A row
// without the issueCode property gives an empty string rather than being left out, so the length
// is still the number of rows.
QStringList issueRowCodes(const QWidget& screen) {
    QStringList codes;
    for (auto* row : screen.findChildren<QAbstractButton*>(QStringLiteral("issueRow")))
        codes.append(row->property("issueCode").toString());
    return codes;
}

// Each test starts with two finished scans of one site, already in the model's lists: `base`, and
// a minute later `head`, whose previous scan is `base`. A scan added by a test comes after both
// and has `head` as its previous one.
class OverviewScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget, and every test on this fixture
        // builds a screen. The plain tests at the end make the call themselves.
        application();
        // Both rendered, as the head's JavaScript dependency says it was:
        // a served scan's page findings do not compare with a rendered one's.
        base = fixture.scan(site,
                            {finding(IssueCode::httpClientError, site + "gone"),
                             finding(IssueCode::titleMissing, site)},
                            fixtureFacts(), 3, JavaScriptDependency{});
        // Saved after the base, as the order of saving decides which scan is the previous one.
        head = fixture.scan(site, headFindings(), fixtureFacts(), 3, fixtureDependency());
        fixture.reload();
    }

    // Gives a screen that has not been settled, so a test can look at it before any result
    // arrives. The project is always that of `site`, so the scan must be one of that site. The
    // test owns the screen, and as a local it is destroyed before the fixture that holds its
    // model.
    std::unique_ptr<OverviewScreen> screen(const ScanRecord& scan) {
        auto made = std::make_unique<OverviewScreen>(desktop.services(fixture.model),
                                                     fixture.project(site), scan);
        made->resize(980, 2100);
        return made;
    }

    OverviewModel fixture;
    // Every call of services() hands out the same opener and clipboard, so a test can read here
    // what any of its screens asked for.
    testing::FakeDesktop desktop;
    ScanRecord base, head;
};

// The first group of checks works because nothing has run on the main executor since the screen
// was made. A call to settle before them would let the results in and remove the state they look
// at.
TEST_F(OverviewScreenTest, ShowsTheTilesAtOnceAndTheResultsOnceLoaded) {
    auto shown = screen(head);
    // Before the model answered: tiles, banner and the spinner only.
    EXPECT_NE(shown->findChild<QWidget*>(QStringLiteral("overviewTiles")), nullptr);
    EXPECT_NE(shown->findChild<JavaScriptDependencyBanner*>(), nullptr);
    EXPECT_NE(shown->findChild<QWidget*>(QStringLiteral("overviewLoading")), nullptr);
    EXPECT_TRUE(issueRowCodes(*shown).isEmpty());

    settle(fixture);
    // findChild also finds hidden widgets, so a null result means that the spinner has left the
    // widget tree, not just that it is out of sight.
    EXPECT_EQ(shown->findChild<QWidget*>(QStringLiteral("overviewLoading")), nullptr);
    // Each code has one row however many findings it has: the three titleTooLong findings make
    // one. The agent finding has no row here.
    EXPECT_EQ(issueRowCodes(*shown), (QStringList{"http_client_error", "sitemap_invalid",
                                                  "title_duplicate", "title_too_long"}));
    // The base's titleMissing on the start page is gone from the head: 1 resolved. Of the head's
    // eight findings, httpClientError on /gone was there before, which leaves 7 new. The agent
    // finding is among those seven, although it is kept out of the issue rows.
    EXPECT_EQ(labelText(*shown, "overviewSincePrevious"),
              QStringLiteral("Since the previous scan: 1 resolved, 7 new"));
    // The title is taken from the issue's descriptor, so rewording it there does not break this
    // test.
    EXPECT_EQ(labelText(*shown, "startHereTitle"),
              QString::fromStdString(descriptor(IssueCode::httpClientError).title));
    EXPECT_EQ(labelText(*shown, "startHereLocation"), QStringLiteral("On /gone"));
    EXPECT_EQ(labelText(*shown, "crawl:Sitemaps"), QStringLiteral("1 of 2 read, 3 URLs listed"));
    EXPECT_EQ(labelText(*shown, "crawl:Blocked by robots.txt"),
              QStringLiteral("2 URLs not fetched"));
    EXPECT_EQ(labelText(*shown, "agentFindingsSummary"),
              QStringLiteral("Agent readiness findings: 1 warning. Counted separately from the "
                             "SEO issue totals."));

    // The screen reads its colours when it lays out, so each palette gets a screen of its own.
    auto light = std::make_unique<OverviewScreen>(desktop.services(fixture.model),
                                                  fixture.project(site), head);
    // Set before settle, so that the results are laid out with this palette's colours.
    light->setPalette(Theme::lightPalette());
    light->resize(980, 2100);
    settle(fixture);
    testing::saveScreenshot(*light, QStringLiteral("overview-light"));
    auto dark = std::make_unique<OverviewScreen>(desktop.services(fixture.model),
                                                 fixture.project(site), head);
    dark->setPalette(Theme::darkPalette());
    dark->resize(980, 2100);
    settle(fixture);
    testing::saveScreenshot(*dark, QStringLiteral("overview-dark"));
}

TEST_F(OverviewScreenTest, ARowLeadsToIssuesFilteredByItsCode) {
    auto shown = screen(head);
    settle(fixture);
    auto& model = *fixture.model;
    int sectionChanges = 0;
    // Changes of other properties arrive through the same signal. The comparison adds 1 for a
    // section change and 0 for the rest, so setting the filter does not count.
    const auto connection = model.changed.connect([&](AppModel::Property property) {
        sectionChanges += property == AppModel::Property::section;
    });
    const auto rows = shown->findChildren<QAbstractButton*>(QStringLiteral("issueRow"));
    // Stops the test here if rows are missing, as the indexes below would otherwise reach past the
    // end of the list.
    ASSERT_EQ(rows.size(), 4);

    // The third row is title_duplicate and the first is http_client_error, in the order the first
    // test checks.
    rows[2]->click();
    EXPECT_EQ(model.issueCodeFilter(), IssueCode::titleDuplicate);
    EXPECT_EQ(model.section(), AppModel::Section::issues);
    EXPECT_EQ(sectionChanges, 1);

    // Already on Issues (the overview stays alive while the host switches):
    // the filter changes, the section is left alone.
    rows[0]->click();
    EXPECT_EQ(model.issueCodeFilter(), IssueCode::httpClientError);
    EXPECT_EQ(model.section(), AppModel::Section::issues);
    EXPECT_EQ(sectionChanges, 1);
}

TEST_F(OverviewScreenTest, BannerCardAndAgentButtonsSetTheirFilters) {
    auto shown = screen(head);
    settle(fixture);
    auto& model = *fixture.model;

    auto* banner = shown->findChild<JavaScriptDependencyBanner*>();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->showIssuesButton(), nullptr);
    banner->showIssuesButton()->click();
    // No page-level JavaScript code in the summary: the site-wide one.
    EXPECT_EQ(model.issueCodeFilter(), IssueCode::jsSiteReliesOnJavaScript);
    EXPECT_EQ(model.section(), AppModel::Section::issues);

    // Goes back to the overview before the next button. The section would otherwise still be
    // Issues from the last click, and the check after it would pass even if the button left the
    // section alone.
    model.setSection(AppModel::Section::overview);
    auto* card = shown->findChild<StartHereCard*>();
    ASSERT_NE(card, nullptr);
    card->actionButton()->click();
    EXPECT_EQ(model.issueCodeFilter(), IssueCode::httpClientError);
    EXPECT_EQ(model.section(), AppModel::Section::issues);

    model.setSection(AppModel::Section::overview);
    auto* agents = shown->findChild<QPushButton*>(QStringLiteral("agentShowFindings"));
    ASSERT_NE(agents, nullptr);
    agents->click();
    EXPECT_EQ(model.issueScope(), IssueScope::category(IssueCategory::agentReadiness));
    // The card's button has just set httpClientError as the filter, so this shows that the agent
    // button clears it as well as setting the scope.
    EXPECT_EQ(model.issueCodeFilter(), std::nullopt);
    EXPECT_EQ(model.section(), AppModel::Section::issues);
}

TEST_F(OverviewScreenTest, AStaleComparisonNeverShowsAfterAScanChange) {
    // With both results cached, the head's comparison is asked for at once
    // and is still on its way when the earlier scan, which has no previous
    // one, is shown.
    fixture.cache(head);
    // With this one cached too, showing it has no loading to wait for, which leaves the head's
    // comparison as the result that arrives late.
    fixture.cache(base);
    auto shown = screen(head);
    // No settle comes between making the screen and this call. With one, the head's comparison
    // would have arrived in time and there would be nothing stale to drop.
    shown->showScan(base);
    settle(fixture);
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("overviewSincePrevious")), nullptr);
    EXPECT_EQ(shown->scan(), base);

    // Going back shows that the head's comparison is held back only while another scan is on
    // screen, and is not lost for good.
    shown->showScan(head);
    settle(fixture);
    EXPECT_EQ(labelText(*shown, "overviewSincePrevious"),
              QStringLiteral("Since the previous scan: 1 resolved, 7 new"));
}

TEST_F(OverviewScreenTest, AStoppedScanSaysNothingSinceThePreviousScan) {
    // Stopped after one page: the previous scan's findings elsewhere were never looked at again.
    const ScanRecord stopped = fixture.scan(site, {}, {}, 1, std::nullopt, ScanStatus::cancelled);
    // The model has to know this scan and the head before it. Without a previous scan the label
    // would be missing anyway, and the test would prove nothing.
    fixture.reload();
    auto shown = screen(stopped);
    settle(fixture);
    // Rules out that the comparison is absent merely because the results are still loading.
    EXPECT_EQ(shown->findChild<QWidget*>(QStringLiteral("overviewLoading")), nullptr);
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("overviewSincePrevious")), nullptr);
}

TEST_F(OverviewScreenTest, ASiteThatDidNotAnswerLeadsWithThatFact) {
    CrawlFacts facts;
    facts.robotsTxt = RobotsTxtFact{.url = site + "robots.txt",
                                    .outcome = RobotsTxtFact::Outcome::unreachable,
                                    .fetchError = "Connection refused.",
                                    .transportFailure = TransportFailure::connectionRefused};
    // With 0 pages not even the start page is stored, and the finding on robots.txt adds no page
    // either.
    const ScanRecord down = fixture.scan(
        site, {finding(IssueCode::robotsTxtUnreachable, site + "robots.txt")}, facts, 0);
    fixture.reload();
    auto shown = screen(down);
    settle(fixture);
    // The scan does have a finding, yet the card that would name it gives way to the lead.
    EXPECT_EQ(shown->findChild<StartHereCard*>(), nullptr);
    EXPECT_EQ(labelText(*shown, "leadTitle"), QStringLiteral("The site didn't answer"));
    // The fetch error from the robots.txt facts appears word for word in the middle of this
    // message, full stop included.
    EXPECT_EQ(labelText(*shown, "leadMessage"),
              QStringLiteral("Vantorel got no HTTP response from https://shop.example/. "
                             "Connection refused. Check that the server is running and that "
                             "this computer can reach it: the address and port, DNS, firewall "
                             "rules and the TLS certificate. Then scan again."));
    // Nothing of the previous scan was looked at again.
    EXPECT_EQ(labelText(*shown, "overviewSincePrevious"),
              QStringLiteral("Since the previous scan: 0 resolved, 1 new"));
}

// Bot protection answered the start page 503 and asked to come back: the
// screen leads with that, not with advice about a server error, and says
// nothing else was read or rendered.
TEST_F(OverviewScreenTest, AStartPageTheSiteWithheldLeadsWithItsStatus) {
    PageSnapshot start{.url = site, .finalURL = site, .statusCode = 503};
    // In seconds: 120 / 60 gives the "about 2 minutes" of the message below.
    start.retryAfter = "120";
    // Uses saved because scan would give the start page a 200, and would turn rendering on only
    // together with a dependency. Here rendering was on and nothing could be compared.
    const ScanRecord refused =
        fixture.saved(site, {start}, {finding(IssueCode::httpServiceUnavailable, site)}, {}, true,
                      std::nullopt, ScanStatus::completed, "completed");
    fixture.reload();
    auto shown = screen(refused);
    settle(fixture);
    EXPECT_EQ(shown->findChild<StartHereCard*>(), nullptr);
    EXPECT_EQ(labelText(*shown, "leadTitle"), QStringLiteral("The site withheld its pages"));
    EXPECT_EQ(labelText(*shown, "leadMessage"),
              QStringLiteral("Vantorel asked for https://shop.example/ and got HTTP 503 Service "
                             "Unavailable. Retry-After: 120 (about 2 minutes). Nothing of the "
                             "site was read, so this scan says nothing about its pages. A CDN, "
                             "firewall or bot protection may be turning crawlers away: allow "
                             "Vantorel's user agent, or scan again later."));
    // The header has no rendering note although the scan was set to render, as there was no page
    // to render.
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("overviewRendering")), nullptr);
    EXPECT_EQ(labelText(*shown, "crawl:Rendering"),
              QStringLiteral("Not checked (no page was read)"));
    const auto tiles = shown->findChildren<StatTile*>();
    ASSERT_FALSE(tiles.empty());
    // The refused start page is stored but not counted as read: 0. A start page that answers 404
    // does count, as the next test shows, and the tile then has another title.
    EXPECT_EQ(tiles.front()->title(), QStringLiteral("Pages read"));
    EXPECT_EQ(tiles.front()->valueText(), QStringLiteral("0"));
}

// A start page that answered 404 with rendering on: the lead says what was
// read, and the header and the tiles say nothing else (no rendering, the
// one page analysed).
TEST_F(OverviewScreenTest, AStartPageThatLedNowhereLeadsWithWhatItAnswered) {
    const PageSnapshot start{.url = site, .finalURL = site, .statusCode = 404};
    const ScanRecord missing =
        fixture.saved(site, {start}, {finding(IssueCode::httpClientError, site)}, {}, true,
                      std::nullopt, ScanStatus::completed, "completed");
    fixture.reload();
    auto shown = screen(missing);
    settle(fixture);
    EXPECT_EQ(shown->findChild<StartHereCard*>(), nullptr);
    EXPECT_EQ(labelText(*shown, "leadTitle"), QStringLiteral("The start page led nowhere"));
    EXPECT_EQ(labelText(*shown, "leadMessage"),
              QStringLiteral("Vantorel asked for https://shop.example/ and got HTTP 404 Not Found. "
                             "Only the start page was read, so this scan says nothing about the "
                             "rest of the site. Check the start address for a typo, or scan the "
                             "site from a page it serves."));
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("overviewRendering")), nullptr);
    EXPECT_EQ(labelText(*shown, "crawl:Rendering"),
              QStringLiteral("Not checked (the start page led nowhere)"));
    const auto tiles = shown->findChildren<StatTile*>();
    ASSERT_FALSE(tiles.empty());
    // Unlike the 503 above, the 404 is an answer the scan could analyse, so the one stored page
    // counts.
    EXPECT_EQ(tiles.front()->title(), QStringLiteral("Pages analyzed"));
    EXPECT_EQ(tiles.front()->valueText(), QStringLiteral("1"));
}

// Quit while robots.txt loaded: the rescan read nothing, and says so rather
// than "no critical issues" and "nothing to fix".
TEST_F(OverviewScreenTest, AnInterruptedRescanThatReadNothingSaysSo) {
    // Status and stop reason differ here, which scan cannot express, as it derives the reason from
    // the status. The lead below follows the status: interrupted, not cancelled.
    const ScanRecord interrupted =
        fixture.saved(site, {}, {}, {}, false, std::nullopt, ScanStatus::interrupted, "cancelled");
    fixture.reload();
    auto shown = screen(interrupted);
    settle(fixture);
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("noStartHere")), nullptr);
    EXPECT_EQ(labelText(*shown, "leadTitle"), QStringLiteral("No page was read"));
    EXPECT_EQ(labelText(*shown, "leadMessage"),
              QStringLiteral("The scan was interrupted before any page was analyzed: Vantorel "
                             "quit while it ran, so it says nothing about the site's issues. Scan "
                             "again to audit the site."));
    EXPECT_EQ(labelText(*shown, "nothingToFix"),
              QStringLiteral("Not checked: no page was crawled."));
    EXPECT_EQ(labelText(*shown, "crawl:robots.txt"),
              QStringLiteral("Not checked (the scan stopped first, or it was turned off)"));
    const auto* agents = shown->findChild<QWidget*>(QStringLiteral("agentReadiness"));
    ASSERT_NE(agents, nullptr);
    // Gathers the texts of all labels in the section, since the note is looked up by its whole
    // text and not by a widget name. On failure the collected texts are printed.
    QStringList notes;
    for (const auto* label : agents->findChildren<QLabel*>())
        notes.append(label->text());
    EXPECT_TRUE(notes.contains(QStringLiteral("Not checked: robots.txt wasn't read for this scan "
                                              "(the scan stopped first, or it was turned off).")))
        << notes.join(QStringLiteral(" | ")).toStdString();
}

// Rendering was asked for and Chromium was missing: the header and the
// Crawl row say that no page was rendered, and why.
TEST_F(OverviewScreenTest, RenderingThatFailedOnEveryPageSaysSoAndWhy) {
    const std::string error = "JavaScript rendering is unavailable: Chromium was not found.";
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
    // The start page and /a. Both carry the error, so that no page at all was rendered; with one
    // page that rendered, the texts below would not be true.
    for (const char* path : {"", "a"}) {
        PageSnapshot page{.url = site + path, .finalURL = site + path, .statusCode = 200};
        page.renderError = error;
        pages.push_back(page);
        findings.push_back(finding(IssueCode::jsRenderFailed, site + path));
    }
    // Rendering is on but there is no dependency, as without a rendered page there is nothing to
    // compare with the served HTML.
    const ScanRecord unrendered = fixture.saved(site, pages, findings, {}, true, std::nullopt,
                                                ScanStatus::completed, "completed");
    fixture.reload();
    auto shown = screen(unrendered);
    settle(fixture);
    EXPECT_EQ(labelText(*shown, "overviewRendering"),
              QStringLiteral("\u00b7 JavaScript rendering failed"));
    // The error closes the text once, although both pages carry it.
    EXPECT_EQ(labelText(*shown, "crawl:Rendering"),
              QStringLiteral("JavaScript rendering was on, but no page could be rendered; pages "
                             "were judged on their served HTML. JavaScript rendering is "
                             "unavailable: Chromium was not found."));
}

TEST_F(OverviewScreenTest, TheStartHereCardCountsPagesNotFindings) {
    const std::string page = site + "broken-links.html";
    // Two broken links on one page, told apart by their targets. Counting findings would give two
    // places; the card has to name the one page.
    const ScanRecord links = fixture.scan(
        site, {Finding::make(IssueCode::brokenInternalLink, page, site + "missing-a", ""),
               Finding::make(IssueCode::brokenInternalLink, page, site + "missing-b", "")});
    fixture.reload();
    auto shown = screen(links);
    settle(fixture);
    EXPECT_EQ(labelText(*shown, "startHereLocation"), QStringLiteral("On /broken-links.html"));
}

TEST_F(OverviewScreenTest, AnotherScansResultsLeaveTheLayoutAlone) {
    auto shown = screen(head);
    settle(fixture);
    // Rebuilding would throw away the reader's scroll position and focus.
    const QPointer<QWidget> section = shown->findChild<QWidget*>(QStringLiteral("issuesSection"));
    ASSERT_FALSE(section.isNull());
    fixture.cache(base);
    // Lets queued redraws run before the check; a rebuild still waiting in the queue would
    // otherwise go unnoticed.
    settle(fixture);
    EXPECT_FALSE(section.isNull());
}

TEST_F(OverviewScreenTest, HeaderLinkOpensTheStartAddress) {
    auto shown = screen(head);
    auto* link = shown->findChild<QPushButton*>(QStringLiteral("overviewLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QString::fromStdString(site));
    link->click();
    // Comparing the whole list also shows that one click makes exactly one request. The test does
    // not settle first: the link is there before any result is loaded.
    EXPECT_EQ(desktop.opener->requested, (std::vector<std::string>{site}));
}

TEST_F(OverviewScreenTest, AFailedScanWithoutSummaryShowsTheEmptyStateOnly) {
    // The error text given here is expected back unchanged as the message of the empty state.
    const auto failed = fixture.failedScan(site, "The site could not be reached.");
    fixture.reload();
    auto shown = screen(failed);
    settle(fixture);
    const auto* empty = shown->findChild<EmptyState*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), QStringLiteral("The scan failed"));
    EXPECT_EQ(empty->message(), QStringLiteral("The site could not be reached."));
    EXPECT_EQ(empty->symbol(), QStringLiteral("exclamationmark.triangle"));
    ASSERT_NE(empty->actionButton(), nullptr);
    EXPECT_EQ(empty->actionButton()->text(), QStringLiteral("Scan Again"));
    // The tiles of a finished scan are there even before its results load. A failed scan has no
    // summary to fill them, so they must be absent after settling too.
    EXPECT_EQ(shown->findChild<QWidget*>(QStringLiteral("overviewTiles")), nullptr);
    EXPECT_TRUE(issueRowCodes(*shown).isEmpty());
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("overviewSincePrevious")), nullptr);
    testing::saveScreenshot(*shown, QStringLiteral("overview-failed"));
}

TEST(AgentReadinessSectionWidget, NotCheckedPartsStillShowTheFindingsLine) {
    application();
    const LocaleServices locale("en_US");
    bool pressed = false;
    // The two empty optionals stand for parts that were not checked. The counts are independent of
    // them: two findings of level info are enough for the findings line and its button.
    AgentReadinessSection unchecked(std::nullopt, std::nullopt, AgentReadinessCounts{.info = 2},
                                    locale, AgentReadinessReach{}, [&] { pressed = true; });
    QStringList texts;
    for (const auto* label : unchecked.findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Not checked: robots.txt wasn't read for this scan (turned off, or the scan predates "
        "robots.txt checks).")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Emerging standards")));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Not checked: this scan predates these checks or they were turned off.")));
    EXPECT_EQ(unchecked.findChild<QWidget*>(QStringLiteral("agentClassTable")), nullptr);
    ASSERT_NE(unchecked.showFindingsButton(), nullptr);
    // click calls the handler before it returns, so `pressed` can be checked without processing
    // events.
    unchecked.showFindingsButton()->click();
    EXPECT_TRUE(pressed);

    // A scan that crawled no page never read the discovery files: nothing
    // was turned off and the scan is not old.
    AgentReadinessSection none(std::nullopt, std::nullopt, AgentReadinessCounts{}, locale,
                               AgentReadinessReach{.noPageCrawled = true, .noPageAnswered = true},
                               {});
    // With no findings counted and an empty callback, the section leaves the button out instead of
    // showing one that does nothing.
    EXPECT_EQ(none.showFindingsButton(), nullptr);
    QStringList noneTexts;
    for (const auto* label : none.findChildren<QLabel*>())
        noneTexts.append(label->text());
    EXPECT_TRUE(noneTexts.contains(QStringLiteral("Not checked: no page was crawled.")));
    EXPECT_TRUE(noneTexts.contains(
        QStringLiteral("Agent readiness findings: not checked, as no page was crawled.")));
    EXPECT_FALSE(noneTexts.contains(
        QStringLiteral("Not checked: this scan predates these checks or they were turned off.")));
}

TEST(JavaScriptDependencyBannerWidget, WithoutAnActionHasNoButton) {
    application();
    auto dependency = fixtureDependency();
    JavaScriptDependencyBanner banner(dependency);
    // Callers must expect null here when they gave no action. The overview screen gives one, which
    // is why its own test finds a button.
    EXPECT_EQ(banner.showIssuesButton(), nullptr);
    EXPECT_EQ(labelText(banner, "bannerFinding"),
              QStringLiteral("On 10 of 40 rendered pages, the main content, the canonical URL or "
                             "a noindex only appears, or changes, after JavaScript runs."));
    // The totals stay at 10 of 40 and only the groups go, so the heading has to disappear rather
    // than stand over an empty list.
    dependency.templates.clear();
    JavaScriptDependencyBanner bare(dependency);
    EXPECT_EQ(bare.findChild<QLabel*>(QStringLiteral("bannerGroupsHeading")), nullptr);
}

} // namespace
} // namespace vantorel
