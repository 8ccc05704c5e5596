#pragma once

// The one canonical URL a page declares, and where it declares it: an answer
// only when every declaration that counts (honoured link elements and the
// HTTP Link header) resolves to the same URL. The social card checks compare
// a page's og:url with it.

#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct DeclaredCanonical {
    enum class Source { linkElement, httpHeader };

    std::string url;             // in normal form
    std::vector<Source> sources; // link elements before the header, each once

    // With `served` set, a rendered page's served HTML elements are read
    // instead of the rendered document's; the header is the same for both.
    // Nothing when no declaration resolves, or when they name several URLs.
    static std::optional<DeclaredCanonical> single(const PageSnapshot& page, bool served);

    bool operator==(const DeclaredCanonical&) const = default;
};

template <>
struct EnumTable<DeclaredCanonical::Source> {
    static constexpr std::array entries{
        EnumEntry{DeclaredCanonical::Source::linkElement, "link_element"},
        EnumEntry{DeclaredCanonical::Source::httpHeader, "http_header"},
    };
};

} // namespace vantorel
