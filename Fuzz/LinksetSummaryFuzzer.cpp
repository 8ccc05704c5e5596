// libFuzzer target for the API catalog's linkset summary: any body under any
// Content-Type. The summary never fails; the profile flag comes from the
// header alone, whatever the body; without a "linkset" array both counts are
// 0; the counts are bounded by the body (every context and link takes a
// byte); the summary is the same for the document written again and has no
// linkset for the body cut before its last "}", as the byte limit cuts it;
// and its stored form reads back as the same value.
//
// The first byte picks the Content-Type, or (the last choice) takes it from
// the body's first line; the rest is the body.

#include <VantorelCore/Agents/LinksetSummary.h>
#include <VantorelCore/JSON/JSONText.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using vantorel::LinksetSummary;

void check(bool condition) {
    if (!condition)
        std::abort();
}

constexpr std::array<std::optional<std::string_view>, 6> contentTypes{
    std::nullopt,
    "application/linkset+json",
    "application/linkset+json; profile=\"https://www.rfc-editor.org/info/rfc9727\"",
    "application/linkset+json;profile=https://www.rfc-editor.org/info/rfc9727",
    "application/json",
    "application/linkset+json; profile=\"https://www.rfc-editor.org/info/RFC9727\"",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    std::optional<std::string_view> contentType;
    if (const std::size_t choice = data[0] % (contentTypes.size() + 1);
        choice < contentTypes.size()) {
        contentType = contentTypes[choice];
    } else {
        const auto lineEnd = body.find('\n');
        contentType = body.substr(0, lineEnd);
        body = lineEnd == std::string_view::npos ? std::string_view() : body.substr(lineEnd + 1);
    }

    const LinksetSummary summary = LinksetSummary::summarize(body, contentType);
    check(LinksetSummary::summarize(body, contentType) == summary);
    check(LinksetSummary::fromJSON(vantorel::parseStoredJSON(
              vantorel::writeJSON(summary.toJSON(), {.escapeSlashes = true}))) == summary);

    const bool profile = summary.hasAPICatalogProfile;
    check(LinksetSummary::summarize("", contentType) ==
          LinksetSummary{.hasAPICatalogProfile = profile});
    check(!LinksetSummary::summarize(body, std::nullopt).hasAPICatalogProfile);
    if (!summary.isLinkset) {
        check(summary == LinksetSummary{.hasAPICatalogProfile = profile});
    } else {
        check(summary.contextCount >= 0 && summary.linkCount >= 0);
        check(summary.contextCount <= static_cast<std::int64_t>(body.size()));
        check(summary.linkCount <= static_cast<std::int64_t>(body.size()));
        check(LinksetSummary::summarize(body.substr(0, body.rfind('}')), contentType) ==
              LinksetSummary{.hasAPICatalogProfile = profile});
    }

    const auto document = vantorel::parseUntrustedJSON(body);
    if (!document)
        check(!summary.isLinkset);
    else
        check(LinksetSummary::summarize(vantorel::writeJSON(*document), contentType) == summary);
    return 0;
}
