#include <Tests/Support/SourcePaths.h>
#include <Tests/VantorelEngine/Tools/ToolTesting.h>

#include <gtest/gtest.h>
#include <set>

namespace vantorel {
namespace {

using KeysByTool = std::map<std::string, std::set<std::string>>;

// Objects whose member names are data (agent ids, Open Graph properties,
// status classes and codes, outcomes, issue codes), not keys of the answer.
bool namesData(std::string_view key) {
    static const std::set<std::string_view> maps{"agent_access", "open_graph", "classes",
                                                 "status_codes", "by_code",    "outcome_counts"};
    return maps.contains(key);
}

// Every key an answer writes, filed under the tool whose description
// explains it: a finding object under get_seo_issues, a scan object under
// get_scan_summary, wherever they are embedded. Evidence records hold the
// evidence catalog's cells, which get_seo_issues describes by issue family.
void collectKeys(const JSONValue& value, std::string owner, KeysByTool& keys) {
    if (const auto* elements = value.arrayValue()) {
        for (const auto& element : *elements)
            collectKeys(element, owner, keys);
        return;
    }
    const auto* members = value.objectValue();
    if (!members)
        return;
    if (members->contains("agent_relevant") && members->contains("code"))
        owner = "get_seo_issues";
    else if (members->contains("scan_id") && members->contains("project_id"))
        owner = "get_scan_summary";
    for (const auto& [key, member] : *members) {
        keys[owner].insert(key);
        if (key == "value" && value["type"] && *value["type"] == JSONValue("records"))
            continue;
        if (namesData(key) && member.objectValue()) {
            for (const auto& [name, entry] : *member.objectValue())
                collectKeys(entry, owner, keys);
        } else {
            collectKeys(member, owner, keys);
        }
    }
}

// A small site with something to say about most things a scan records.
void serveSite(testing::LocalHTTPServer& server) {
    server.route("/robots.txt",
                 testing::Reply::text("User-agent: *\nDisallow: /private\nCrawl-delay: 2\n"
                                      "Content-Signal: search=yes, ai-train=no\nSitemap: " +
                                          server.url("/sitemap.xml") + "\n",
                                      "text/plain"));
    server.route(
        "/sitemap.xml",
        testing::Reply::text("<?xml version=\"1.0\"?><urlset "
                             "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><url><loc>" +
                                 server.url("/") + "</loc></url><url><loc>" + server.url("/old") +
                                 "</loc></url></urlset>",
                             "application/xml"));
    server.route("/llms.txt",
                 testing::Reply::text("# Site\n\n> About.\n\n## Docs\n- [A](/a)\n", "text/plain"));
    server.route("/", testing::Reply::html(
                          "<!DOCTYPE html><html lang=en><head><title>Home</title>"
                          "<meta name=description content=\"The home page.\">"
                          "<link rel=canonical href=/><link rel=alternate hreflang=de href=/de>"
                          "<meta property=og:title content=Home>"
                          "<script type=application/ld+json>{\"@context\":\"https://schema.org\","
                          "\"@type\":\"Organization\",\"name\":\"Site\"}</script>"
                          "<meta http-equiv=refresh content=\"600\">"
                          "<link rel=stylesheet href=/style.css></head><body><h1>Home</h1>"
                          "<a href=/a rel=nofollow>A</a><a href=/old>Old</a>"
                          "<a href=/private/x>Private</a><a href=\"mailto:a@example.com\">Mail</a>"
                          "<img src=/missing.png><img src=/logo.png alt=Logo>"
                          "<script src=/app.js></script></body></html>")
                          .header("Link", "<" + server.url("/") + ">; rel=\"canonical\""));
    server.route("/a", testing::Reply::html(
                           "<!DOCTYPE html><html><head><meta name=robots content=noindex></head>"
                           "<body><a href=/>Home</a><a href=/de>De</a></body></html>")
                           .header("X-Robots-Tag", "bingbot: nofollow"));
    server.route("/de", testing::Reply::html("<!DOCTYPE html><html lang=de><head><title>Start"
                                             "</title></head><body>Willkommen</body></html>"));
    server.route("/old", testing::Reply::redirect(301, server.url("/a")));
    server.route("/style.css", testing::Reply::text("body{background:url(/bg.png)}", "text/css"));
    server.route("/logo.png", testing::Reply::text("png", "image/png"));
    server.route("/app.js", testing::Reply::redirect(302, server.url("/app2.js")));
}

TEST(ToolAnswerKeys, EveryKeyAnAnswerWritesIsListedForItsDescription) {
    const auto listed = JSONValue::decode(testing::readFile(
        testing::sourceDirectory() / "Tests/VantorelMCP/Tools/ToolAnswerKeys.json"));
    ASSERT_TRUE(listed && listed->objectValue());

    testing::ToolFixture fixture;
    ScanDefaults defaults;
    defaults.renderJavaScript = false;
    fixture.makeEngine(defaults);
    serveSite(fixture.server());
    const ScanRequest request{fixture.url("/"), std::nullopt, std::int64_t{20}, false};
    const ScanRecord base = fixture.scanToEnd(request);
    fixture.server().route("/", testing::Reply::html("<!DOCTYPE html><html><head><title>Home, "
                                                     "changed</title></head><body><h1>One</h1>"
                                                     "<h1>Two</h1>More words than before.</body>"
                                                     "</html>"));
    fixture.server().route("/robots.txt",
                           testing::Reply::text("User-agent: *\nAllow: /\n", "text/plain"));
    const ScanRecord head = fixture.scanToEnd(request);

    KeysByTool keys;
    const auto answer = [&](const std::string& tool, JSONValue::Object arguments) {
        collectKeys(fixture.answer(tool, std::move(arguments)), tool, keys);
    };
    answer("get_scan_summary", {{"scan_id", base.id}});
    answer("get_seo_issues", {{"scan_id", base.id}, {"limit", 500}});
    for (const char* path : {"/", "/a", "/old", "/private/x"})
        answer("inspect_page", {{"scan_id", base.id}, {"url", fixture.server().url(path)}});
    answer("inspect_page", {{"url", fixture.server().url("/a")}});
    answer("compare_scans", {{"base_scan_id", base.id}, {"head_scan_id", head.id}});

    for (const auto& [tool, written] : keys) {
        const auto* list = (*listed)[tool];
        ASSERT_TRUE(list && list->arrayValue()) << tool;
        std::set<std::string> names;
        for (const auto& name : *list->arrayValue())
            names.insert(*name.stringValue());
        for (const auto& key : written)
            EXPECT_TRUE(names.contains(key)) << tool << " writes " << key;
    }
}

} // namespace
} // namespace vantorel
