#include <VantorelCore/Support/RawValueEnum.h>

#include <gtest/gtest.h>

namespace vantorel {

enum class Fruit { apple, blood_orange, pear };

template <>
struct EnumTable<Fruit> {
    static constexpr std::array entries{
        EnumEntry{Fruit::apple, "apple", "Apple"},
        EnumEntry{Fruit::blood_orange, "blood_orange", "Blood orange"},
        EnumEntry{Fruit::pear, "pear"},
    };
};

namespace {

TEST(RawValueEnum, RoundTripsEveryCaseInDeclarationOrder) {
    constexpr auto cases = allCases<Fruit>();
    static_assert(cases.size() == 3);
    static_assert(cases[1] == Fruit::blood_orange);
    for (Fruit fruit : cases)
        EXPECT_EQ(fromRawValue<Fruit>(rawValue(fruit)), fruit);
    EXPECT_EQ(enumLabel(Fruit::blood_orange), "Blood orange");
    EXPECT_EQ(enumLabel(Fruit::pear), "");
}

TEST(RawValueEnum, LookupIsExactAndCaseSensitive) {
    EXPECT_FALSE(fromRawValue<Fruit>("Apple"));
    EXPECT_FALSE(fromRawValue<Fruit>("bloodOrange"));
    EXPECT_FALSE(fromRawValue<Fruit>(""));
    EXPECT_FALSE(fromRawValue<Fruit>("apple "));
}

} // namespace
} // namespace vantorel
