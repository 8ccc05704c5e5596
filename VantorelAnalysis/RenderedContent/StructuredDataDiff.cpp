#include <VantorelAnalysis/RenderedContent/StructuredDataDiff.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/StandardOrder.h>
#include <VantorelCore/Text/Trim.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

namespace vantorel::StructuredDataDiff {

namespace {

// Members in document order, so that colliding paths and repeated keys
// resolve the same way on every run.
using OrderedJson = nlohmann::ordered_json;

constexpr std::int64_t summaryValueLimit = 40;

// Whether containers nest more than `maxDepth` deep, in one pass over the
// text; strings are skipped. The JSON library's own depth hook would be
// called back for every value and makes its reader scan each enclosing
// container again, which costs the square of a long array's length.
bool nestsDeeperThan(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// Outside input: any fault, nesting beyond the shared cap and numbers such as
// 1e400 included, reads as no JSON.
std::optional<OrderedJson> parseBlock(std::string_view text) {
    // The parser would stop reading at a NUL byte.
    if (text.find('\0') != std::string_view::npos || nestsDeeperThan(text, untrustedJSONMaxDepth))
        return std::nullopt;
    try {
        OrderedJson json = OrderedJson::parse(text.begin(), text.end(), nullptr, false, false);
        if (json.is_discarded())
            return std::nullopt;
        return json;
    } catch (const OrderedJson::exception&) {
        return std::nullopt;
    }
}

// One text per number value whichever version it comes from: 10, 10.0 and
// 1e1 all give "10".
std::string numberText(const OrderedJson& value) {
    if (value.is_number_unsigned())
        return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return Text::integerText(value.get<std::int64_t>());
    const double number = value.get<double>();
    constexpr double exactIntegers = 9007199254740992.0; // 2^53
    if (std::trunc(number) == number && std::fabs(number) < exactIntegers)
        return Text::integerText(static_cast<std::int64_t>(number));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::string scalarText(const OrderedJson& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    if (value.is_number())
        return numberText(value);
    return "null";
}

// The values of one block in walk order, until the budget runs out.
class BlockWalk {
public:
    explicit BlockWalk(std::size_t budget)
        : m_budget(budget) {}

    // False when the block's values would not fit the budget.
    bool walk(const OrderedJson& root, std::string path) {
        if (!root.is_structured())
            return store(path, root);
        // One path buffer, extended on the way down and cut back on the way
        // up, so a deep block costs time in proportion to its size.
        struct Frame {
            const OrderedJson* container;
            OrderedJson::const_iterator next;
            std::size_t index = 0;
            std::size_t pathLength = 0;
        };
        std::vector<Frame> stack{{&root, root.cbegin(), 0, path.size()}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.container->cend()) {
                stack.pop_back();
                continue;
            }
            path.resize(frame.pathLength);
            const OrderedJson& child = *frame.next;
            const std::string step =
                frame.container->is_object() ? frame.next.key() : std::to_string(frame.index);
            if (!path.empty())
                path += '.';
            path += step;
            ++frame.next;
            ++frame.index;
            if (child.is_structured()) {
                if (!child.empty())
                    stack.push_back({&child, child.cbegin(), 0, path.size()});
            } else if (!store(path, child)) {
                return false;
            }
        }
        return true;
    }

    std::vector<std::pair<std::string, std::string>>& values() { return m_values; }
    std::size_t used() const { return m_used; }

private:
    bool store(const std::string& path, const OrderedJson& value) {
        std::string text = scalarText(value);
        std::string key = path.empty() ? std::string("value") : path;
        m_used += key.size() + text.size();
        if (m_used > m_budget)
            return false;
        m_values.emplace_back(std::move(key), std::move(text));
        return true;
    }

    std::size_t m_budget;
    std::size_t m_used = 0;
    std::vector<std::pair<std::string, std::string>> m_values;
};

} // namespace

std::string Difference::summary() const {
    std::string text = path + ": ";
    if (raw && rendered)
        return text + Text::cutWithinLimit(*raw, summaryValueLimit) + " \u2192 " +
               Text::cutWithinLimit(*rendered, summaryValueLimit);
    if (raw)
        return text + Text::cutWithinLimit(*raw, summaryValueLimit) + " removed";
    return text + Text::cutWithinLimit(rendered.value_or(""), summaryValueLimit) + " added";
}

FlattenedValues flattenedValues(const std::vector<std::string>& blocks) {
    FlattenedValues values;
    std::size_t remaining = maxFlattenedBytes;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::string prefix =
            blocks.size() == 1 ? std::string() : "block " + std::to_string(i + 1);
        BlockWalk walk(remaining);
        const auto json = parseBlock(blocks[i]);
        if (json && walk.walk(*json, prefix)) {
            remaining -= walk.used();
            // Within a block a later value at a path replaces an earlier one;
            // blocks never share a path.
            for (auto& [path, value] : walk.values())
                values.insert_or_assign(std::move(path), std::move(value));
            continue;
        }
        std::string text = Text::collapseWhitespace(blocks[i]);
        remaining -= std::min(remaining, text.size());
        values.insert_or_assign(prefix.empty() ? std::string("text") : prefix + " text",
                                std::move(text));
    }
    return values;
}

std::vector<Difference> differences(const std::vector<std::string>& raw,
                                    const std::vector<std::string>& rendered) {
    const FlattenedValues served = flattenedValues(raw);
    const FlattenedValues after = flattenedValues(rendered);
    std::vector<Difference> found;
    if (served == after)
        return found;

    // Both maps are in byte order, which is the standard order for texts in
    // NFC; a merge gives the union in that order.
    auto s = served.begin();
    auto r = after.begin();
    while (s != served.end() || r != after.end()) {
        if (r == after.end() || (s != served.end() && s->first < r->first)) {
            found.push_back({s->first, s->second, std::nullopt});
            ++s;
        } else if (s == served.end() || r->first < s->first) {
            found.push_back({r->first, std::nullopt, r->second});
            ++r;
        } else {
            if (s->second != r->second)
                found.push_back({s->first, s->second, r->second});
            ++s;
            ++r;
        }
    }
    const bool allNormalized = std::all_of(found.begin(), found.end(), [](const Difference& d) {
        return !Text::standardOrderKeyIfDifferent(d.path);
    });
    if (!allNormalized) {
        std::vector<std::pair<std::string, Difference>> keyed;
        keyed.reserve(found.size());
        for (auto& difference : found)
            keyed.emplace_back(Text::standardOrderKey(difference.path), std::move(difference));
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            found[i] = std::move(keyed[i].second);
    }
    return found;
}

} // namespace vantorel::StructuredDataDiff
