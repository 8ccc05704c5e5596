#include <VantorelStore/Store/RowTexts.h>

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantorel {
namespace {

constexpr std::size_t rowsPerTask = 8;

std::string textOf(std::size_t index) {
    // Some rows far longer than others, so that workers finish out of order.
    return "#" + std::to_string(index) + std::string(index % 5 == 0 ? 4000 : 3, '.');
}

// Around one task's share, where the texts are made on the calling thread
// alone, and many tasks, where the workers meet the writer's order.
TEST(RowTexts, HandsOutEveryTextInRowOrder) {
    for (const std::size_t count : {0, 1, 7, 8, 9, 16, 17, 5000}) {
        SCOPED_TRACE(count);
        RowTexts<std::string> texts(count, textOf, rowsPerTask);
        std::vector<std::string> handedOut;
        for (std::size_t i = 0; i < count; ++i)
            handedOut.push_back(texts.next());
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < count; ++i)
            expected.push_back(textOf(i));
        EXPECT_EQ(handedOut, expected);
    }
}

TEST(RowTexts, ThrowsAFailureWhenTheFailingRowsTurnComes) {
    for (const std::size_t first : {0, 5, 8, 1999}) {
        SCOPED_TRACE(first);
        RowTexts<std::optional<std::string>> texts(
            2000,
            [first](std::size_t index) -> std::optional<std::string> {
                if (index >= first && index % 7 == first % 7)
                    throw std::runtime_error("row " + std::to_string(index));
                if (index % 3 == 0)
                    return std::nullopt;
                return textOf(index);
            },
            rowsPerTask);
        for (std::size_t i = 0; i < first; ++i) {
            const auto& text = texts.next();
            ASSERT_EQ(text, i % 3 == 0 ? std::nullopt : std::optional(textOf(i))) << i;
        }
        try {
            texts.next();
            FAIL() << "no failure";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "row " + std::to_string(first));
        }
    }
}

// A writer that fails early leaves the rest unmade: the workers stay a
// bounded number of tasks ahead and stop when it goes.
TEST(RowTexts, MakesOnlyAFewTasksAheadOfAWriterThatStops) {
    constexpr std::size_t count = 100'000;
    constexpr std::size_t taken = 20;
    std::atomic<std::size_t> made = 0;
    {
        RowTexts<std::string> texts(
            count,
            [&made](std::size_t index) {
                ++made;
                return textOf(index);
            },
            rowsPerTask);
        for (std::size_t i = 0; i < taken; ++i)
            EXPECT_EQ(texts.next(), textOf(i));
    }
    // At most eight workers, each four tasks ahead.
    EXPECT_LE(made.load(), taken + rowsPerTask * (8 * 4 + 1));
}

} // namespace
} // namespace vantorel
