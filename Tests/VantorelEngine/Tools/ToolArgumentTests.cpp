#include <Tests/Support/ThrownError.h>
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <VantorelEngine/Tools/ArgumentError.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <variant>

namespace vantorel {
namespace {

using Arguments = VantorelToolHandler::Arguments;
using Handler = VantorelToolHandler;

// The message an argument is refused with.
struct Refused {
    std::string message;
    bool operator==(const Refused&) const = default;
};

void PrintTo(const Refused& refused, std::ostream* out) {
    *out << "refused: " << refused.message;
}

// What a reader gives back, or how it refuses the argument.
template <typename T>
using Outcome = std::variant<T, Refused>;

template <typename T>
Outcome<T> outcomeOf(const std::function<T()>& read) {
    try {
        return read();
    } catch (const ArgumentError& error) {
        return Refused{error.message()};
    }
}

// The argument `name` as the row gives it: absent when the row has none.
Arguments withMember(const char* name, const std::optional<JSONValue>& value) {
    Arguments arguments;
    if (value)
        arguments.emplace(name, *value);
    return arguments;
}

TEST(ToolArguments, TextsAreTrimmedAndBlankIsAbsent) {
    struct Row {
        std::optional<JSONValue> value;
        Outcome<std::optional<std::string>> expected;
    };
    const Row rows[] = {
        {std::nullopt, std::nullopt},
        {" id-1 \n", "id-1"},
        {" \n\t\r ", std::nullopt},
        // Unicode white space and line separators count too.
        {"\u00a0\u2003scan\u2028", "scan"},
        {42, Refused{"scan_id must be a string."}},
        {JSONValue::array({"id-1"}), Refused{"scan_id must be a string."}},
        {false, Refused{"scan_id must be a string."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value ? row.value->jsonText() : "absent");
        EXPECT_EQ(outcomeOf<std::optional<std::string>>([&] {
                      return Handler::optionalString("scan_id", withMember("scan_id", row.value));
                  }),
                  row.expected);
    }
}

TEST(ToolArguments, WebsiteAddressesAreParsedAndNormalised) {
    struct Row {
        std::optional<JSONValue> value;
        Outcome<std::string> expected;
    };
    const Row rows[] = {
        {"example.com", "https://example.com/"},
        {" localhost:3000/docs#top \n", "http://localhost:3000/docs"},
        {"HTTPS://Example.COM:443", "https://example.com/"},
        {std::nullopt, Refused{"url must not be empty."}},
        {" \n ", Refused{"url must not be empty."}},
        {12, Refused{"url must be a string."}},
        {" ftp://example.com/ ", Refused{"url is not a valid website address: ftp://example.com/ "
                                         "(unsupportedScheme(\"ftp\"))."}},
        {"https://user:secret@example.com/",
         Refused{"url is not a valid website address: https://user:secret@example.com/ "
                 "(containsCredentials)."}},
        {"https://", Refused{"url is not a valid website address: https:// (missingHost)."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value ? row.value->jsonText() : "absent");
        EXPECT_EQ(outcomeOf<std::string>([&] {
                      return Handler::requiredWebsiteURL("url", withMember("url", row.value))
                          .absoluteString();
                  }),
                  row.expected);
    }
}

TEST(ToolArguments, IntegersTakeWholeNumbersWithinTheirBounds) {
    struct Row {
        std::optional<JSONValue> value;
        Outcome<std::optional<std::int64_t>> expected;
    };
    const Refused notInteger{"max_pages must be an integer."};
    const Refused outOfRange{"max_pages must be between 1 and 10000."};
    const Row rows[] = {
        {std::nullopt, std::nullopt},
        {25, 25},
        {25.0, 25},
        {1, 1},
        {10000, 10000},
        {25.5, notInteger},
        {"25", notInteger},
        {true, notInteger},
        {JSONValue::array({25}), notInteger},
        {1e15, notInteger},
        {-1e15, notInteger},
        {std::numeric_limits<double>::infinity(), notInteger},
        // The type is checked first, then the bounds.
        {999999999999999.0, outOfRange},
        {0, outOfRange},
        {-0.0, outOfRange},
        {10001, outOfRange},
        {std::numeric_limits<std::int64_t>::min(), outOfRange},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value ? row.value->jsonText() : "absent");
        EXPECT_EQ(outcomeOf<std::optional<std::int64_t>>([&] {
                      return Handler::integer("max_pages", withMember("max_pages", row.value), 1,
                                              10000);
                  }),
                  row.expected);
    }
}

TEST(ToolArguments, FlagsAreJSONBooleansOnly) {
    struct Row {
        std::optional<JSONValue> value;
        Outcome<std::optional<bool>> expected;
    };
    const Refused refused{"render_javascript must be true or false."};
    const Row rows[] = {
        {std::nullopt, std::nullopt},
        {true, true},
        {false, false},
        {"true", refused},
        {1, refused},
        {0, refused},
        {JSONValue::object({}), refused},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value ? row.value->jsonText() : "absent");
        EXPECT_EQ(outcomeOf<std::optional<bool>>([&] {
                      return Handler::boolean("render_javascript",
                                              withMember("render_javascript", row.value));
                  }),
                  row.expected);
    }
}

TEST(ToolArguments, URLListsAreCountedBeforeTheirElementsAreRead) {
    JSONValue::Array fiftyOne(50, JSONValue("https://example.com/"));
    fiftyOne.insert(fiftyOne.begin(), JSONValue(7));
    struct Row {
        std::optional<JSONValue> value;
        Outcome<std::vector<std::string>> expected;
    };
    const Refused notAList{"urls must be a non-empty array of URLs."};
    const Row rows[] = {
        {std::nullopt, notAList},
        {JSONValue::Array{}, notAList},
        {"https://example.com/", notAList},
        {fiftyOne, Refused{"urls accepts at most 50 URLs."}},
        {JSONValue::array({"https://example.com/", 3}), Refused{"urls must contain only strings."}},
        {JSONValue::array({"https://example.com/a", " ftp://example.com/b"}),
         Refused{"Not a valid URL in urls:  ftp://example.com/b (unsupportedScheme(\"ftp\"))."}},
        // Order and repeats are kept.
        {JSONValue::array({"example.com/b", "https://example.com/a#x", "EXAMPLE.com/b"}),
         std::vector<std::string>{"https://example.com/b", "https://example.com/a",
                                  "https://example.com/b"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value ? row.value->jsonText() : "absent");
        EXPECT_EQ(outcomeOf<std::vector<std::string>>([&] {
                      std::vector<std::string> texts;
                      for (const auto& url :
                           Handler::urlList("urls", withMember("urls", row.value), 50))
                          texts.push_back(url.absoluteString());
                      return texts;
                  }),
                  row.expected);
    }
}

TEST(ToolArguments, PageChangeFieldsMatchTheirRawValuesExactly) {
    EXPECT_EQ(Handler::pageChangeFields("redirect_target"), PageValueField::redirectTarget);
    EXPECT_EQ(Handler::pageValueField("h1"), PageValueField::h1);
    EXPECT_EQ(Handler::pageValueField("H1"), std::nullopt);
    EXPECT_EQ(testing::errorOf<ArgumentError>([] { Handler::pageChangeFields("Title"); }).message(),
              "page_change_field must be one of indexable, canonical, redirect_target, title, "
              "meta_description, h1, word_count.");
}

TEST(ToolArguments, UndeclaredNamesAreRefusedAndNullMembersDropped) {
    struct Row {
        const char* tool;
        Arguments arguments;
        Outcome<Arguments> expected;
    };
    const Row rows[] = {
        {"list_scans",
         {{"query", "x"}, {"page", 2}},
         Refused{"Unknown argument(s) for list_scans: page, query. Allowed: limit, website."}},
        // A null member is still a name the tool does not declare.
        {"list_scans",
         {{"urls", nullptr}},
         Refused{"Unknown argument(s) for list_scans: urls. Allowed: limit, website."}},
        {"scan_website",
         {{"zeta", 1}, {"url", "example.com"}, {"alpha", 2}},
         Refused{"Unknown argument(s) for scan_website: alpha, zeta. Allowed: max_pages, "
                 "render_javascript, scope, url."}},
        {"scan_website",
         {{"url", "example.com"}, {"max_pages", nullptr}, {"scope", "host"}},
         Arguments{{"url", "example.com"}, {"scope", "host"}}},
        // A name outside the catalog has no schema to hold the arguments to.
        {"no_such_tool", {{"anything", nullptr}, {"x", 1}}, Arguments{{"x", 1}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tool);
        EXPECT_EQ(outcomeOf<Arguments>(
                      [&] { return Handler::validateArguments(row.arguments, row.tool); }),
                  row.expected);
    }
}

TEST(ToolArguments, StoreErrorsHaveOneTextEach) {
    struct Row {
        ScanStoreError error;
        const char* text;
    };
    const Row rows[] = {
        {ScanStoreError::scanNotFound("s-1"),
         "No scan with id s-1. Call list_scans to find scan ids."},
        {ScanStoreError::projectNotFound("p-1"), "No website with id p-1."},
        {ScanStoreError::scanNotRunning("s-2"), "Scan s-2 is not running."},
        {ScanStoreError::databaseFromNewerVersion(9, 4),
         "The scan database was written by a newer version of Vantorel. Update the app to read "
         "it."},
        {ScanStoreError::invalidCursor(),
         "cursor is invalid. Use next_cursor from the previous response, or omit it to start "
         "over."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Handler::storeErrorMessage(row.error), row.text);
    }
}

TEST(ToolDispatch, EveryFailureBecomesAnErrorResult) {
    testing::ToolFixture fixture;
    const auto scan = fixture.storedScan({}, {});
    EXPECT_EQ(fixture.call("Scan_Website", {{"url", "example.com"}}),
              MCPToolResult::error("Unknown tool: Scan_Website"));
    // The argument check runs before the tool is looked up by name.
    EXPECT_EQ(fixture.errorText("list_scans", {{"limit", 0}}), "limit must be between 1 and 100.");
    EXPECT_EQ(fixture.errorText("get_seo_issues", {{"scan_id", "missing"}}),
              "No scan with id missing. Call list_scans to find scan ids.");
    EXPECT_EQ(fixture.errorText("scan_website", {{"url", "example.com"}, {"scope", "Path"}}),
              "scope must be one of host, subdomains, path.");

    // A database that fails under the store gives the internal-error text
    // naming the tool.
    SQLiteConnection(fixture.databasePath()).execute("DROP TABLE findings");
    EXPECT_EQ(fixture.errorText("get_seo_issues", {{"scan_id", scan.id}}),
              "Vantorel could not complete get_seo_issues because of an internal error. Try "
              "again; if it keeps failing, check the app.");
}

} // namespace
} // namespace vantorel
