#include <VantorelModel/Screens/ColumnFit.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vantorel::ColumnFit {

namespace {

std::vector<std::string_view> longestDistinct(std::vector<std::string_view> texts,
                                              std::size_t count) {
    std::sort(texts.begin(), texts.end(), [](std::string_view a, std::string_view b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    if (texts.size() > count)
        texts.resize(count);
    return texts;
}

std::vector<int> asInts(const std::vector<std::int64_t>& values) {
    return std::vector<int>(values.begin(), values.end());
}

} // namespace

std::vector<int> fittedWidths(std::vector<Bounds> columns, int available) {
    std::int64_t widestIdeal = 0;
    // How far each column grows while the width is shared: its maximum, or
    // what its texts need. Only a column that takes the rest goes beyond
    // that with the rest.
    std::vector<std::optional<std::int64_t>> limits;
    for (const Bounds& column : columns) {
        widestIdeal = std::max<std::int64_t>(widestIdeal, column.ideal);
        std::optional<std::int64_t> limit = column.maximum;
        if (column.needed) {
            const std::int64_t needed = std::max(*column.needed, column.minimum);
            limit = std::min(limit.value_or(needed), needed);
        }
        limits.push_back(limit);
    }
    // What each column has before the others grow: its common width.
    std::vector<std::int64_t> minimums;
    std::vector<std::int64_t> floors;
    std::int64_t minimumSum = 0;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        const Bounds& column = columns[index];
        std::int64_t floor = column.minimum;
        if (column.common)
            floor = std::max<std::int64_t>(
                floor,
                std::min<std::int64_t>(*column.common, limits[index].value_or(*column.common)));
        minimums.push_back(column.minimum);
        floors.push_back(floor);
        minimumSum += column.minimum;
    }
    if (available <= minimumSum)
        return asInts(minimums);

    // Each whole where it fits, in this order: the common widths of the
    // columns whose texts tell rows apart, what the texts of a column that
    // takes the rest need (a broken link's address, which tells its row
    // apart too), then the other columns' common widths.
    std::vector<std::int64_t> widths = minimums;
    std::int64_t spare = available - minimumSum;
    const auto giveWhole = [&](std::size_t index, std::int64_t width) {
        if (width > widths[index] && width - widths[index] <= spare) {
            spare -= width - widths[index];
            widths[index] = width;
        }
    };
    for (std::size_t index = 0; index < columns.size(); ++index)
        if (columns[index].tellsRowsApart)
            giveWhole(index, floors[index]);
    for (std::size_t index = 0; index < columns.size(); ++index)
        if (columns[index].takesRest && columns[index].needed)
            giveWhole(index, *limits[index]);
    for (std::size_t index = 0; index < columns.size(); ++index)
        if (!columns[index].tellsRowsApart)
            giveWhole(index, floors[index]);

    // What each column grows to before the rest is handed out: its ideal
    // (a column without one counts as wide as the widest there), within
    // its limit, and at least its common width and what it has.
    std::vector<std::int64_t> targets;
    std::int64_t targetSum = 0;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        std::int64_t target = columns[index].ideal > 0 ? columns[index].ideal : widestIdeal;
        if (limits[index])
            target = std::min(target, *limits[index]);
        target = std::max({target, floors[index], widths[index]});
        targets.push_back(target);
        targetSum += target;
    }

    if (available < targetSum) {
        std::int64_t range = 0;
        std::int64_t given = 0;
        for (std::size_t index = 0; index < columns.size(); ++index) {
            range += targets[index] - widths[index];
            given += widths[index];
        }
        const std::vector<std::int64_t> granted = widths;
        for (std::size_t index = 0; index < columns.size() && range > 0; ++index) {
            const std::int64_t share = (targets[index] - granted[index]) * spare / range;
            widths[index] += share;
            given += share;
        }
        // Pixels lost to rounding, one to each column still short of its
        // target, from the last.
        for (std::size_t index = columns.size(); given < available && index-- > 0;) {
            if (widths[index] < targets[index]) {
                ++widths[index];
                ++given;
            }
        }
        return asInts(widths);
    }

    // The rest: to the columns that take it; without one, to the columns
    // that neither a maximum nor their texts bound, in proportion to their
    // ideals.
    widths = targets;
    std::vector<std::size_t> growing;
    for (std::size_t index = 0; index < columns.size(); ++index)
        if (columns[index].free() && !columns[index].maximum)
            growing.push_back(index);
    if (growing.empty()) {
        for (std::size_t index = 0; index < columns.size(); ++index)
            if (!limits[index])
                growing.push_back(index);
    }
    if (growing.empty())
        return asInts(widths);
    std::int64_t weights = 0;
    for (const std::size_t index : growing)
        weights += std::max<std::int64_t>(targets[index], 1);
    const std::int64_t rest = available - targetSum;
    std::int64_t given = 0;
    for (const std::size_t index : growing) {
        const std::int64_t share = rest * std::max<std::int64_t>(targets[index], 1) / weights;
        widths[index] += share;
        given += share;
    }
    widths[growing.back()] += rest - given;
    return asInts(widths);
}

int boundedWidth(int width, int minimum, std::optional<int> maximum) {
    const int bounded = std::max(width, minimum);
    return maximum ? std::min(bounded, *maximum) : bounded;
}

std::vector<std::string_view> longestTexts(std::vector<std::string_view> texts, std::size_t count) {
    return longestDistinct(std::move(texts), count);
}

std::vector<std::string_view> commonTexts(std::vector<std::string_view> texts, double share,
                                          std::size_t count) {
    if (texts.empty())
        return {};
    std::sort(texts.begin(), texts.end(),
              [](std::string_view a, std::string_view b) { return a.size() < b.size(); });
    // The rows the common width covers: at least one, at most all (nine of
    // ten at 0.9, which the product's rounding would make ten).
    const double covered =
        std::ceil(static_cast<double>(texts.size()) * std::clamp(share, 0.0, 1.0) - 1e-9);
    const std::size_t kept =
        std::clamp<std::size_t>(static_cast<std::size_t>(covered), 1, texts.size());
    texts.resize(kept);
    return longestDistinct(std::move(texts), count);
}

} // namespace vantorel::ColumnFit
