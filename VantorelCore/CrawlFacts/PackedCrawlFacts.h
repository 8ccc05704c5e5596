#pragma once

// A scan's crawl facts read once for answers about one URL at a time: the
// facts with every sitemap's list of URLs left out, and those lists packed
// beside them into one text. The lists are most of the stored text; kept
// one string a URL they cost what decoding them does.

#include <VantorelCore/CrawlFacts/CrawlFacts.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class PackedCrawlFacts {
public:
    // One sitemap's listed URLs: where their texts begin among every
    // sitemap's, one after another, and where each ends.
    struct Listed {
        std::size_t begin = 0;
        std::vector<std::size_t> ends;
    };

    // Nothing where the whole text does not read as crawl facts.
    static std::optional<PackedCrawlFacts> fromStoredText(std::string_view text);

    // The facts with each sitemap's list of URLs holding only this URL, as
    // often as it lists it: what answers about this URL read.
    CrawlFacts about(std::string_view url) const;

private:
    CrawlFacts m_facts;          // every sitemap's list empty
    std::string m_texts;         // the listed URLs' texts
    std::vector<Listed> m_lists; // by sitemap, as far as one lists a URL
};

} // namespace vantorel
