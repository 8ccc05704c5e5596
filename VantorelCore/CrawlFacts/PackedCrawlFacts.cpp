#include <VantorelCore/CrawlFacts/PackedCrawlFacts.h>
#include <VantorelCore/JSON/JSONTextReader.h>

#include <algorithm>

namespace vantorel {

namespace {

// Every part of the facts but the sitemaps' listed URLs, which are packed.
class ListedURLs final : public JSONTextSelection {
public:
    ListedURLs(std::string& texts, std::vector<PackedCrawlFacts::Listed>& lists)
        : m_texts(texts)
        , m_lists(lists) {}

    Choice value(Place place) override {
        // A list given again counts with its last value, as a key given twice does.
        if (place.size() == 1 && place[0].key == "sitemaps") {
            m_lists.clear();
        } else if (isList(place)) {
            list(place[1].index) = {m_texts.size(), {}};
        }
        return Choice::keep;
    }
    Choice text(Place place, std::string_view text) override {
        if (place.size() != 4 || !isList(place.first(3)) || !place[3].inArray)
            return Choice::keep;
        m_texts += text;
        list(place[1].index).ends.push_back(m_texts.size());
        return Choice::drop;
    }

private:
    // The place of a sitemap's list of URLs.
    static bool isList(Place place) {
        return place.size() == 3 && !place[0].inArray && place[0].key == "sitemaps" &&
               place[1].inArray && !place[2].inArray && place[2].key == "urls";
    }
    PackedCrawlFacts::Listed& list(std::size_t sitemap) {
        if (m_lists.size() <= sitemap)
            m_lists.resize(sitemap + 1);
        return m_lists[sitemap];
    }

    std::string& m_texts;
    std::vector<PackedCrawlFacts::Listed>& m_lists;
};

} // namespace

std::optional<PackedCrawlFacts> PackedCrawlFacts::fromStoredText(std::string_view text) {
    PackedCrawlFacts packed;
    // The lists are most of the text: room for them at once, so that half a
    // megabyte is not copied over and over as it grows.
    packed.m_texts.reserve(text.size());
    ListedURLs selection(packed.m_texts, packed.m_lists);
    auto facts = json::readSelectedText(text, selection,
                                        [](JSONReader& in) { return json::read<CrawlFacts>(in); });
    if (!facts)
        return std::nullopt;
    // Kept for the scan's life, the room is given back where little was listed.
    if (packed.m_texts.size() < packed.m_texts.capacity() / 2)
        packed.m_texts.shrink_to_fit();
    packed.m_facts = std::move(*facts);
    return packed;
}

CrawlFacts PackedCrawlFacts::about(std::string_view url) const {
    CrawlFacts facts = m_facts;
    const std::size_t lists = std::min(m_lists.size(), facts.sitemaps.size());
    for (std::size_t i = 0; i < lists; ++i) {
        const Listed& listed = m_lists[i];
        std::size_t begin = listed.begin;
        for (const std::size_t end : listed.ends) {
            if (std::string_view(m_texts).substr(begin, end - begin) == url)
                facts.sitemaps[i].urls.emplace_back(url);
            begin = end;
        }
    }
    return facts;
}

} // namespace vantorel
