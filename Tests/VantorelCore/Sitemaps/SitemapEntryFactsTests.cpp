#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Sitemaps/SitemapEntryFacts.h>
#include <VantorelCore/Sitemaps/W3CDatetime.h>
#include <VantorelCore/Text/Graphemes.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Builder = SitemapEntryFacts::Builder;
using Source = SitemapEntryFacts::ReferenceSource;

const Date reference = W3CDatetime::parse("2024-06-07T12:00:00Z")->start;

void addLastmod(Builder& builder, std::string_view lastmod, bool inURLSet = true) {
    builder.add("https://a.example/p", lastmod, false, false, inURLSet);
}

TEST(SitemapEntryFacts, CountsWithoutLastmods) {
    Builder builder(reference, Source::crawlClock);
    builder.add("https://a.example/p", std::nullopt, true, true, true);
    builder.add("https://a.example/q", "", false, true, true);
    const auto& facts = builder.facts;
    EXPECT_EQ(facts.priorityCount, 1);
    EXPECT_EQ(facts.changefreqCount, 2);
    EXPECT_EQ(facts.lastmodCount, 0);
    EXPECT_EQ(facts.distinctLastmodCount, 0);
    EXPECT_EQ(facts.reference, "2024-06-07T12:00:00Z");
    EXPECT_EQ(facts.referenceSource, Source::crawlClock);
}

TEST(SitemapEntryFacts, InvalidLastmodsAreCountedAndClipped) {
    Builder builder(std::nullopt, Source::httpDateHeader);
    for (int i = 0; i < 150; ++i)
        addLastmod(builder, "not a date " + std::to_string(i));
    EXPECT_EQ(builder.facts.lastmodCount, 150);
    EXPECT_EQ(builder.facts.invalidLastmodCount, 150);
    ASSERT_EQ(builder.facts.invalidLastmods.size(), 100u);
    EXPECT_EQ(builder.facts.invalidLastmods.back().value, "not a date 99");
    EXPECT_EQ(builder.facts.reference, std::nullopt);
    EXPECT_EQ(builder.facts.referenceSource, std::nullopt);

    Builder clipping(std::nullopt, std::nullopt);
    const std::string longLoc = "https://a.example/" + std::string(182, 'x');
    ASSERT_EQ(longLoc.size(), 200u);
    clipping.add(longLoc, std::string(250, 'y'), false, false, true);
    const auto& example = clipping.facts.invalidLastmods.at(0);
    EXPECT_EQ(example.loc, longLoc);
    EXPECT_EQ(example.value, std::string(200, 'y') + "…");
    EXPECT_EQ(Text::graphemeCount(example.value), 201);
}

TEST(SitemapEntryFacts, IdenticalPattern) {
    Builder nine(std::nullopt, std::nullopt);
    for (int i = 0; i < 9; ++i)
        addLastmod(nine, "2024-06-07");
    EXPECT_EQ(nine.facts.distinctLastmodCount, 1);
    EXPECT_EQ(nine.facts.identicalLastmod, "2024-06-07");
    EXPECT_EQ(nine.facts.lastmodPattern(), std::nullopt);

    Builder ten = nine;
    addLastmod(ten, "2024-06-07");
    for (int i = 0; i < 5; ++i)
        addLastmod(ten, "garbage");
    EXPECT_EQ(ten.facts.lastmodPattern(), "identical");

    // The same instant written two ways is two texts.
    addLastmod(ten, "2024-06-07T00:00:00Z");
    EXPECT_EQ(ten.facts.distinctLastmodCount, 2);
    EXPECT_EQ(ten.facts.identicalLastmod, std::nullopt);
    EXPECT_EQ(ten.facts.lastmodPattern(), std::nullopt);
    addLastmod(ten, "2024-06-07");
    EXPECT_EQ(ten.facts.distinctLastmodCount, 2);
    EXPECT_EQ(ten.facts.identicalLastmod, std::nullopt);
}

TEST(SitemapEntryFacts, GenerationTimePattern) {
    const auto atOffsets = [](std::vector<int> seconds, bool inURLSet) {
        Builder builder(reference, Source::httpDateHeader);
        for (int offset : seconds)
            addLastmod(builder, W3CDatetime::utcString(reference + std::chrono::seconds(offset)),
                       inURLSet);
        return builder.facts;
    };
    const auto stamped = atOffsets({0, 60, 120}, true);
    EXPECT_EQ(stamped.timedLastmodCount, 3);
    EXPECT_EQ(stamped.lastmodsAtReferenceCount, 3);
    EXPECT_EQ(stamped.lastmodPattern(), "generation_time");
    EXPECT_EQ(atOffsets({0, -120}, true).lastmodPattern(), "generation_time");
    EXPECT_EQ(atOffsets({0, 60, 121}, true).lastmodPattern(), std::nullopt);
    EXPECT_EQ(atOffsets({0}, true).lastmodPattern(), std::nullopt);

    // Index entries count as future but never as timed.
    const auto index = atOffsets({0, 60, 7200}, false);
    EXPECT_EQ(index.timedLastmodCount, 0);
    EXPECT_EQ(index.futureLastmodCount, 1);
    EXPECT_EQ(index.lastmodPattern(), std::nullopt);

    // Generation time wins over identical.
    Builder both(reference, Source::httpDateHeader);
    for (int i = 0; i < 10; ++i)
        addLastmod(both, "2024-06-07T12:00:00Z");
    EXPECT_EQ(both.facts.lastmodPattern(), "generation_time");
}

TEST(SitemapEntryFacts, FutureValues) {
    Builder builder(reference, Source::crawlClock);
    for (const char* value :
         {"2024-06-07T13:00:00Z", "2024-06-07T13:00:01Z", "2024-06-08", "2024-06-09", "2030"})
        addLastmod(builder, value);
    EXPECT_EQ(builder.facts.futureLastmodCount, 3);
    ASSERT_EQ(builder.facts.futureLastmods.size(), 3u);
    EXPECT_EQ(builder.facts.futureLastmods[0].value, "2024-06-07T13:00:01Z");
    EXPECT_EQ(builder.facts.timedLastmodCount, 2); // a future value with a time counts too

    Builder without(std::nullopt, Source::crawlClock);
    addLastmod(without, "2999-01-01T00:00Z");
    EXPECT_EQ(without.facts.futureLastmodCount, 0);
    EXPECT_EQ(without.facts.timedLastmodCount, 0);
}

TEST(SitemapEntryFacts, RelativeLocations) {
    Builder builder(std::nullopt, std::nullopt);
    for (const char* loc : {"/page", "page.html", "//host/page", "https://a.example/x", "",
                            "localhost:3000/de", "mailto:a@b.example", "https:/x"})
        builder.add(loc, std::nullopt, false, false, true);
    EXPECT_EQ(builder.facts.relativeLocCount, 4);
    EXPECT_EQ(builder.facts.relativeLocs,
              (std::vector<std::string>{"/page", "page.html", "//host/page", "localhost:3000/de"}));
}

TEST(SitemapEntryFacts, JSON) {
    Builder builder(reference, Source::httpDateHeader);
    builder.add("/rel", "2024-06-07T12:00:00Z", true, false, true);
    builder.add("https://a.example/x", "bad", false, true, true);
    builder.add("https://a.example/y", "2025", false, false, true);
    Builder empty(std::nullopt, std::nullopt);
    for (const auto& original : {builder.facts, empty.facts})
        EXPECT_EQ(decodeStoredJSON<SitemapEntryFacts>(writeJSON(original.toJSON())), original);

    EXPECT_EQ(
        writeJSON(empty.facts.toJSON()),
        R"({"changefreqCount":0,"distinctLastmodCount":0,"futureLastmodCount":0,"futureLastmods":[],"invalidLastmodCount":0,"invalidLastmods":[],"lastmodCount":0,"lastmodsAtReferenceCount":0,"priorityCount":0,"relativeLocCount":0,"relativeLocs":[],"timedLastmodCount":0})");
    const std::string written = writeJSON(builder.facts.toJSON());
    EXPECT_NE(written.find(R"("referenceSource":"http_date_header")"), std::string::npos);
    // Two different valid values: no identical one to write.
    EXPECT_EQ(written.find(R"("identicalLastmod")"), std::string::npos);

    auto json = empty.facts.toJSON();
    json.erase("lastmodCount");
    EXPECT_THROW(SitemapEntryFacts::fromJSON(json), DecodeError);
    json = empty.facts.toJSON();
    json["referenceSource"] = "clock";
    EXPECT_THROW(SitemapEntryFacts::fromJSON(json), DecodeError);
    json = empty.facts.toJSON();
    json["invalidLastmods"] = Json::array({Json{{"loc", "x"}}});
    EXPECT_THROW(SitemapEntryFacts::fromJSON(json), DecodeError);
}

} // namespace
} // namespace vantorel
