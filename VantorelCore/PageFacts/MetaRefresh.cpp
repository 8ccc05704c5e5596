#include <VantorelCore/HTTPFacts/RedirectClassification.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/PageFacts/MetaRefresh.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>

namespace vantorel {

namespace {

bool isASCIIDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWithURLCaseInsensitively(std::string_view text) {
    if (text.size() < 3)
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(text[0]) == 'u' && lower(text[1]) == 'r' && lower(text[2]) == 'l';
}

} // namespace

// Every delimiter and white-space character here is ASCII, so walking
// bytes keeps UTF-8 sequences whole.
std::optional<MetaRefresh::Parsed> MetaRefresh::parse(std::string_view content) {
    std::size_t i = 0;
    const auto skipWhiteSpace = [&] {
        while (i < content.size() && Text::isASCIIWhitespace(content[i]))
            ++i;
    };

    skipWhiteSpace();
    if (i == content.size())
        return std::nullopt;

    const std::size_t digitsBegin = i;
    while (i < content.size() && isASCIIDigit(content[i]))
        ++i;
    std::int64_t delay = 0;
    if (i == digitsBegin) {
        if (content[i] != '.')
            return std::nullopt;
    } else {
        std::string_view digits = content.substr(digitsBegin, i - digitsBegin);
        while (!digits.empty() && digits.front() == '0')
            digits.remove_prefix(1);
        if (digits.size() > 10) {
            delay = maxDelay;
        } else {
            for (const char digit : digits)
                delay = delay * 10 + (digit - '0');
            if (delay > maxDelay)
                delay = maxDelay;
        }
    }
    // A fraction is ignored: "5.9" waits 5 seconds.
    while (i < content.size() && (isASCIIDigit(content[i]) || content[i] == '.'))
        ++i;
    if (i == content.size())
        return Parsed{.delay = delay, .url = std::nullopt};
    if (content[i] != ';' && content[i] != ',' && !Text::isASCIIWhitespace(content[i]))
        return std::nullopt;

    skipWhiteSpace();
    if (i < content.size() && (content[i] == ';' || content[i] == ','))
        ++i;
    skipWhiteSpace();
    if (i == content.size())
        return Parsed{.delay = delay, .url = std::nullopt};

    const std::size_t restBegin = i;
    std::size_t urlBegin = restBegin;
    if (startsWithURLCaseInsensitively(content.substr(restBegin))) {
        i = restBegin + 3;
        skipWhiteSpace();
        if (i < content.size() && content[i] == '=') {
            ++i;
            skipWhiteSpace();
            urlBegin = i;
        }
    }

    std::string_view url = content.substr(urlBegin);
    if (!url.empty() && (url.front() == '\'' || url.front() == '"')) {
        const char quote = url.front();
        url.remove_prefix(1);
        url = url.substr(0, url.find(quote));
    }
    if (url.empty())
        return Parsed{.delay = delay, .url = std::nullopt};
    return Parsed{.delay = delay, .url = std::string(url)};
}

std::string MetaRefresh::displayText(std::string_view label, std::string_view finalURL) const {
    std::string head;
    std::vector<std::string> notes;
    if (target) {
        head = "\u2192 " + RedirectClassification::abbreviated(*target);
        if (*target != finalURL)
            notes.emplace_back(isTemporary() ? "temporary" : "permanent");
    } else {
        head = "reloads the page (\"" + content + "\")";
    }
    if (!inHead)
        notes.emplace_back("in <body>");
    std::string tail;
    if (!notes.empty()) {
        tail = " (";
        for (std::size_t i = 0; i < notes.size(); ++i)
            tail += (i > 0 ? "; " : "") + notes[i];
        tail += ")";
    }
    return std::string(label) + ": after " + Text::integerText(delay) + " s " + head + tail;
}

std::optional<MetaRefreshRedirect> metaRefreshRedirect(std::string_view finalURL,
                                                       const std::optional<MetaRefresh>& analysed,
                                                       bool rendered,
                                                       const std::optional<MetaRefresh>& served) {
    const auto redirecting = [&](const std::optional<MetaRefresh>& refresh) {
        return refresh && refresh->target && *refresh->target != finalURL ? refresh : std::nullopt;
    };
    const auto page = redirecting(analysed);
    if (!rendered)
        return page ? std::optional(MetaRefreshRedirect{*page, EvidenceSource::rawHTML})
                    : std::nullopt;
    const auto servedRefresh = redirecting(served);
    if (page && servedRefresh)
        return MetaRefreshRedirect{*page, *servedRefresh == *page ? EvidenceSource::rawHTML
                                                                  : EvidenceSource::rawVsRendered};
    if (page)
        return MetaRefreshRedirect{*page, EvidenceSource::renderedHTML};
    if (servedRefresh)
        return MetaRefreshRedirect{*servedRefresh, EvidenceSource::rawVsRendered};
    return std::nullopt;
}

std::vector<std::string> MetaRefresh::descriptions(std::string_view finalURL,
                                                   const std::optional<MetaRefresh>& analysed,
                                                   bool rendered,
                                                   const std::optional<MetaRefresh>& served) {
    std::vector<std::string> lines;
    if (!rendered) {
        if (analysed)
            lines.push_back(analysed->displayText("Served HTML", finalURL));
        return lines;
    }
    if (served)
        lines.push_back(served->displayText("Served HTML", finalURL));
    if (analysed)
        lines.push_back(analysed->displayText("Rendered", finalURL));
    return lines;
}

void MetaRefresh::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "delay", delay);
    json::fieldIfPresent(out, "target", target);
    json::field(out, "content", content);
    json::field(out, "inHead", inHead);
    out.endObject();
}

Json MetaRefresh::toJSON() const {
    return json::tree(*this);
}

MetaRefresh MetaRefresh::readJSON(JSONReader& in) {
    return json::readObject<MetaRefresh>(in, json::requiredMember("delay", &MetaRefresh::delay),
                                         json::optionalMember("target", &MetaRefresh::target),
                                         json::requiredMember("content", &MetaRefresh::content),
                                         json::requiredMember("inHead", &MetaRefresh::inHead));
}

MetaRefresh MetaRefresh::fromJSON(const Json& json) {
    return json::readTree<MetaRefresh>(json);
}

} // namespace vantorel
