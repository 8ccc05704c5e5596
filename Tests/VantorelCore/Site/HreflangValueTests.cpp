#include <Tests/Support/SourcePaths.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Site/HreflangProblem.h>
#include <VantorelCore/Site/HreflangRegistry.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Text/Regex.h>
#include <VantorelCore/Text/Unicode.h>

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using Problem = HreflangProblem;
using Problems = std::vector<HreflangProblem>;

std::set<std::string> sorted(const HreflangRegistry::CodeSet& codes) {
    return {codes.begin(), codes.end()};
}

// The codes of one iso-codes JSON file, lower-cased.
std::set<std::string> isoCodes(const std::string& file, const std::string& list,
                               const std::string& key) {
    const Json data = Json::parse(testing::readFile("/usr/share/iso-codes/json/" + file));
    std::set<std::string> codes;
    for (const auto& entry : data.at(list)) {
        if (entry.contains(key))
            codes.insert(Text::asciiLowercased(entry.at(key).get<std::string>()));
    }
    return codes;
}

TEST(HreflangRegistry, SizesAndNamedCodes) {
    EXPECT_EQ(HreflangRegistry::languages().size(), 184u);
    EXPECT_EQ(HreflangRegistry::scripts().size(), 180u);
    EXPECT_EQ(HreflangRegistry::regions().size(), 249u);

    const auto& languages = HreflangRegistry::languages();
    EXPECT_TRUE(languages.contains("bh"));
    EXPECT_TRUE(languages.contains("en"));
    for (const char* withdrawn : {"in", "iw", "ji", "jw", "mo", "sh", "eng", "EN"})
        EXPECT_FALSE(languages.contains(withdrawn)) << withdrawn;

    const auto& scripts = HreflangRegistry::scripts();
    for (const char* code : {"latn", "cyrl", "hans", "hant", "arab", "zinh", "zmth", "zsye", "zsym",
                             "zxxx", "zyyy", "zzzz", "aran", "cyrs", "geok", "hanb", "hrkt", "jamo",
                             "jpan", "kore", "latf", "latg", "syre", "syrj", "syrn"})
        EXPECT_TRUE(scripts.contains(code)) << code;
    for (const char* code : {"qaaa", "qabx", "soyo"})
        EXPECT_FALSE(scripts.contains(code)) << code;

    const auto& regions = HreflangRegistry::regions();
    EXPECT_TRUE(regions.contains("gb"));
    for (const char* code : {"xk", "uk", "eu", "an", "419"})
        EXPECT_FALSE(regions.contains(code)) << code;
    EXPECT_EQ(HreflangRegistry::source,
              "iso-codes 4.16.0: ISO 639-1, ISO 15924, ISO 3166-1 alpha-2");
}

// The compiled-in lists are the installed iso-codes data, so a transcribed
// table that drifts from it shows here.
TEST(HreflangRegistry, MatchesInstalledISOCodes) {
    EXPECT_EQ(sorted(HreflangRegistry::languages()),
              isoCodes("iso_639-2.json", "639-2", "alpha_2"));
    auto scripts = isoCodes("iso_15924.json", "15924", "alpha_4");
    scripts.erase("qaaa");
    scripts.erase("qabx");
    EXPECT_EQ(sorted(HreflangRegistry::scripts()), scripts);
    EXPECT_EQ(sorted(HreflangRegistry::regions()),
              isoCodes("iso_3166-1.json", "3166-1", "alpha_2"));
}

TEST(HreflangValue, Problems) {
    const struct {
        const char* value;
        Problems problems;
    } cases[] = {
        {"x-default", {}},
        {"X-Default", {}},
        {"x-DEFAULT", {}},
        {"en", {}},
        {"EN", {}},
        {"en-US", {}},
        {"en-us", {}},
        {"zh-Hant-TW", {}},
        {"sr-Latn", {}},
        {"de-CH", {}},
        {"bh", {}},
        {"en-GB", {}},
        // Not well-formed.
        {"en_US", {Problem::syntax}},
        {"en-", {Problem::syntax}},
        {"-en", {Problem::syntax}},
        {"en--us", {Problem::syntax}},
        {"e", {Problem::syntax}},
        {"engl", {Problem::syntax}},
        {" en", {Problem::syntax}},
        {"en ", {Problem::syntax}},
        {"en-US-x", {Problem::syntax}},
        {"en-Latn-US-x", {Problem::syntax}},
        {"en-1234", {Problem::syntax}},
        {"en-us-latn", {Problem::syntax}},
        {"en-u", {Problem::syntax}},
        {"en-12", {Problem::syntax}},
        {"", {Problem::syntax}},
        {"x-default-x", {Problem::syntax}},
        {"\xC3\xA9n", {Problem::syntax}},    // "én"
        {"en-\xC3\xBCs", {Problem::syntax}}, // "en-üs"
        // Well-formed, not registered.
        {"eng", {Problem::languageNotISO6391}},
        {"fil", {Problem::languageNotISO6391}},
        {"iw-IL", {Problem::languageNotISO6391}},
        {"es-419", {Problem::regionNumeric}},
        {"en-UK", {Problem::regionNotISO31661}},
        {"en-EU", {Problem::regionNotISO31661}},
        {"en-Abcd", {Problem::scriptNotISO15924}},
        {"sa-Soyo", {Problem::scriptNotISO15924}},
        {"xx-Qaaa-XX",
         {Problem::languageNotISO6391, Problem::scriptNotISO15924, Problem::regionNotISO31661}},
        {"zz-Latn-999", {Problem::languageNotISO6391, Problem::regionNumeric}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HreflangValue::problems(c.value), c.problems) << '"' << c.value << '"';
        EXPECT_EQ(HreflangValue::isWellFormed(c.value), c.problems != Problems{Problem::syntax})
            << '"' << c.value << '"';
    }
}

TEST(HreflangValue, Language) {
    EXPECT_EQ(HreflangValue::language("zh-hant-tw"), "zh");
    EXPECT_EQ(HreflangValue::language("EN-gb"), "en");
    EXPECT_EQ(HreflangValue::language("fil"), "fil"); // unregistered, still its subtag
    EXPECT_EQ(HreflangValue::language("x-default"), std::nullopt);
    EXPECT_EQ(HreflangValue::language("X-Default"), std::nullopt);
    EXPECT_EQ(HreflangValue::language("en_US"), std::nullopt);
}

TEST(HreflangValue, ProblemsOfHrefsAsWritten) {
    const struct {
        const char* href;
        std::optional<Problem> problem;
    } cases[] = {
        {"https://example.com/de/", std::nullopt},
        {"  HTTPS://example.com/de/\n", std::nullopt},
        {"http://example.com", std::nullopt},
        {"", Problem::hrefEmpty},
        {" \t\n ", Problem::hrefEmpty},
        {"/de/", Problem::hrefNotFullyQualified},
        {"de/", Problem::hrefNotFullyQualified},
        {"//example.com/de/", Problem::hrefNotFullyQualified},
        {"\\\\example.com\\de", Problem::hrefNotFullyQualified},
        {"example.com/de/", Problem::hrefNotFullyQualified},
        {"1http://example.com/", Problem::hrefNotFullyQualified},
        {"ht_tp://example.com/", Problem::hrefNotFullyQualified},
        {"localhost:3000/de", Problem::hrefNotFullyQualified},
        {"LocalHost:3000/de", Problem::hrefNotFullyQualified},
        {"example.com:8080/de/", Problem::hrefNotFullyQualified},
        {"www.example.com:8080/de/", Problem::hrefNotFullyQualified},
        {"ht tp://example.com/", Problem::hrefNotFullyQualified},
        {"localhost:abc", Problem::hrefUnsupportedScheme},
        {"mailto:someone@example.com", Problem::hrefUnsupportedScheme},
        {"ftp://example.com/de/", Problem::hrefUnsupportedScheme},
        {"https://", Problem::hrefUnresolvable},
        {"https:///de/", Problem::hrefUnresolvable},
        {"http:example.com/de/", Problem::hrefUnresolvable},
        {"https:/de/", Problem::hrefUnresolvable},
        {"https:\\\\example.com\\de", Problem::hrefUnresolvable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HreflangValue::hrefProblem(c.href), c.problem) << '"' << c.href << '"';
    EXPECT_TRUE(isHrefProblem(Problem::hrefEmpty));
    EXPECT_FALSE(isHrefProblem(Problem::regionNumeric));
}

TEST(HreflangValue, RemovingCredentials) {
    const struct {
        const char* href;
        const char* expected;
    } cases[] = {
        {"https://user:secret@example.com/de/?q=1#top", "https://example.com/de/?q=1#top"},
        {"HTTPS:\\\\user:secret@example.com\\de", "HTTPS:\\\\example.com\\de"},
        {"  http://user@example.com/", "  http://example.com/"},
        {"//user:secret@example.com/de/", "//example.com/de/"},
        {"https://a@b:c@example.com/", "https://example.com/"}, // up to the last "@"
        {"https://example.com/login?next=https://u:p@other.test/",
         "https://example.com/login?next=https://other.test/"},
        {"https://us\ter:pw@example.com/", "https://example.com/"}, // tabs go with a removal
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"https://example.com/people/@someone", "https://example.com/people/@someone"},
        {"https://example.com/\tde/", "https://example.com/\tde/"}, // no "@": as given
        {"https://example.com/@x\t", "https://example.com/@x\t"},   // nothing removed: as given
    };
    for (const auto& c : cases)
        EXPECT_EQ(HreflangValue::removingCredentials(c.href), c.expected) << '"' << c.href << '"';
}

// Without a working removal an href with an "@" is given up, never kept
// with its credentials.
TEST(HreflangValue, RemovingCredentialsFailsClosed) {
    const auto atStart = Regex::compile(R"((?i)^(\s*https?:[/\\]*)[^/?#\\]*@)");
    const auto afterSlashes = Regex::compile(R"(([/\\]{2})[^/?#\\]*@)");
    ASSERT_TRUE(atStart && afterSlashes);
    const std::string href = "https://user:secret@example.com/";
    using HreflangValue::detail::removingCredentials;
    EXPECT_EQ(removingCredentials(href, &*atStart, &*afterSlashes), "https://example.com/");
    EXPECT_EQ(removingCredentials(href, nullptr, &*afterSlashes), std::nullopt);
    EXPECT_EQ(removingCredentials(href, &*atStart, nullptr), std::nullopt);
    // Nothing to remove needs no pattern.
    EXPECT_EQ(removingCredentials("https://example.com/", nullptr, nullptr),
              "https://example.com/");

    // A search that reaches its time limit gives the href up too.
    const auto backtracking = Regex::compile("(a+)+$");
    ASSERT_TRUE(backtracking);
    const std::string hostile = "https://u:p@example.com/" + std::string(40, 'a') + "!";
    EXPECT_EQ(removingCredentials(hostile, &*backtracking, &*afterSlashes), std::nullopt);
    EXPECT_EQ(removingCredentials(hostile, &*atStart, &*backtracking), std::nullopt);
}

TEST(HreflangProblem, RawValuesAndKinds) {
    std::vector<Problem> hrefProblems;
    for (Problem problem : allCases<Problem>()) {
        EXPECT_EQ(fromRawValue<Problem>(rawValue(problem)), problem);
        if (isHrefProblem(problem))
            hrefProblems.push_back(problem);
    }
    EXPECT_EQ(hrefProblems, (Problems{Problem::hrefEmpty, Problem::hrefNotFullyQualified,
                                      Problem::hrefUnsupportedScheme, Problem::hrefUnresolvable}));
    EXPECT_EQ(rawValue(Problem::regionNotISO31661), "region_not_iso_3166_1_alpha_2");
    EXPECT_EQ(json::decode<Problem>(Json("language_not_iso_639_1")), Problem::languageNotISO6391);
    EXPECT_THROW(json::decode<Problem>(Json("href")), DecodeError);
}

} // namespace
} // namespace vantorel
