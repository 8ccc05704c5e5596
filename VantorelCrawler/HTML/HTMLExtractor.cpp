#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCrawler/HTML/DocumentWalk.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>
#include <VantorelCrawler/HTML/HTMLTokenizer.h>

namespace vantorel::HTMLExtractor {

Extract extract(std::string_view document, const URL& pageURL, const Limits& limits) {
    DocumentWalk walk(pageURL, limits);
    // Tokens are handled one at a time as they are read; no reader looks
    // ahead, so the document's token list is never held whole.
    HTMLTokenizer tokenizer(document);
    while (auto token = tokenizer.nextView()) {
        std::visit(Overloaded{
                       [&](const HTMLTokenizer::StartTagView& tag) { walk.startTag(tag); },
                       [&](const HTMLTokenizer::EndTagView& tag) { walk.endTag(tag); },
                       [&](const HTMLTokenizer::TextView& text) { walk.text(text.text); },
                   },
                   *token);
    }
    return walk.finish();
}

} // namespace vantorel::HTMLExtractor
