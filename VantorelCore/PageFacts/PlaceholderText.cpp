#include <VantorelCore/PageFacts/PlaceholderText.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

std::string PlaceholderText::normalized(std::string_view text) {
    const std::string folded = Text::lowercased(Text::foldedCaseAndDiacritics(text));
    std::string result;
    std::string word;
    const auto endWord = [&] {
        if (word.empty())
            return;
        if (!result.empty())
            result += ' ';
        result += word;
        word.clear();
    };
    std::size_t offset = 0;
    while (const auto c = Text::nextCodePoint(folded, offset)) {
        // Letters, marks and digits of any script make words.
        if (Text::isAlphanumeric(*c))
            Text::appendUTF8(word, *c);
        else
            endWord();
    }
    endWord();
    return result;
}

bool PlaceholderText::isPlaceholder(std::string_view title) {
    return titles().contains(normalized(title));
}

const std::set<std::string, std::less<>>& PlaceholderText::titles() {
    static const std::set<std::string, std::less<>> placeholders{
        "home",       "home page",  "homepage",          "index",
        "index html", "untitled",   "untitled document", "untitled page",
        "untitled 1", "new page",   "new page 1",        "page",
        "page title", "title",      "document",          "default",
        "welcome",    "my site",    "my website",        "react app",
        "vite app",   "vite react", "vite react ts",     "create next app",
        "startseite", "unbenannt",  "neue seite"};
    return placeholders;
}

} // namespace vantorel
