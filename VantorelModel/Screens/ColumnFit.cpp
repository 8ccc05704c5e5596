#include <VantorelModel/Screens/ColumnFit.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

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
    for (Bounds& column : columns) {
        widestIdeal = std::max<std::int64_t>(widestIdeal, column.ideal);
        // What the texts need bounds the column like a maximum.
        if (column.needed) {
            const int needed = std::max(*column.needed, column.minimum);
            column.maximum = std::min(column.maximum.value_or(needed), needed);
        }
    }
    // What each column has before the others grow (its common width), and
    // what it grows to before the rest is handed out.
    std::vector<std::int64_t> minimums;
    std::vector<std::int64_t> floors;
    std::vector<std::int64_t> targets;
    std::int64_t minimumSum = 0;
    std::int64_t targetSum = 0;
    for (const Bounds& column : columns) {
        std::int64_t floor = column.minimum;
        if (column.common) {
            floor = std::max<std::int64_t>(
                floor,
                std::min<std::int64_t>(*column.common, column.maximum.value_or(*column.common)));
        }
        std::int64_t target = column.ideal > 0 ? column.ideal : widestIdeal;
        if (column.maximum)
            target = std::min<std::int64_t>(target, *column.maximum);
        target = std::max(target, floor);
        minimums.push_back(column.minimum);
        floors.push_back(floor);
        targets.push_back(target);
        minimumSum += column.minimum;
        targetSum += target;
    }
    if (available <= minimumSum)
        return asInts(minimums);

    // The common widths that fit, each whole, in their order.
    std::vector<std::int64_t> widths = minimums;
    std::int64_t spare = available - minimumSum;
    for (const bool apart : {true, false}) {
        for (std::size_t index = 0; index < columns.size(); ++index) {
            const std::int64_t wanted = floors[index] - minimums[index];
            if (columns[index].tellsRowsApart == apart && wanted <= spare) {
                widths[index] = floors[index];
                spare -= wanted;
            }
        }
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

    widths = targets;
    std::vector<std::size_t> growing;
    for (std::size_t index = 0; index < columns.size(); ++index)
        if (columns[index].free() && !columns[index].maximum)
            growing.push_back(index);
    if (growing.empty()) {
        for (std::size_t index = 0; index < columns.size(); ++index)
            if (!columns[index].maximum)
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
