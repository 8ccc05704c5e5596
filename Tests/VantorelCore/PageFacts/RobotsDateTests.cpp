#include <VantorelCore/PageFacts/RobotsDate.h>

#include <chrono>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using namespace std::chrono;

Date at(year_month_day day, seconds timeOfDay = seconds(0)) {
    return Date(sys_days(day) + timeOfDay);
}

TEST(RobotsDate, ReadsBothForms) {
    const std::vector<std::pair<std::string, std::optional<Date>>> cases{
        {"2027-06-25", at(2027y / June / 25)},
        {"  2027-11-03T15:00:00Z\n", at(2027y / November / 3, 15h)},
        {"2027-11-03t15:00", at(2027y / November / 3, 15h)},
        {"2027-11-03 15:00:00.250 +01:00", at(2027y / November / 3, 14h)},
        {"2027-11-03T15:00:00+0200", at(2027y / November / 3, 13h)},
        {"2027-11-03T15:00:00 -08:00", at(2027y / November / 3, 23h)},
        {"2027-11-03T15:00 pdt", at(2027y / November / 3, 22h)},
        {"2027-11-03T10:00:60Z", at(2027y / November / 3, 10h + 1min)},
        {"2027-11-03T10:00:.Z", at(2027y / November / 3, 10h)}, // a second of only dots reads as 0
        {"25 Jun 2027 15:00:00 PST", at(2027y / June / 25, 23h)},
        {"Wednesday, 25-Jun-27 15:00:00 GMT", at(2027y / June / 25, 15h)},
        {"3 November 2027", at(2027y / November / 3)},
        {"3 NOVEMBER 2027 08:30", at(2027y / November / 3, 8h + 30min)},
        {"25-Jun-69", at(2069y / June / 25)},
        {"25-Jun-70", at(1970y / June / 25)},
        {"25 jun 0027", at(27y / June / 25)}, // four characters: no century added
        {"+3 Jun 2027 1:2:3 +0100", at(2027y / June / 3, 3723s - 1h)},
        {"2028-02-29", at(2028y / February / 29)},
        // A leap second at the end of a day rolls into the next one.
        {"2027-12-31T23:59:60Z", at(2028y / January / 1)},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(RobotsDate::parse(text), expected) << text;
}

TEST(RobotsDate, RefusesOddAndHostileValues) {
    const std::vector<std::string> cases{
        "",
        "   ",
        "2027-02-30",
        "2027-02-29",
        "2027-11-03T24:00",
        "2027-11-03T10:60",
        "2027-11-03T10:00:61",
        "2027-11-03T10:00 CET",
        "2027-11-03T10",
        "2027-11-03T",
        "2027-11-03X10:00",
        "2027-13-01",
        "2027-00-10",
        "June 25, 2027",
        "25 Foo 2027",
        "25 Ju 2027",
        "25-Jun",
        "25-Jun-2027-x",
        "25 Jun 2027 15 GMT",
        "25 Jun 2027 15:00 XYZ",
        "25 Jun 99999999999999999999",
        "25 Jun 40000",
        "99999999999999999999999 Jun 2027",
        "2027-11-03T99999999999999999999:00",
        "2027-11-03T10:00+1",
        "2027-11-03T10:00+010000",
        "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD-11-03",
        std::string(100000, ','),
        std::string(5000, '-') + "1",
    };
    for (const auto& text : cases)
        EXPECT_EQ(RobotsDate::parse(text), std::nullopt) << text.substr(0, 60);
}

TEST(RobotsDate, ZoneOffsets) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"GMT", 0},
        {"z", 0},
        {"UTC", 0},
        {"EST", -5 * 3600},
        {"pdt", -7 * 3600},
        {"+01:00", 3600},
        {"+0100", 3600},
        {"-08:00", -8 * 3600},
        {"+99:99", 99 * 3600 + 99 * 60},
        {"+1", std::nullopt},
        {"+01", std::nullopt},
        {"+010000", std::nullopt},
        {"CET", std::nullopt},
        {"", std::nullopt},
        {"0100", std::nullopt},
    };
    for (const auto& [zone, expected] : cases)
        EXPECT_EQ(RobotsDate::zoneOffset(zone), expected) << zone;
}

TEST(RobotsDate, ExtremeYearsStayExact) {
    EXPECT_EQ(RobotsDate::parse("1 Jan 32767"), at(32767y / January / 1));
    EXPECT_EQ(RobotsDate::parse("1 Jan -32767"), at(year(-32767) / January / 1));
    EXPECT_EQ(RobotsDate::parse("1 Jan 32768"), std::nullopt);
}

} // namespace
} // namespace vantorel
