#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/Transport/HTTPResponse.h>

namespace vantorel {

HeaderTable HTTPResponse::headerTable(const HeaderFields& fields) {
    HeaderTable table;
    for (const auto& [name, value] : fields) {
        auto [it, inserted] = table.try_emplace(Text::lowercased(name), value);
        if (!inserted)
            it->second += ", " + value;
    }
    return table;
}

std::optional<std::string> HTTPResponse::header(std::string_view name) const {
    const auto it = headers.find(Text::lowercased(name));
    if (it == headers.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> HTTPResponse::mediaType() const {
    const auto contentType = header("content-type");
    if (!contentType)
        return std::nullopt;
    std::string_view rest = *contentType;
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view piece = rest.substr(0, semicolon);
        if (!piece.empty())
            return Text::lowercased(Text::trimSpacesAndTabs(piece));
        if (semicolon == std::string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
    return std::nullopt;
}

bool HTTPResponse::isRedirect() const {
    return statusCode == 301 || statusCode == 302 || statusCode == 303 || statusCode == 307 ||
           statusCode == 308;
}

} // namespace vantorel
