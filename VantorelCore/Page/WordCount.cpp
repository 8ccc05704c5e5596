#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/Page/WordCount.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <vector>

namespace vantorel {

std::string WordCount::summaryText() const {
    std::string text = Text::countedText(words, "word", "words");
    std::vector<std::string> parts;
    if (ideographs >= 1)
        parts.push_back(Text::countedText(ideographs, "Chinese/Japanese character",
                                          "Chinese/Japanese characters") +
                        " counted one each");
    if (unsegmentedRuns >= 1)
        parts.push_back(Text::countedText(unsegmentedRuns, "Thai/Lao/Khmer/Myanmar run",
                                          "Thai/Lao/Khmer/Myanmar runs") +
                        " counted one each");
    if (!parts.empty()) {
        text += " (";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0)
                text += "; ";
            text += parts[i];
        }
        text += ")";
    }
    return text;
}

void WordCount::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "words", words);
    json::field(out, "ideographs", ideographs);
    json::field(out, "unsegmentedRuns", unsegmentedRuns);
    out.endObject();
}

Json WordCount::toJSON() const {
    return json::tree(*this);
}

WordCount WordCount::fromJSON(const Json& json) {
    return {
        .words = json::required<std::int64_t>(json, "words"),
        .ideographs = json::required<std::int64_t>(json, "ideographs"),
        .unsegmentedRuns = json::required<std::int64_t>(json, "unsegmentedRuns"),
    };
}

} // namespace vantorel
