#pragma once

// Pages with robots meta tags and X-Robots-Tag headers, for the robots
// directive tests.

#include <Tests/Support/AnalysisFixtures.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantorel::testing {

inline RobotsMetaTag tag(std::string content, std::string name = "robots", bool inBody = false) {
    return RobotsMetaTag{.name = std::move(name), .content = std::move(content), .inBody = inBody};
}

// https://a.example/ with the tags recorded one by one and the headers.
inline PageSnapshot robotsPage(std::vector<RobotsMetaTag> tags,
                               std::vector<std::string> headers = {},
                               std::optional<std::string> contentType = "text/html") {
    PageSnapshot page = pageOfType("https://a.example/", std::move(contentType));
    page.robotsMetaTags = std::move(tags);
    page.robotsHeaders = std::move(headers);
    return page;
}

// A rendered page whose served HTML has `served` and whose rendered
// document has `rendered`.
inline PageSnapshot renderedRobotsPage(std::vector<RobotsMetaTag> served,
                                       std::vector<RobotsMetaTag> rendered) {
    PageSnapshot page = testing::rendered(robotsPage(std::move(rendered)));
    page.raw->robotsMetaTags = std::move(served);
    return page;
}

} // namespace vantorel::testing
