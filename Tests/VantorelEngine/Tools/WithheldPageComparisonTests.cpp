// A site with one URL that answers 500 in every scan, as real sites have (a
// members area, a broken page): what the two scans could not read is
// unknown to both alike, so real changes elsewhere are reported as on the
// same site without that URL, by the store's comparison, compare_scans and
// verify_urls.

#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <VantorelCore/Comparison/ScanComparison.h>

#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

namespace vantorel {
namespace {

using testing::Reply;

// A finding by code and path, the port left out so two servers' scans compare.
using Change = std::pair<std::string, std::string>;

std::set<Change> changesOf(const std::vector<Finding>& findings, const std::string& origin) {
    std::set<Change> changes;
    for (const Finding& finding : findings) {
        std::string path = finding.url;
        if (path.starts_with(origin))
            path.erase(0, origin.size());
        changes.emplace(std::string(rawValue(finding.code)), path);
    }
    return changes;
}

Reply page(const std::string& title, const std::string& links) {
    return Reply::html("<!DOCTYPE html><html lang=en><head><title>" + title +
                       "</title><meta name=description content=\"" + title +
                       "\"></head><body><h1>" + title + "</h1>" + links + "</body></html>");
}

// The site before and after its change: a chain of pages five clicks deep
// gets a shortcut from the home page, and a page without title or
// description is added.
class ChangingSite {
public:
    ChangingSite(testing::ToolFixture& fixture, bool withServerError)
        : m_fixture(fixture) {
        const std::string errorLink = withServerError ? "<a href=/server-error>x</a>" : "";
        fixture.server().route("/", [this, errorLink](const testing::ServedRequest&) {
            const std::string later =
                m_changed ? "<a href=/chain4>shortcut</a><a href=/added>new</a>" : "";
            return page("Home",
                        "<a href=/chain1>chain</a><a href=/about>about</a>" + errorLink + later);
        });
        for (int step = 1; step <= 5; ++step) {
            const std::string next =
                step < 5 ? "<a href=/chain" + std::to_string(step + 1) + ">next</a>" : "";
            fixture.server().route("/chain" + std::to_string(step),
                                   page("Chain " + std::to_string(step), next));
        }
        fixture.server().route("/about", page("About", "<a href=/>home</a>"));
        fixture.server().route("/added",
                               Reply::html("<!DOCTYPE html><html lang=en><head></head><body><p>"
                                           "New</p><a href=/>home</a></body></html>"));
        fixture.server().route("/server-error", Reply::html("<p>Error</p>", 500));
        fixture.server().route("/robots.txt",
                               Reply::text("User-agent: *\nAllow: /\n", "text/plain"));
    }

    void change() { m_changed = true; }
    ScanRecord scan() {
        return m_fixture.scanToEnd(
            ScanRequest{m_fixture.url("/"), std::nullopt, std::nullopt, std::nullopt});
    }

private:
    testing::ToolFixture& m_fixture;
    std::atomic<bool> m_changed = false;
};

struct Compared {
    std::set<Change> resolved;
    std::set<Change> introduced;
};

Compared compareBeforeAndAfter(bool withServerError) {
    testing::ToolFixture fixture;
    ChangingSite site(fixture, withServerError);
    const ScanRecord before = site.scan();
    site.change();
    const ScanRecord after = site.scan();
    const ScanComparison comparison = fixture.store().comparison(before.id, after.id);
    const std::string origin = fixture.server().origin();
    Compared compared{changesOf(comparison.resolved, origin),
                      changesOf(comparison.introduced, origin)};

    const JSONValue answer =
        fixture.answer("compare_scans", {{"base_scan_id", before.id}, {"head_scan_id", after.id}});
    EXPECT_EQ(*(*answer["counts"])["resolved"],
              JSONValue(static_cast<std::int64_t>(comparison.resolved.size())));
    EXPECT_EQ(*(*answer["counts"])["introduced"],
              JSONValue(static_cast<std::int64_t>(comparison.introduced.size())));
    return compared;
}

TEST(WithheldPageComparison, RealChangesAreReportedAsOnTheSiteWithoutTheWithheldURL) {
    const Compared clean = compareBeforeAndAfter(false);
    const Compared withheld = compareBeforeAndAfter(true);
    EXPECT_THAT(clean.resolved, ::testing::Contains(Change{"click_depth_high", "/chain5"}));
    EXPECT_THAT(clean.introduced, ::testing::Contains(Change{"title_missing", "/added"}));
    EXPECT_EQ(withheld.resolved, clean.resolved);
    EXPECT_EQ(withheld.introduced, clean.introduced);
}

// Verifying a page added since a stored scan that fetched every URL it
// found: its findings are new, the withheld URL notwithstanding; a URL the
// stored scan could not read and still cannot changes nothing.
TEST(WithheldPageComparison, AVerifiedNewPageIsNewBesideAStoredScanThatFetchedEveryURL) {
    testing::ToolFixture fixture;
    ChangingSite site(fixture, true);
    const ScanRecord stored = site.scan();
    site.change();
    const JSONValue answer = fixture.answer(
        "verify_urls", {{"urls", JSONValue::array({fixture.server().url("/added"),
                                                   fixture.server().url("/server-error")})},
                        {"scan_id", stored.id}});
    const JSONValue& added = (*answer["results"]->arrayValue())[0];
    const JSONValue& error = (*answer["results"]->arrayValue())[1];
    std::set<std::string> introduced;
    for (const JSONValue& entry : *added["introduced"]->arrayValue())
        introduced.insert(*entry["code"]->stringValue());
    EXPECT_THAT(introduced, ::testing::IsSupersetOf({"title_missing", "meta_description_missing"}));
    EXPECT_FALSE(added["note"]);
    EXPECT_FALSE(added["not_checked"]);
    EXPECT_TRUE(error["introduced"]->arrayValue()->empty());
    EXPECT_TRUE(error["resolved"]->arrayValue()->empty());
}

} // namespace
} // namespace vantorel
