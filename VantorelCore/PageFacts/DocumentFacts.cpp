#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/PageFacts/DocumentFacts.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>

namespace vantorel {

std::optional<std::string> DocumentFacts::trimmedHTMLLang() const {
    if (!htmlLang)
        return std::nullopt;
    const auto trimmed = Text::trimWhitespaceAndNewlines(*htmlLang);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

bool DocumentFacts::hasViewport() const {
    return viewport && !Text::trimWhitespaceAndNewlines(*viewport).empty();
}

std::string DocumentFacts::htmlLangDescription() const {
    if (!htmlLang)
        return "Missing";
    if (Text::trimWhitespaceAndNewlines(*htmlLang).empty())
        return "Empty (language unknown)";
    return *htmlLang;
}

std::string DocumentFacts::viewportDescription() const {
    if (viewportCount <= 0)
        return "Missing";
    std::string text = viewport && !viewport->empty() ? *viewport : "No content";
    if (viewportCount > 1)
        text += " (" + Text::integerText(viewportCount) + " viewport tags)";
    return text;
}

std::vector<DocumentFacts::DetailLine>
DocumentFacts::detailLines(const std::optional<DocumentFacts>& analysed,
                           const std::optional<DocumentFacts>& served, std::int64_t h1Count) {
    if (!analysed)
        return {};
    const DocumentFacts& d = *analysed;
    const std::string servedPrefix = "; served HTML: ";
    std::vector<DetailLine> lines;

    std::string lang = d.htmlLangDescription();
    if (served && served->htmlLang != d.htmlLang)
        lang += servedPrefix + served->htmlLangDescription();
    lines.push_back({"HTML lang", lang});

    const auto viewportKey = [](const DocumentFacts& facts) {
        return Text::integerText(facts.viewportCount) + " " + facts.viewport.value_or("");
    };
    std::string viewportText = d.viewportDescription();
    if (served && viewportKey(*served) != viewportKey(d))
        viewportText += servedPrefix + served->viewportDescription();
    lines.push_back({"Viewport", viewportText});

    const auto countLine = [&](std::string label, std::int64_t DocumentFacts::*count) {
        if (d.*count <= 1 && !(served && (*served).*count > 1))
            return;
        std::string value = Text::integerText(d.*count);
        if (served && (*served).*count != d.*count)
            value += servedPrefix + Text::integerText((*served).*count);
        lines.push_back({std::move(label), value});
    };
    countLine("Title elements", &DocumentFacts::titleCount);
    countLine("Meta descriptions", &DocumentFacts::metaDescriptionCount);

    if (d.emptyH1Count > 0) {
        lines.push_back({"Empty H1", Text::integerText(d.emptyH1Count) + " of " +
                                         Text::integerText(h1Count) + " <h1> elements"});
    }
    return lines;
}

void DocumentFacts::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "titleCount", titleCount);
    json::field(out, "titles", titles);
    json::field(out, "metaDescriptionCount", metaDescriptionCount);
    json::field(out, "metaDescriptions", metaDescriptions);
    json::fieldIfPresent(out, "htmlLang", htmlLang);
    json::field(out, "viewportCount", viewportCount);
    json::fieldIfPresent(out, "viewport", viewport);
    json::field(out, "emptyH1Count", emptyH1Count);
    out.endObject();
}

Json DocumentFacts::toJSON() const {
    return json::tree(*this);
}

DocumentFacts DocumentFacts::readJSON(JSONReader& in) {
    return json::readObject<DocumentFacts>(
        in, json::requiredMember("titleCount", &DocumentFacts::titleCount),
        json::requiredMember("titles", &DocumentFacts::titles),
        json::requiredMember("metaDescriptionCount", &DocumentFacts::metaDescriptionCount),
        json::requiredMember("metaDescriptions", &DocumentFacts::metaDescriptions),
        json::optionalMember("htmlLang", &DocumentFacts::htmlLang),
        json::requiredMember("viewportCount", &DocumentFacts::viewportCount),
        json::optionalMember("viewport", &DocumentFacts::viewport),
        json::requiredMember("emptyH1Count", &DocumentFacts::emptyH1Count));
}

DocumentFacts DocumentFacts::fromJSON(const Json& json) {
    return json::readTree<DocumentFacts>(json);
}

} // namespace vantorel
