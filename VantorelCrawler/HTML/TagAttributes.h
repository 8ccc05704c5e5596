#pragma once

// The attributes of one start tag as the extractor's readers look at them:
// one pass over the tag finds every attribute any reader reads, so each
// reader then reads its own in constant time, and a reader whose
// attributes the tag lacks is passed over by a bit test. Most tags carry
// none of them.

#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCrawler/HTML/HTMLTokenizer.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vantorel::HTMLExtractor {

// Every attribute a reader reads; the raw values are the names.
enum class AttributeName : std::uint8_t {
    action,
    alt,
    ariaLabel,
    as,
    content,
    crossorigin,
    dataCfemail,
    dataHref,
    dataLazySrc,
    dataLazySrcset,
    dataLink,
    dataOriginal,
    dataSrc,
    dataSrcset,
    dataURL,
    datetime,
    disabled,
    height,
    href,
    hreflang,
    httpEquiv,
    imagesrcset,
    itemscope,
    itemtype,
    lang,
    loading,
    media,
    name,
    nomodule,
    onclick,
    poster,
    property,
    rel,
    src,
    srcdoc,
    srcset,
    style,
    title,
    type,
    typeOf,
    value,
    width,
};

} // namespace vantorel::HTMLExtractor

namespace vantorel {

template <>
struct EnumTable<HTMLExtractor::AttributeName> {
    static constexpr std::array entries{
        EnumEntry{HTMLExtractor::AttributeName::action, "action"},
        EnumEntry{HTMLExtractor::AttributeName::alt, "alt"},
        EnumEntry{HTMLExtractor::AttributeName::ariaLabel, "aria-label"},
        EnumEntry{HTMLExtractor::AttributeName::as, "as"},
        EnumEntry{HTMLExtractor::AttributeName::content, "content"},
        EnumEntry{HTMLExtractor::AttributeName::crossorigin, "crossorigin"},
        EnumEntry{HTMLExtractor::AttributeName::dataCfemail, "data-cfemail"},
        EnumEntry{HTMLExtractor::AttributeName::dataHref, "data-href"},
        EnumEntry{HTMLExtractor::AttributeName::dataLazySrc, "data-lazy-src"},
        EnumEntry{HTMLExtractor::AttributeName::dataLazySrcset, "data-lazy-srcset"},
        EnumEntry{HTMLExtractor::AttributeName::dataLink, "data-link"},
        EnumEntry{HTMLExtractor::AttributeName::dataOriginal, "data-original"},
        EnumEntry{HTMLExtractor::AttributeName::dataSrc, "data-src"},
        EnumEntry{HTMLExtractor::AttributeName::dataSrcset, "data-srcset"},
        EnumEntry{HTMLExtractor::AttributeName::dataURL, "data-url"},
        EnumEntry{HTMLExtractor::AttributeName::datetime, "datetime"},
        EnumEntry{HTMLExtractor::AttributeName::disabled, "disabled"},
        EnumEntry{HTMLExtractor::AttributeName::height, "height"},
        EnumEntry{HTMLExtractor::AttributeName::href, "href"},
        EnumEntry{HTMLExtractor::AttributeName::hreflang, "hreflang"},
        EnumEntry{HTMLExtractor::AttributeName::httpEquiv, "http-equiv"},
        EnumEntry{HTMLExtractor::AttributeName::imagesrcset, "imagesrcset"},
        EnumEntry{HTMLExtractor::AttributeName::itemscope, "itemscope"},
        EnumEntry{HTMLExtractor::AttributeName::itemtype, "itemtype"},
        EnumEntry{HTMLExtractor::AttributeName::lang, "lang"},
        EnumEntry{HTMLExtractor::AttributeName::loading, "loading"},
        EnumEntry{HTMLExtractor::AttributeName::media, "media"},
        EnumEntry{HTMLExtractor::AttributeName::name, "name"},
        EnumEntry{HTMLExtractor::AttributeName::nomodule, "nomodule"},
        EnumEntry{HTMLExtractor::AttributeName::onclick, "onclick"},
        EnumEntry{HTMLExtractor::AttributeName::poster, "poster"},
        EnumEntry{HTMLExtractor::AttributeName::property, "property"},
        EnumEntry{HTMLExtractor::AttributeName::rel, "rel"},
        EnumEntry{HTMLExtractor::AttributeName::src, "src"},
        EnumEntry{HTMLExtractor::AttributeName::srcdoc, "srcdoc"},
        EnumEntry{HTMLExtractor::AttributeName::srcset, "srcset"},
        EnumEntry{HTMLExtractor::AttributeName::style, "style"},
        EnumEntry{HTMLExtractor::AttributeName::title, "title"},
        EnumEntry{HTMLExtractor::AttributeName::type, "type"},
        EnumEntry{HTMLExtractor::AttributeName::typeOf, "typeof"},
        EnumEntry{HTMLExtractor::AttributeName::value, "value"},
        EnumEntry{HTMLExtractor::AttributeName::width, "width"},
    };
};

} // namespace vantorel

namespace vantorel::HTMLExtractor {

// The cases of a fixed list of names, found at compile time: a list with a
// name no case has does not compile.
template <std::size_t N>
constexpr std::array<AttributeName, N>
attributeNames(const std::array<std::string_view, N>& names) {
    std::array<AttributeName, N> cases{};
    for (std::size_t i = 0; i < N; ++i)
        cases[i] = fromRawValue<AttributeName>(names[i]).value();
    return cases;
}

class TagAttributes {
public:
    explicit TagAttributes(std::span<const HTMLTokenizer::AttributeView> attributes);

    // Present, with or without a value.
    bool has(AttributeName name) const { return m_present & bit(name); }
    // The value; nothing when the attribute is missing or bare, as
    // HTMLTokenizer::attributeValue reads it.
    std::optional<std::string_view> value(AttributeName name) const {
        if (!has(name))
            return std::nullopt;
        return m_attributes[m_positions[index(name)]].value;
    }
    // Some attribute whose name begins "data-".
    bool hasDataAttribute() const { return m_hasDataAttribute; }

    // The case of that name; nothing for a name no reader reads.
    static std::optional<AttributeName> named(std::string_view name);

private:
    static constexpr std::size_t nameCount = EnumTable<AttributeName>::entries.size();
    static_assert(nameCount <= 64, "one presence bit per name");
    static constexpr std::size_t index(AttributeName name) {
        return static_cast<std::size_t>(name);
    }
    static constexpr std::uint64_t bit(AttributeName name) {
        return std::uint64_t{1} << index(name);
    }

    std::span<const HTMLTokenizer::AttributeView> m_attributes;
    std::uint64_t m_present = 0;
    bool m_hasDataAttribute = false;
    // Positions in m_attributes; read only where m_present has the bit.
    std::array<std::uint32_t, nameCount> m_positions;
};

} // namespace vantorel::HTMLExtractor
