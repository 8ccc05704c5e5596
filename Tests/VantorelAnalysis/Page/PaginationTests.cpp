/*
 * Checks how a page number is read from a URL's query or path, which URL stands for the first page
 * of a numbered one, and which parameter names count. Each test walks a table of URLs and passes
 * them as plain strings to static Pagination functions. No state is shared, so the tests can run
 * in any order.
 */
#include <VantorelAnalysis/Page/Pagination.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

TEST(Pagination, PageNumbersComeFromTheFirstPaginationParameterOrThePath) {
    struct Case {
        const char* url;
        std::optional<std::int64_t> number;
        std::optional<std::string> firstPage;
    };
    // Names match in any letter case and values are decoded first, so pg=%32 reads as 2 and
    // paged=+5 as 5. Number 1 gives nothing, just like a value that isn't a number. Of
    // /page/2/page/5 the last pair counts and is cut, which leaves /page/2.
    const std::vector<Case> cases{
        {"https://a.example/blog/page/3/", 3, "https://a.example/blog/"},
        {"https://a.example/blog/Page/3", 3, "https://a.example/blog"},
        {"https://a.example/page/2", 2, "https://a.example/"},
        {"https://a.example/list?p=4&sort=a", 4, "https://a.example/list?sort=a"},
        {"https://a.example/list?PAGE=2", 2, "https://a.example/list"},
        {"https://a.example/list?pg=%32", 2, "https://a.example/list"},
        {"https://a.example/list?paged=+5&p=7", 5, "https://a.example/list"},
        {"https://a.example/page/1", std::nullopt, std::nullopt},
        {"https://a.example/list?page=1", std::nullopt, std::nullopt},
        {"https://a.example/list?page=two", std::nullopt, std::nullopt},
        {"https://a.example/list?page=-3", std::nullopt, std::nullopt},
        {"https://a.example/list?page= 3", std::nullopt, std::nullopt},
        // The first pagination parameter alone decides for the query.
        {"https://a.example/list?page=1&p=3", std::nullopt, std::nullopt},
        // Then the path decides, and the query keeps its parameters.
        {"https://a.example/page/3?page=x", 3, "https://a.example/?page=x"},
        {"https://a.example/page/2/page/5", 5, "https://a.example/page/2"},
        {"https://a.example/page", std::nullopt, std::nullopt},
        {"https://a.example/pages/3", std::nullopt, std::nullopt},
        {"not a url", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Both functions must agree: a row has either a number and a first page, or neither.
        EXPECT_EQ(Pagination::pageNumber(c.url), c.number);
        EXPECT_EQ(Pagination::firstPageURL(c.url), c.firstPage);
    }
}

TEST(Pagination, TheFirstPageIsWithoutTheNumberOrWithNumberOne) {
    struct Case {
        const char* target;
        const char* url;
        bool first;
    };
    // The rest of the query must match in order: for p=4&sort=a, the target p=1&sort=a passes but
    // sort=a&p=1 doesn't. Number one is accepted in the query, not in the path, so /blog/page/1/
    // fails. A URL without a page number has no first page, not even itself.
    const std::vector<Case> cases{
        {"https://a.example/list?sort=a", "https://a.example/list?p=4&sort=a", true},
        {"https://a.example/list?p=1&sort=a", "https://a.example/list?p=4&sort=a", true},
        {"https://a.example/list?sort=a&p=1", "https://a.example/list?p=4&sort=a", false},
        {"https://a.example/list", "https://a.example/list?page=3", true},
        {"https://a.example/blog/", "https://a.example/blog/page/3/", true},
        {"https://a.example/blog/page/1/", "https://a.example/blog/page/3/", false},
        {"https://a.example/other", "https://a.example/list?page=3", false},
        {"https://a.example/list", "https://a.example/list", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " for " + c.url);
        EXPECT_EQ(Pagination::isFirstPage(c.target, c.url), c.first);
    }
}

TEST(Pagination, ParameterNamesAreTheFourKnownOnes) {
    // The extra parentheses keep the commas of the set type from splitting the macro's arguments.
    EXPECT_EQ(Pagination::parameterNames(),
              (std::set<std::string, std::less<>>{"page", "p", "paged", "pg"}));
}

} // namespace
} // namespace vantorel
