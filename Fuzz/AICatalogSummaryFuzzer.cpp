// libFuzzer target for the AI catalog summary: any body. The summary never
// fails; without an "entries" array it is the empty one; its counts are
// bounded by the body (every entry takes a byte) and by each other; it is
// the same for the document written again (the reader takes JSON's meaning,
// not its spelling) and empty for the body cut before its last "}", as the
// byte limit cuts it; and its stored form reads back as the same value.

#include <VantorelCore/Agents/AICatalogSummary.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Text/UTF8.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using vantorel::AICatalogSummary;

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const AICatalogSummary summary = AICatalogSummary::summarize(body);
    check(AICatalogSummary::summarize(body) == summary);
    check(AICatalogSummary::fromJSON(vantorel::parseStoredJSON(
              vantorel::writeJSON(summary.toJSON(), {.escapeSlashes = true}))) == summary);

    if (!summary.hasEntries) {
        check(summary == AICatalogSummary{});
    } else {
        check(0 <= summary.mcpServerCardCount && summary.mcpServerCardCount <= summary.entryCount);
        check(summary.entryCount <= static_cast<std::int64_t>(size));
        check(!summary.specVersion || vantorel::Text::isValidUTF8(*summary.specVersion));
        check(AICatalogSummary::summarize(body.substr(0, body.rfind('}'))) == AICatalogSummary{});
    }

    const auto document = vantorel::parseUntrustedJSON(body);
    if (!document)
        check(summary == AICatalogSummary{});
    else
        check(AICatalogSummary::summarize(vantorel::writeJSON(*document)) == summary);
    return 0;
}
