#include <VantorelCore/Text/StandardOrder.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace vantorel::Text {

namespace {

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string standardOrderKey(std::string_view text) {
    return nfc(text);
}

std::optional<std::string> standardOrderKeyIfDifferent(std::string_view text) {
    if (isASCII(text))
        return std::nullopt;
    std::string key = nfc(text);
    if (key == text)
        return std::nullopt;
    return key;
}

bool standardOrderLess(std::string_view a, std::string_view b) {
    // ASCII is already in NFC: most URLs and tokens skip the normaliser.
    if (isASCII(a) && isASCII(b))
        return a < b;
    return nfc(a) < nfc(b);
}

bool standardOrderEqual(std::string_view a, std::string_view b) {
    if (a == b)
        return true;
    if (isASCII(a) && isASCII(b))
        return false;
    return nfc(a) == nfc(b);
}

void sortInStandardOrder(std::vector<std::string>& texts) {
    if (std::all_of(texts.begin(), texts.end(),
                    [](const std::string& text) { return isASCII(text); })) {
        std::stable_sort(texts.begin(), texts.end());
        return;
    }
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (const auto& text : texts)
        keys.push_back(nfc(text));
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(texts[index]));
    texts = std::move(sorted);
}

} // namespace vantorel::Text
