// The onboarding's rules over the real model, engine and store: the road
// through the steps by button, a first audit of a local site from start to
// the issues screen, what the completion step shows for each outcome, and
// the completion of onboarding.

#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/OnboardingModel.h>

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace vantorel {
namespace {

using Step = OnboardingFlow::Step;

// The tests drive an OnboardingModel over the fixture's real model and engine. Work posted to the
// main queue runs when a test calls run(), so each test decides when a step of the flow may
// advance.
class OnboardingTest : public ::testing::Test {
protected:
    // Waits for the scan's end at once; the test's background work runs inline.
    static OnboardingModel::ScanWaiter waiter(testing::ModelFixture& on) {
        // The lambda keeps a reference to the fixture, so the fixture has to outlive the
        // onboarding model that holds the waiter.
        return [&on](const std::string& scanID, std::function<void()> ended) {
            // Blocks the calling thread until the engine has finished the scan. The callback is
            // then posted, not called, so the flow moves on only at the next run() of that
            // fixture.
            on.engine().waitForScan(scanID);
            on.main().post(std::move(ended));
        };
    }
    std::unique_ptr<OnboardingModel> make() {
        return std::make_unique<OnboardingModel>(fixture.sharedModel(), waiter(fixture));
    }
    // Starts the first audit of the address and follows it to its end.
    static std::string audit(testing::ModelFixture& on, OnboardingModel& onboarding,
                             const std::string& address) {
        onboarding.setAddress(address);
        onboarding.startFirstAudit();
        // Lets the model answer the start. Only after this can the flow stand on the audit step,
        // which carries the scan's ID.
        on.run();
        const auto* step = std::get_if<Step::Audit>(&onboarding.flow().step.value);
        // Any other step means that the start was refused. The empty ID tells the caller so, and
        // the tests then print the model's last error.
        if (!step)
            return {};
        const std::string scanID = step->scanID;
        // The order matters: the wait registers the end callback, finishScans lets the scan's work
        // complete, and the last run() delivers what was posted, which moves the flow to the
        // completion step.
        onboarding.waitForFirstAudit(scanID);
        on.finishScans();
        on.run();
        return scanID;
    }
    std::string audit(OnboardingModel& onboarding, const std::string& address) {
        return audit(fixture, onboarding, address);
    }

    // Tests create their onboarding models as locals of the test body, so these are destroyed
    // before this member is.
    testing::ModelFixture fixture;
    LocaleServices locale{"en_US"};
};

TEST_F(OnboardingTest, EachButtonLeadsToItsStep) {
    using Press = void (OnboardingModel::*)();
    struct Case {
        const char* name;
        std::vector<Press> presses;
        Step step;
        bool offersConnectInstead;
    };
    // Skipping the connect step before an audit leads to the address step, and from there the
    // offer to connect instead is not made again. The offer appears only when the address step was
    // reached without passing the connect step.
    const Case cases[] = {
        {"Connect Your AI Agent", {&OnboardingModel::connectAgent}, {Step::ConnectAgent{}}, false},
        {"Scan in Vantorel", {&OnboardingModel::scanHere}, {Step::AddWebsite{}}, true},
        {"agent, then skip: no second offer",
         {&OnboardingModel::connectAgent, &OnboardingModel::skipConnect},
         {Step::AddWebsite{}},
         false},
        {"agent connected",
         {&OnboardingModel::connectAgent, &OnboardingModel::agentConnected},
         {Step::Finished{}},
         false},
        {"scan, then Connect an Agent Instead",
         {&OnboardingModel::scanHere, &OnboardingModel::connectAgent},
         {Step::ConnectAgent{}},
         false},
        {"a connection outside the connect step changes nothing",
         {&OnboardingModel::scanHere, &OnboardingModel::agentConnected},
         {Step::AddWebsite{}},
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new onboarding model for each row starts the flow afresh, while the application model
        // behind it is shared by all rows.
        OnboardingModel onboarding(fixture.sharedModel(), waiter(fixture));
        for (const Press press : row.presses)
            (onboarding.*press)();
        EXPECT_EQ(onboarding.flow().step, row.step);
        EXPECT_EQ(onboarding.offersConnectInstead(), row.offersConnectInstead);
        // completeOnboarding doubles as a question: it returns false and leaves the user in the
        // flow unless the finished step has been reached.
        EXPECT_EQ(onboarding.completeOnboarding(),
                  std::holds_alternative<Step::Finished>(row.step.value));
    }
}

// Follows one flow from address to issues list. Each stage depends on the one before: the audit
// gives the scan ID, the completion gives the issue code, and that code becomes the filter that
// must still lead to the issues section at the end.
TEST_F(OnboardingTest, AFirstAuditLeadsThroughTheConnectStepToTheFilteredIssues) {
    fixture.serveSite();
    const auto onboarding = make();
    onboarding->scanHere();
    const std::string scanID = audit(*onboarding, fixture.siteURL());
    ASSERT_FALSE(scanID.empty()) << fixture.model().lastError().value_or("");
    ASSERT_EQ(onboarding->flow().step, (Step{Step::Complete{scanID}}));
    EXPECT_TRUE(onboarding->flow().hasAudited);

    const auto completion = onboarding->completion(scanID, locale);
    const auto* result = std::get_if<OnboardingModel::Result>(&completion);
    // The streamed std::get is evaluated only when the assertion fails, so it does not throw while
    // the completion holds a Result.
    ASSERT_NE(result, nullptr) << std::get<OnboardingModel::Failure>(completion).message;
    // Both optionals are dereferenced unchecked. That relies on the finished audit having left its
    // project selected and its scan displayed.
    const ScanRecord record = *fixture.model().displayedScan(*fixture.model().selectedProjectID());
    // The plain number matches only for counts other than 1 and below 1,000, since the text says
    // "1 page" for one and groups thousands, as in "1,234 pages". The fixture site has to stay
    // within that.
    EXPECT_EQ(result->pagesAnalyzed,
              std::to_string(record.summary->pagesAnalyzed) + " pages analyzed.");
    EXPECT_EQ(result->tiles[0].title, "Critical");
    EXPECT_EQ(result->tiles[2].title, "Warnings");
    EXPECT_EQ(result->tiles[2].value, record.summary->warning);
    // The next step dereferences startHere, so the test has to stop here if the site produced no
    // finding to start with.
    ASSERT_TRUE(result->startHere) << "the fixture site has findings";
    EXPECT_EQ(result->nothingRead, std::nullopt);

    // The card's button: the issue filter, then the connect step after the audit.
    onboarding->exploreIssues(result->startHere->code);
    EXPECT_EQ(fixture.model().issueCodeFilter(), result->startHere->code);
    EXPECT_EQ(onboarding->flow().step, (Step{Step::ConnectAgent{}}));
    // The same button led to the address step in the test above. Here it finishes the flow,
    // because an audit has already run and hasAudited is set.
    onboarding->skipConnect();
    ASSERT_EQ(onboarding->flow().step, (Step{Step::Finished{}}));

    // Completion applies the result to the application: it selects the section, marks onboarding
    // complete in the model and writes the same flag to the settings.
    ASSERT_TRUE(onboarding->completeOnboarding());
    EXPECT_EQ(fixture.model().section(), AppModel::Section::issues);
    EXPECT_TRUE(fixture.model().onboardingComplete());
    EXPECT_EQ(fixture.settings->boolValue(AppModel::onboardingCompleteKey), true);
}

TEST_F(OnboardingTest, AnAgentConnectingWithoutWebsitesFinishesOnTheOverview) {
    const auto onboarding = make();
    // Starts from a section other than the overview, so the overview expected below must have been
    // chosen by completeOnboarding.
    fixture.model().setSection(AppModel::Section::pages);
    onboarding->connectAgent();
    // The connect step is still waiting for an agent, so completion is refused until
    // agentConnected moves the flow on.
    EXPECT_FALSE(onboarding->completeOnboarding());
    onboarding->agentConnected();
    ASSERT_TRUE(onboarding->completeOnboarding());
    EXPECT_EQ(fixture.model().selectedProjectID(), std::nullopt);
    EXPECT_EQ(fixture.model().section(), AppModel::Section::overview);
    EXPECT_TRUE(fixture.model().onboardingComplete());
}

// The button's state and the start are separate checks. startFirstAudit does not consult
// canStartAudit; it passes the blank address on, and the model's refusal gives the user a message
// where a disabled button would give none.
TEST_F(OnboardingTest, AnAddressOfSpacesDisablesTheButtonYetReturnStillStarts) {
    const auto onboarding = make();
    onboarding->scanHere();
    onboarding->setAddress(" \t ");
    EXPECT_FALSE(onboarding->canStartAudit());
    onboarding->startFirstAudit();
    fixture.run();
    // A refused start leaves the flow on the address step, so the user can correct the text and
    // press again.
    EXPECT_EQ(onboarding->flow().step, (Step{Step::AddWebsite{}}));
    EXPECT_EQ(fixture.model().lastError(),
              "Enter a website address, such as example.com or localhost:3000.");
    onboarding->setAddress(" example.com");
    // A leading space does not count against an address, just as spaces alone do not make one.
    EXPECT_TRUE(onboarding->canStartAudit());
}

TEST_F(OnboardingTest, TheCompletionStepShowsTheResultOnlyForAFinishedScanWithASummary) {
    const std::string fallback(OnboardingModel::failureFallback);
    struct Case {
        const char* name;
        std::optional<ScanStatus> status; // none: no such scan
        std::optional<std::string> failure;
        std::string_view resultTitle = {};
    };
    // Completed, stopped and interrupted scans show a result, the last two under the same title. A
    // failed scan shows its own error, and the fallback text covers a scan that is still running
    // or cannot be found.
    const Case cases[] = {
        {"completed", ScanStatus::completed, std::nullopt, "Your website audit is complete"},
        {"stopped with a summary", ScanStatus::cancelled, std::nullopt,
         "Your website audit was stopped"},
        {"interrupted with a summary", ScanStatus::interrupted, std::nullopt,
         "Your website audit was stopped"},
        {"failed, with its error", ScanStatus::failed, "Saving the scan failed: test"},
        {"still running", ScanStatus::running, fallback},
        {"no such scan", std::nullopt, fallback},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row has its own store, so the scan asked for is the only one in it.
        testing::ModelFixture local;
        std::string scanID = "missing";
        if (row.status)
            scanID = local.storedScan("https://example.com/", *row.status).id;
        else
            local.storedScan("https://example.com/", ScanStatus::completed);
        // The scan is stored before the launch, so the model starts with it already in place, as
        // after a restart of the application.
        local.complete([&](AppModel::Done done) { local.model().launch(std::move(done)); });
        // No waiter is needed: the test asks for the completion directly and never waits for a
        // scan's end.
        OnboardingModel onboarding(local.sharedModel(), {});
        const auto completion = onboarding.completion(scanID, locale);
        if (row.failure) {
            ASSERT_TRUE(std::holds_alternative<OnboardingModel::Failure>(completion));
            EXPECT_EQ(std::get<OnboardingModel::Failure>(completion).message, *row.failure);
        } else {
            ASSERT_TRUE(std::holds_alternative<OnboardingModel::Result>(completion));
            EXPECT_EQ(std::get<OnboardingModel::Result>(completion).title, row.resultTitle);
            // The stored scans bring no issue to begin with, so a result may lack the start-here
            // card and still be shown.
            EXPECT_EQ(std::get<OnboardingModel::Result>(completion).startHere, std::nullopt);
        }
    }
}

// A first audit of a development server that is not running: the failure
// with the transport's words and "Try Again", not advice on robots.txt.
TEST_F(OnboardingTest, AFirstAuditOfASiteThatDidNotAnswerSaysSoAndOffersToTryAgain) {
    // A port without a listener makes the connection be refused at once, which yields the
    // "Connection refused." of the expected message without waiting for a timeout.
    const std::string home = "http://127.0.0.1:" + std::to_string(testing::unusedPort()) + "/";
    const auto onboarding = make();
    onboarding->scanHere();
    const std::string scanID = audit(*onboarding, home);
    ASSERT_FALSE(scanID.empty()) << fixture.model().lastError().value_or("");
    // The scan itself counts as completed although the site never answered. The completion step
    // therefore has to tell this failure from what the scan read, not from its status.
    ASSERT_EQ(fixture.store().scan(scanID).status, ScanStatus::completed);

    const auto completion = onboarding->completion(scanID, locale);
    const auto* failure = std::get_if<OnboardingModel::Failure>(&completion);
    ASSERT_NE(failure, nullptr) << "a result for a site that did not answer";
    EXPECT_EQ(failure->message,
              "Vantorel got no HTTP response from " + home +
                  ". Connection refused. Check that the server is running and that this "
                  "computer can reach it: the address and port, DNS, firewall rules and the TLS "
                  "certificate. Then scan again.");
    // Returns to the address step, from where another audit can be started.
    onboarding->tryAgain();
    EXPECT_EQ(onboarding->flow().step, (Step{Step::AddWebsite{}}));
}

// A first audit that bot protection turns away read nothing of the site:
// it ends as one of a site that did not answer, with the status in place of
// advice about it.
TEST_F(OnboardingTest, AFirstAuditOfASiteThatWithheldItsStartPageSaysSo) {
    const struct {
        const char* name;
        testing::Reply reply;
        // The part of the message that depends on the reply. A Retry-After of 120 seconds is
        // repeated as sent and also put into words: 120 / 60 gives "about 2 minutes".
        std::string answer;
    } cases[] = {
        {"403", testing::Reply::html("<title>Denied</title>", 403), "HTTP 403 Forbidden."},
        {"503 with Retry-After",
         testing::Reply::html("<title>Later</title>", 503).header("Retry-After", "120"),
         "HTTP 503 Service Unavailable. Retry-After: 120 (about 2 minutes)."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row needs its own server, because the reply for "/" differs, and its own store for
        // the scan.
        testing::ModelFixture local;
        local.server().route("/", row.reply);
        OnboardingModel onboarding(local.sharedModel(), waiter(local));
        onboarding.scanHere();
        const std::string scanID = audit(local, onboarding, local.siteURL());
        ASSERT_FALSE(scanID.empty()) << local.model().lastError().value_or("");
        // As with a refused connection, the scan completes. Only the content of the completion
        // shows that nothing was read.
        ASSERT_EQ(local.store().scan(scanID).status, ScanStatus::completed);

        const auto completion = onboarding.completion(scanID, locale);
        const auto* failure = std::get_if<OnboardingModel::Failure>(&completion);
        ASSERT_NE(failure, nullptr) << "a result for a site that withheld its start page";
        EXPECT_EQ(failure->message,
                  "Vantorel asked for " + local.siteURL() + " and got " + row.answer +
                      " Nothing of the site was read, so this scan says nothing about its pages. "
                      "A CDN, firewall or bot protection may be turning crawlers away: allow "
                      "Vantorel's user agent, or scan again later.");
        onboarding.tryAgain();
        EXPECT_EQ(onboarding.flow().step, (Step{Step::AddWebsite{}}));
    }
}

// The site has three pages that answer and one that hangs. The hanging page keeps the scan open,
// so quitting is certain to interrupt it, while the other three give it something to save.
TEST_F(OnboardingTest, AFirstAuditTheApplicationsEndInterruptsKeepsItsPagesAndShowsThem) {
    const auto page = [](const std::string& title, const std::string& links) {
        return testing::Reply::html("<!DOCTYPE html><html lang=en><head><title>" + title +
                                    " of the interrupted site</title></head><body>" + links +
                                    "</body></html>");
    };
    fixture.server().route("/", page("Home", "<a href=\"/one\">One</a><a href=\"/two\">Two</a>"
                                             "<a href=\"/slow\">Slow</a>"));
    fixture.server().route("/one", page("One", ""));
    fixture.server().route("/two", page("Two", ""));
    testing::Reply hanging;
    // The request is accepted but gets no reply, so the scan cannot finish by itself before the
    // quit.
    hanging.neverAnswer = true;
    fixture.server().route("/slow", hanging);

    // The onboarding's own wait, as the window makes it.
    auto onboarding = std::make_unique<OnboardingModel>(fixture.sharedModel());
    onboarding->scanHere();
    onboarding->setAddress(fixture.siteURL());
    onboarding->startFirstAudit();
    fixture.run();
    const auto* step = std::get_if<Step::Audit>(&onboarding->flow().step.value);
    ASSERT_NE(step, nullptr) << fixture.model().lastError().value_or("");
    const std::string scanID = step->scanID;
    onboarding->waitForFirstAudit(scanID);
    // The deadline only keeps a broken scan from hanging the test. The loop normally ends as soon
    // as three pages, the start page, /one and /two, have been fetched.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The scan may have no progress to report yet; value_or then supplies an empty ScanProgress,
    // and the loop goes on polling.
    while (fixture.engine().progress(scanID).value_or(ScanProgress{}).fetched < 3 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop also ends at the deadline, so the count is checked again before the test relies on
    // it.
    ASSERT_GE(fixture.engine().progress(scanID).value_or(ScanProgress{}).fetched, 3);

    // Quit while the audit waits for its last page: the window, then the model.
    onboarding.reset();
    // The wait for the scan's end was still pending when the onboarding model went. The quit
    // succeeds only if that wait does not hold on to the engine.
    ASSERT_TRUE(fixture.quit()) << "something kept the engine and its scan running";
    const ScanRecord saved = fixture.store().scan(scanID);
    EXPECT_EQ(saved.status, ScanStatus::interrupted);
    ASSERT_TRUE(saved.summary);
    // The hanging page was never read and does not count, which leaves the three that answered.
    EXPECT_EQ(saved.summary->pagesAnalyzed, 3);

    // The completion step shows what the interrupted audit found.
    fixture.relaunch();
    // The relaunched model has to launch before the completion is asked for. The new onboarding
    // model below has no memory of the audit, so what it shows comes from the saved scan.
    fixture.complete([&](AppModel::Done done) { fixture.model().launch(std::move(done)); });
    const OnboardingModel shown(fixture.sharedModel());
    const auto completion = shown.completion(scanID, locale);
    const auto* result = std::get_if<OnboardingModel::Result>(&completion);
    ASSERT_NE(result, nullptr) << std::get<OnboardingModel::Failure>(completion).message;
    EXPECT_EQ(result->title, OnboardingModel::stoppedTitle);
    EXPECT_EQ(result->pagesAnalyzed, "3 pages analyzed.");
}

// Covers the two places where the wording depends on the number: the singular for 1 and the
// locale's grouping from 1,000 on.
TEST_F(OnboardingTest, PagesAnalyzedUseTheSameWordsForEveryCount) {
    EXPECT_EQ(OnboardingModel::pagesAnalyzedText(1, locale), "1 page analyzed.");
    EXPECT_EQ(OnboardingModel::pagesAnalyzedText(1234, locale), "1,234 pages analyzed.");
}

// The waiter only collects the callbacks, so the test can fire them late and in the order it
// chooses. The vector is declared before the model and outlives it, which the last part needs.
TEST_F(OnboardingTest, AWaitThatIsSupersededOrOutlivedChangesNothing) {
    std::vector<std::function<void()>> ends;
    auto held = std::make_unique<OnboardingModel>(
        fixture.sharedModel(),
        [&](const std::string&, std::function<void()> ended) { ends.push_back(std::move(ended)); });
    held->waitForFirstAudit("first");
    held->waitForFirstAudit("second");
    ASSERT_EQ(ends.size(), 2u);
    // The second wait replaced the first, so the end of "first" must not move the flow, which
    // still stands on its opening step.
    ends[0]();
    fixture.run();
    EXPECT_EQ(held->flow().step, (Step{Step::Welcome{}}));
    // The latest wait does take effect, and the step carries the ID that was waited for, although
    // no scan with that ID exists.
    ends[1]();
    fixture.run();
    EXPECT_EQ(held->flow().step, (Step{Step::Complete{"second"}}));

    held->waitForFirstAudit("third");
    held.reset();
    // The callback fires after its model is destroyed. There is no state left to compare: the test
    // passes if the call and the queued work run without touching the old model.
    ends[2]();
    fixture.run();
}

} // namespace
} // namespace vantorel
