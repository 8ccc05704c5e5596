#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Text/Regex.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Reason = RedirectStop::Reason;

TEST(RedirectStopRedaction, RemovesUserInformation) {
    struct Case {
        std::string_view location;
        std::string_view redacted;
    };
    const Case cases[] = {
        {"https://user:pass@example.com/path", "https://example.com/path"},
        {"HTTPS://user@example.com/", "HTTPS://example.com/"},
        {"https://u:p@ss@example.com/", "https://example.com/"},
        {"ftp://user@example.com/", "ftp://example.com/"},
        {"//user:pass@example.com/x", "//example.com/x"},
        {"user:pass@example.com/x", "example.com/x"},
        {"http:user:pw@example.com/x", "http:example.com/x"},
        // "//" in the middle of the text.
        {"https://example.com/r?next=//evil:pw@x.example/",
         "https://example.com/r?next=//x.example/"},
        {"https://u@a.example/next=https://v:w@b.example",
         "https://a.example/next=https://b.example"},
        // Backslashes count as slashes.
        {"https:\\\\user:pw@example.com\\x", "https:\\\\example.com\\x"},
        {"https:/\\user@example.com", "https:/\\example.com"},
        {"\\\\user@example.com", "\\\\example.com"},
        {"https://example.com/a\\\\u:p@b", "https://example.com/a\\\\b"},
        // An http or https URL later in the text (a meta refresh content,
        // leading white space) that browsers read with user information even
        // with one slash or none.
        {" http:/user:pw@example.com/x", " http:/example.com/x"},
        {"0; url=http:/user:pw@example.com", "0; url=http:/example.com"},
        {"see /x HTTPS:user@example.com/", "see /x HTTPS:example.com/"},
        {"0; url=https:\\u:p@example.com", "0; url=https:\\example.com"},
        {"see https:/example.com/a@b", "see https:/example.com/a@b"},
        // An "@" after the authority is no user information.
        {"https://example.com/a@b", "https://example.com/a@b"},
        {"https://example.com/?u=a@b", "https://example.com/?u=a@b"},
        {"https://example.com/#a@b", "https://example.com/#a@b"},
        {"/relative/path", "/relative/path"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(RedirectStop::redactedLocation(c.location), c.redacted);
    }
}

TEST(RedirectStopRedaction, CutsAfterRedactingAtCharacterBoundaries) {
    const std::string ellipsis = "\u2026";
    const std::string a299(299, 'a');
    const std::string a300(300, 'a');
    struct Case {
        std::string location;
        std::string redacted;
    };
    const Case cases[] = {
        {a300, a300},
        {a300 + "b", a300 + ellipsis},
        {a300 + "bcdef", a300 + ellipsis},
        // The user information goes first, so the rest fits.
        {"https://user:secret@" + std::string(285, 'h'), "https://" + std::string(285, 'h')},
        {"https://user:secret@" + std::string(293, 'h'),
         "https://" + std::string(292, 'h') + ellipsis},
        // Multi-byte characters count once, and a cut never splits one.
        {a299 + "\u00e9" + "bc", a299 + "\u00e9" + ellipsis},
        {a299 + "e\u0301" + "x", a299 + "e\u0301" + ellipsis},
        {a299 + "\U0001F468\u200D\U0001F469\u200D\U0001F467" + "x",
         a299 + "\U0001F468\u200D\U0001F469\u200D\U0001F467" + ellipsis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location.substr(0, 40));
        EXPECT_EQ(RedirectStop::redactedLocation(c.location), c.redacted);
    }
    std::string greek;
    for (int i = 0; i < 301; ++i)
        greek += "\u03A9";
    const auto cut = RedirectStop::redactedLocation(greek);
    EXPECT_EQ(cut, greek.substr(0, 600) + ellipsis);
}

TEST(RedirectStopRedaction, NeverKeepsUserInformationWithoutItsPatterns) {
    EXPECT_EQ(detail::redactLocation("https://user:pw@example.com/x", nullptr, nullptr),
              "example.com/x");
    EXPECT_EQ(detail::redactLocation("https://example.com/a@b@c", nullptr, nullptr), "c");
    EXPECT_EQ(detail::redactLocation("https://example.com/x", nullptr, nullptr),
              "https://example.com/x");
    const auto onlyOne = Regex::compile("x");
    ASSERT_TRUE(onlyOne);
    EXPECT_EQ(detail::redactLocation("//u:p@host/", &*onlyOne, nullptr), "host/");
    EXPECT_EQ(detail::redactLocation(std::string(400, '@'), nullptr, nullptr), "");
}

TEST(RedirectStop, DetailLine) {
    struct Case {
        RedirectStop stop;
        std::string_view line;
    };
    const Case cases[] = {
        {{Reason::hopLimit, 19, std::nullopt},
         "Stopped: too many hops (followed 19 redirects, not the next)"},
        {{Reason::loop, std::nullopt, std::nullopt}, "Stopped: redirect loop"},
        {{Reason::missingLocation, std::nullopt, " "},
         "Stopped: no Location header, Location \" \""},
        {{Reason::invalidLocation, std::nullopt, "ht!tp://x"},
         "Stopped: invalid Location, Location \"ht!tp://x\""},
        {{Reason::privateNetwork, std::nullopt, std::nullopt},
         "Stopped: target on a private network, not followed"},
        {{Reason::offOrigin, std::nullopt, std::nullopt},
         "Stopped: target off the origin, not followed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stop.detailLine(), c.line);
}

TEST(RedirectStop, StoredForm) {
    const RedirectStop full{Reason::invalidLocation, 3, "ht!tp://x/"};
    EXPECT_EQ(writeJSON(json::encode(full)),
              R"({"limit":3,"location":"ht!tp://x/","reason":"invalid_location"})");
    EXPECT_EQ(decodeStoredJSON<RedirectStop>(writeJSON(json::encode(full))), full);
    EXPECT_EQ(writeJSON(json::encode(RedirectStop{Reason::loop, {}, {}})), R"({"reason":"loop"})");
    EXPECT_EQ(decodeStoredJSON<RedirectStop>(R"({"reason":"off_origin","limit":null,"x":1})"),
              (RedirectStop{Reason::offOrigin, std::nullopt, std::nullopt}));
    for (const char* bad : {
             R"({})",
             R"({"limit":3})",
             R"({"reason":"hop-limit"})",
             R"({"reason":"hop_limit","limit":"19"})",
             R"({"reason":"hop_limit","location":7})",
         }) {
        EXPECT_THROW(decodeStoredJSON<RedirectStop>(bad), DecodeError) << bad;
    }
}

} // namespace
} // namespace vantorel
