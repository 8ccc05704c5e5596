#include <VantorelCore/Robots/CloudflareManagedMarkers.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

namespace {

// The markers are ASCII, so comparing the comment's start without regard to
// ASCII case gives the answer of lower-casing the whole comment first: no
// other character lower-cases to a run of these letters.
bool commentStartsWith(std::string_view comment, std::string_view marker) {
    return comment.size() >= marker.size() &&
           Text::equalsIgnoringASCIICase(comment.substr(0, marker.size()), marker);
}

void noteOnce(std::optional<std::int64_t>& slot, std::string_view comment, std::string_view marker,
              std::int64_t lineNumber) {
    if (!slot && commentStartsWith(comment, marker))
        slot = lineNumber;
}

} // namespace

void CloudflareManagedMarkers::note(std::string_view line, std::int64_t lineNumber) {
    const std::size_t hash = line.find('#');
    if (hash == std::string_view::npos)
        return;
    const std::string_view comment = Text::trimWhitespace(line.substr(hash + 1));
    noteOnce(beginLine, comment, "begin cloudflare managed content", lineNumber);
    noteOnce(endLine, comment, "end cloudflare managed content", lineNumber);
    noteOnce(policyLine, comment,
             "as a condition of accessing this website, you agree to abide by the", lineNumber);
}

Json CloudflareManagedMarkers::toJSON() const {
    Json json = Json::object();
    json::putIfPresent(json, "policyLine", policyLine);
    json::putIfPresent(json, "beginLine", beginLine);
    json::putIfPresent(json, "endLine", endLine);
    return json;
}

CloudflareManagedMarkers CloudflareManagedMarkers::fromJSON(const Json& json) {
    return CloudflareManagedMarkers{
        .policyLine = json::optional<std::int64_t>(json, "policyLine"),
        .beginLine = json::optional<std::int64_t>(json, "beginLine"),
        .endLine = json::optional<std::int64_t>(json, "endLine"),
    };
}

} // namespace vantorel
