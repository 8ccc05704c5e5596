#pragma once

#include <VantorelCore/Support/RawValueEnum.h>

#include <string_view>

namespace vantorel {

// Which HTML a finding was judged on: as served, after rendering, or the two
// compared.
enum class EvidenceSource { rawHTML, renderedHTML, rawVsRendered };

template <>
struct EnumTable<EvidenceSource> {
    static constexpr std::array entries{
        EnumEntry{EvidenceSource::rawHTML, "raw_html", "Raw HTML"},
        EnumEntry{EvidenceSource::renderedHTML, "rendered_html", "Rendered HTML"},
        EnumEntry{EvidenceSource::rawVsRendered, "raw_vs_rendered", "Raw vs. rendered HTML"},
    };
};

constexpr std::string_view label(EvidenceSource source) {
    return enumLabel(source);
}

} // namespace vantorel
