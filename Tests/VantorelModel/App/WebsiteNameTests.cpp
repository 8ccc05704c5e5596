// The names websites are listed under: as stored, unless two would read
// the same; then what tells their start addresses apart.

#include <VantorelModel/App/WebsiteName.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// Projects named as the store names them: the start address's host, or the
// address itself when it has none.
std::vector<Project> projectsOf(const std::vector<std::pair<std::string, std::string>>& named) {
    std::vector<Project> projects;
    // The id comes from the list's size before the push, so the first pair becomes id-0 and the
    // second id-1. Projects that share a name and differ only in address still have ids of their
    // own.
    for (const auto& [name, startURL] : named)
        projects.push_back({"id-" + std::to_string(projects.size()), name, startURL, {}});
    return projects;
}

TEST(WebsiteName, OnlyWebsitesThatWouldShareANameGetMore) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> projects;
        std::vector<std::string> shown; // in list order
    };
    // The rows go from the least addition to the most. A clash is first settled by port and path,
    // with escapes decoded for reading, so caf%C3%A9 is shown as café. Where that still leaves two
    // names alike, as for the http and https roots of example.com, those two get their full start
    // addresses, while the /blog/ project next to them keeps the short form.
    const Case cases[] = {
        {"names of their own stay as stored",
         {{"a.example", "https://a.example/docs/"}, {"b.example", "http://b.example:8080/"}},
         {"a.example", "b.example"}},
        {"two ports of one host",
         {{"127.0.0.1", "http://127.0.0.1:3000/"}, {"127.0.0.1", "http://127.0.0.1:8000/"}},
         {"127.0.0.1:3000", "127.0.0.1:8000"}},
        {"the scheme's default port is not written",
         {{"localhost", "http://localhost/"}, {"localhost", "http://localhost:8080/"}},
         {"localhost", "localhost:8080"}},
        {"two folders of one host",
         {{"example.com", "https://example.com/blog/"},
          {"example.com", "https://example.com/shop/"},
          {"other.example", "https://other.example/shop/"}},
         {"example.com/blog/", "example.com/shop/", "other.example"}},
        {"the root beside a folder, and a query",
         {{"example.com", "https://example.com/"},
          {"example.com", "https://example.com/caf%C3%A9/"},
          {"example.com", "https://example.com/?lang=de"}},
         {"example.com", "example.com/café/", "example.com/?lang=de"}},
        {"an IPv6 host keeps its brackets before a port",
         {{"::1", "http://[::1]:8000/"}, {"::1", "http://[::1]:9000/"}},
         {"[::1]:8000", "[::1]:9000"}},
        {"only the scheme differs: the start addresses",
         {{"example.com", "http://example.com/"},
          {"example.com", "https://example.com/"},
          {"example.com", "https://example.com/blog/"}},
         {"http://example.com/", "https://example.com/", "example.com/blog/"}},
        {"an address without a host is its own name",
         {{"example.com", "example.com"}, {"example.com", "https://example.com/"}},
         {"example.com", "https://example.com/"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<Project> projects = projectsOf(row.projects);
        // The names are gathered in list order and compared as one list, so a name given to the
        // wrong project fails as surely as a wrong name.
        std::vector<std::string> shown;
        for (const Project& project : projects)
            shown.push_back(websiteName(project, projects));
        EXPECT_EQ(shown, row.shown);
    }
}

// The parts the sidebar shortens a name by: put together they are the name.
TEST(WebsiteName, ItsPartsSetThePortAndTheLastSegmentApart) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> projects;
        WebsiteNameParts first; // the parts of the first project's name
    };
    // Each separator belongs to the part it introduces: the colon to the port, the slash to its
    // segment. So /en/shop/?page=2 splits into /en and /shop/?page=2, as the slash before the
    // query ends a segment and starts none. A path of one segment, such as /docs/, goes wholly
    // into the last part and leaves the middle unset.
    const Case cases[] = {
        {"a name of its own is a host",
         {{"a.example", "https://a.example/docs/"}},
         {.host = "a.example"}},
        {"a port and a path",
         {{"127.0.0.1", "http://127.0.0.1:19303/promotions/2024/campaign-name"},
          {"127.0.0.1", "http://127.0.0.1:19304/"}},
         {.host = "127.0.0.1",
          .port = ":19303",
          .middle = "/promotions/2024",
          .last = "/campaign-name"}},
        {"a folder keeps its slash, a query stays with the last segment",
         {{"example.com", "https://example.com/en/shop/?page=2"},
          {"example.com", "https://example.com/"}},
         {.host = "example.com", .middle = "/en", .last = "/shop/?page=2"}},
        {"an IPv6 host",
         {{"::1", "http://[::1]:8000/docs/"}, {"::1", "http://[::1]:9000/"}},
         {.host = "[::1]", .port = ":8000", .last = "/docs/"}},
        {"the start address as stored",
         {{"example.com", "http://example.com:8080/a/b"},
          {"example.com", "https://example.com:8080/a/b"}},
         {.lead = "http://", .host = "example.com", .port = ":8080", .middle = "/a", .last = "/b"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<Project> projects = projectsOf(row.projects);
        const WebsiteNameParts parts = websiteNameParts(projects.front(), projects);
        EXPECT_EQ(parts, row.first);
        // This ties the two functions together: a part that lost or doubled a separator would no
        // longer join up to the name websiteName gives for the same list.
        EXPECT_EQ(parts.text(), websiteName(projects.front(), projects));
    }
}

} // namespace
} // namespace vantorel
