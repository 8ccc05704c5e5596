#include <VantorelCore/Page/DeclaredCanonical.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Source = DeclaredCanonical::Source;

PageSnapshot page(std::vector<CanonicalLink> elements, std::vector<std::string> headers = {}) {
    PageSnapshot snapshot{.url = "https://example.com/x",
                          .finalURL = "https://example.com/x",
                          .statusCode = 200,
                          .canonicalLinks = std::move(elements)};
    // With no headers, canonicalHeaders stays unset instead of becoming an empty list;
    // canonicalLinks is set even when there are no elements.
    if (!headers.empty())
        snapshot.canonicalHeaders = std::move(headers);
    return snapshot;
}

TEST(DeclaredCanonical, OneURLFromElementsAndHeader) {
    struct Case {
        const char* what;
        PageSnapshot page;
        std::optional<DeclaredCanonical> expected;
    };
    const Case cases[] = {
        {"element and header naming one URL",
         page({{.href = "/a"}}, {"https://EXAMPLE.com:443/a#top"}),
         DeclaredCanonical{"https://example.com/a", {Source::linkElement, Source::httpHeader}}},
        {"two elements with the same target",
         page({{.href = "/a"}, {.href = "https://example.com/a"}}),
         DeclaredCanonical{"https://example.com/a", {Source::linkElement}}},
        {"element and header that differ", page({{.href = "/a"}}, {"/b"}), std::nullopt},
        {"only an element in the body", page({{.href = "/a", .inBody = true}}), std::nullopt},
        {"an ignored element and a header",
         page({{.href = "/a", .ignoredAttributes = {"media"}}}, {"/b"}),
         DeclaredCanonical{"https://example.com/b", {Source::httpHeader}}},
        {"a blank header value is dropped", page({{.href = "/a"}}, {"  \t"}),
         DeclaredCanonical{"https://example.com/a", {Source::linkElement}}},
        {"values that do not resolve do not count",
         page({{.href = "#top"}, {.href = "mailto:a@example.com"}, {.href = "/a"}}),
         DeclaredCanonical{"https://example.com/a", {Source::linkElement}}},
        {"nothing declared", page({}), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeclaredCanonical::single(c.page, false), c.expected) << c.what;
        EXPECT_EQ(DeclaredCanonical::single(c.page, true), c.expected)
            << c.what << ": without served values the flag changes nothing";
    }

    // The element is usable, but /a is relative and "::" gives it no base to resolve against.
    PageSnapshot unparsableBase = page({{.href = "/a"}});
    unparsableBase.finalURL = "::";
    EXPECT_FALSE(DeclaredCanonical::single(unparsableBase, false));
}

TEST(DeclaredCanonical, ServedFlagReadsTheServedHTMLElements) {
    PageSnapshot rendered = page({{.href = "/rendered"}}, {"/served"});
    rendered.raw = PageSnapshot::RawHTML{.canonicalHrefs = {"/served"}};
    // The served element agrees with the header, so both are listed as sources. Without the flag,
    // /rendered conflicts with the header's /served and no single URL is left.
    EXPECT_EQ(DeclaredCanonical::single(rendered, true),
              (DeclaredCanonical{"https://example.com/served",
                                 {Source::linkElement, Source::httpHeader}}));
    EXPECT_FALSE(DeclaredCanonical::single(rendered, false));

    // Older records without canonicalLinks count their hrefs as head elements.
    PageSnapshot older = page({});
    // page({}) sets an empty list, so it has to be reset before the record counts as lacking one.
    older.canonicalLinks.reset();
    older.canonicalHrefs = {"/a"};
    EXPECT_EQ(DeclaredCanonical::single(older, false),
              (DeclaredCanonical{"https://example.com/a", {Source::linkElement}}));
    EXPECT_EQ(rawValue(Source::httpHeader), "http_header");
}

} // namespace
} // namespace vantorel
