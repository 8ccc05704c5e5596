#include <VantorelCore/Sitemaps/W3CDatetime.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using namespace std::chrono;

Date utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0, int us = 0) {
    return Date(sys_days(year{y} / month{m} / day{d})) + hours{hh} + minutes{mm} + seconds{ss} +
           microseconds{us};
}

TEST(W3CDatetime, ValidForms) {
    struct Case {
        const char* text;
        Date start;
        bool hasTime;
    };
    const std::vector<Case> cases{
        // The examples of the W3C note.
        {"1997", utc(1997, 1, 1), false},
        {"1997-07", utc(1997, 7, 1), false},
        {"1997-07-16", utc(1997, 7, 16), false},
        {"1997-07-16T19:20+01:00", utc(1997, 7, 16, 18, 20), true},
        {"1997-07-16T19:20:30+01:00", utc(1997, 7, 16, 18, 20, 30), true},
        {"1997-07-16T19:20:30.45+01:00", utc(1997, 7, 16, 18, 20, 30, 450000), true},
        {"2024-06-07T10:00Z", utc(2024, 6, 7, 10), true},
        {"2024-06-07T10:00:00.5+02:00", utc(2024, 6, 7, 8, 0, 0, 500000), true},
        {"2024-06-07T10:00:00-05:30", utc(2024, 6, 7, 15, 30), true},
        {"2024-02-29", utc(2024, 2, 29), false},
        {"2000-02-29", utc(2000, 2, 29), false},
        {"2024-12-31T23:59:59Z", utc(2024, 12, 31, 23, 59, 59), true},
        // Fractions are kept to the microsecond; finer digits are dropped.
        {"2024-06-07T10:00:00.1234569Z", utc(2024, 6, 7, 10, 0, 0, 123456), true},
        {"2024-06-07T10:00:00.000001Z", utc(2024, 6, 7, 10, 0, 0, 1), true},
        // The whole range of years, also where an offset crosses either end.
        {"0000", utc(0, 1, 1), false},
        {"0000-01-01T00:30+01:00", utc(0, 1, 1) - minutes{30}, true},
        {"9999-12-31T23:59:59-14:00", utc(10000, 1, 1, 13, 59, 59), true},
    };
    for (const auto& c : cases) {
        const auto value = W3CDatetime::parse(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->start, c.start) << c.text;
        EXPECT_EQ(value->hasTime, c.hasTime) << c.text;
    }
}

TEST(W3CDatetime, InvalidTexts) {
    for (const char* text : {
             "",
             "199",
             "19970",
             "2023-02-29",
             "1900-02-29",
             "2024-04-31",
             "2024-06-00",
             "2024-00-10",
             "2024-13-01",
             "2024-6-07",
             "2024-06-7",
             "2024/06/07",
             "20240607",
             "2024-06-07T10:00",
             "2024-06-07Z",
             "2024-06-07T",
             "2024-06-07T10Z",
             "2024-06-07T24:00:00Z",
             "2024-06-07T23:60:00Z",
             "2024-06-07T23:59:60Z",
             "2024-06-07T10:00:00.Z",
             "2024-06-07T10:00:00.5",
             "2024-06-07T10:00.5Z",
             "2024-06-07T10:00:00+0200",
             "2024-06-07T10:00:00+02",
             "2024-06-07T10:00:00+24:00",
             "2024-06-07T10:00:00+02:60",
             "2024-06-07T10:00:00Z ",
             " 2024-06-07",
             "2024-06-07 ",
             "2024-06-07 T10:00Z",
             "2024-06-07t10:00Z",
             "2024-06-07T10:00z",
             "2024-06-07T10:00ZZ",
             "2024-06-07T10:00:00+02:00x",
             "2024-W23",
             "2024-159",
             "٢٠٢٤",
             "+2024",
             "2024-06-07T10:00:00.+02:00",
         }) {
        EXPECT_EQ(W3CDatetime::parse(text), std::nullopt) << text;
    }
}

TEST(W3CDatetime, FutureBoundaries) {
    const Date reference = utc(2024, 6, 7, 12);
    const auto future = [&](const char* text) {
        return W3CDatetime::parse(text).value().isFuture(reference);
    };
    EXPECT_FALSE(future("2024-06-07T13:00:00Z")); // exactly one hour
    EXPECT_TRUE(future("2024-06-07T13:00:01Z"));
    EXPECT_TRUE(future("2024-06-07T13:00:00.000001Z"));
    EXPECT_FALSE(future("2024-06-08")); // its start minus 14 hours is 10:00 on 7 June
    EXPECT_TRUE(future("2024-06-09"));
    EXPECT_FALSE(future("2024-06-08T01:00+14:00"));
    EXPECT_TRUE(future("9999"));
    EXPECT_FALSE(future("0001"));

    // A date counts as future only when its day has begun nowhere on earth.
    const auto day = W3CDatetime::parse("2024-06-08").value();
    EXPECT_FALSE(day.isFuture(utc(2024, 6, 7, 10)));
    EXPECT_TRUE(day.isFuture(utc(2024, 6, 7, 9, 59, 59, 999999)));
}

TEST(W3CDatetime, UTCStrings) {
    EXPECT_EQ(W3CDatetime::utcString(utc(2024, 6, 7, 8, 0, 0, 500000)), "2024-06-07T08:00:00Z");
    EXPECT_EQ(W3CDatetime::utcString(utc(1970, 1, 1)), "1970-01-01T00:00:00Z");
    EXPECT_EQ(W3CDatetime::utcString(utc(1, 2, 3, 4, 5, 6)), "0001-02-03T04:05:06Z");
    // Before 1970 a fraction floors to the whole second, as a calendar does.
    EXPECT_EQ(W3CDatetime::utcString(utc(1969, 12, 31, 23, 59, 59, 750000)),
              "1969-12-31T23:59:59Z");
    EXPECT_EQ(W3CDatetime::utcString(W3CDatetime::parse("9999-12-31T23:59:59-14:00")->start),
              "10000-01-01T13:59:59Z");
}

} // namespace
} // namespace vantorel
