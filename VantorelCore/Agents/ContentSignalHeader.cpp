#include <VantorelCore/Agents/ContentSignalHeader.h>
#include <VantorelCore/Page/PageSnapshot.h>

namespace vantorel {

std::optional<ContentSignal> contentSignalFromHeader(std::optional<std::string_view> value) {
    if (!value)
        return std::nullopt;
    return ContentSignal(0, std::string(*value), *value, {});
}

std::optional<std::string> contentSignalHeaderSummary(const PageSnapshot& page) {
    if (page.statusCode == 0)
        return std::nullopt;
    if (!page.contentSignalHeader)
        return "Not recorded (scanned before this was checked)";
    if (!page.contentSignalHeader->value)
        return "None";
    return *page.contentSignalHeader->value +
           "\nA stated preference; no retrieved crawler documentation says which agents read it.";
}

} // namespace vantorel
