#include <VantorelCrawler/HTML/CredentialRemoval.h>

#include <gtest/gtest.h>

namespace vantorel::HTMLExtractor {
namespace {

TEST(CredentialRemoval, RemovesUserInformationFromWrittenURLs) {
    const struct {
        std::string_view href;
        std::string_view removed;
    } cases[] = {
        {"https://user:secret@example.com/x", "https://example.com/x"},
        {" HTTP:\\\\u@example.com", " HTTP:\\\\example.com"},
        {"//u:p@example.com/x", "//example.com/x"},
        {"https://a@b@example.com/x", "https://example.com/x"}, // up to the last "@"
        {"https://example.com/login?next=https://u:p@other/",
         "https://example.com/login?next=https://other/"},
        {"ht\ttps://u:p@\nexample.com", "https://example.com"}, // tabs and line breaks go too
        // Nothing to remove: returned exactly as given.
        {"/path/a@b", "/path/a@b"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"a\tb@c", "a\tb@c"},
        {"https://example.com/", "https://example.com/"},
    };
    for (const auto& [href, removed] : cases)
        EXPECT_EQ(removingCredentials(href), removed) << href;
}

} // namespace
} // namespace vantorel::HTMLExtractor
