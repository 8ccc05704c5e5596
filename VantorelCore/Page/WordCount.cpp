#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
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

WordCount WordCount::readJSON(JSONReader& in) {
    return json::readObject<WordCount>(
        in, json::requiredMember("words", &WordCount::words),
        json::requiredMember("ideographs", &WordCount::ideographs),
        json::requiredMember("unsegmentedRuns", &WordCount::unsegmentedRuns));
}

WordCount WordCount::fromJSON(const Json& json) {
    return json::readTree<WordCount>(json);
}

} // namespace vantorel
