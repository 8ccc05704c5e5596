#pragma once

// The event handler of the XML sitemap and feed reader. It recognises the
// document from its root element (urlset, sitemapindex, RSS 2.0, Atom 1.0 or
// 0.3), collects the locations it lists, the entry facts of XML sitemaps and
// their hreflang annotations, and refuses every other root. Names are seen as
// written, prefixes included; namespaces are checked by hand where they
// matter (Atom). One instance per parse, on one thread.

#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/Sitemaps/SitemapEntryFacts.h>
#include <VantorelCore/Sitemaps/SitemapHreflangEntry.h>
#include <VantorelCrawler/Sitemaps/SitemapParser.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel::SitemapParser {

// The namespace names that make a feed root an Atom feed.
inline constexpr std::string_view atom1Namespace = "http://www.w3.org/2005/Atom";
inline constexpr std::string_view atom03Namespace = "http://purl.org/atom/ns#";

// Limits of what one sitemap keeps.
inline constexpr std::size_t maxHreflangEntries = SitemapHreflangEntry::maxEntriesPerSitemap;
inline constexpr std::size_t maxAlternatesPerEntry = SitemapHreflangEntry::maxAlternates;
inline constexpr std::size_t maxLastmodBytes = 1000;

class Delegate {
public:
    enum class Kind { urlset, index, rss2, atom1, atom03 };

    // Attributes as written, in document order.
    using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

    // `abort` stops the parser at once; it is called when a root is refused.
    Delegate(std::optional<SitemapEntryFacts::Builder> entryFacts, std::function<void()> abort);

    void didStartElement(std::string_view name, const Attributes& attributes);
    void foundCharacters(std::string_view text);
    void didEndElement(std::string_view name);
    // The first parser error, unless the document was refused.
    void parseErrorOccurred(std::string_view message, std::int64_t lineNumber);

    const std::optional<Kind>& kind() const { return m_kind; }
    const std::optional<std::pair<std::string, std::string>>& unsupported() const {
        return m_unsupported;
    }
    const std::optional<std::string>& failure() const { return m_failure; }
    const std::vector<std::string>& locations() const { return m_locations; }
    std::int64_t entryCount() const { return m_entryCount; }
    const std::optional<SitemapEntryFacts::Builder>& entryFacts() const { return m_entryFacts; }
    std::vector<SitemapHreflangEntry>& hreflang() { return m_hreflang; }
    std::int64_t hreflangEntryCount() const { return m_hreflangEntryCount; }

    static SitemapFact::Format format(Kind kind);

private:
    void startRoot(std::string_view name, const Attributes& attributes);
    void refuse(std::string kind, std::string detail);
    void addLocation(std::string_view text);
    void resetEntry();
    void finishEntry();
    std::string prefixed(std::string_view name) const {
        return m_rootPrefixWithColon + std::string(name);
    }

    std::function<void()> m_abort;

    std::optional<std::string> m_rootLocal;
    std::optional<std::string> m_rootQualified;
    std::optional<Kind> m_kind;
    std::optional<std::pair<std::string, std::string>> m_unsupported;
    std::vector<std::string> m_locations;
    std::int64_t m_entryCount = 0;
    std::optional<std::string> m_failure;
    std::optional<std::string> m_rootPrefix;
    // P: the root's prefix and ":", or nothing for an unprefixed root.
    std::string m_rootPrefixWithColon;
    bool m_inEntry = false;
    std::int64_t m_depth = 0;
    std::int64_t m_entryDepth = 0;
    bool m_entryHasLink = false;
    bool m_inLoc = false;
    std::string m_text;
    std::optional<SitemapEntryFacts::Builder> m_entryFacts;
    std::vector<SitemapHreflangEntry> m_hreflang;
    std::int64_t m_hreflangEntryCount = 0;
    std::optional<std::string> m_entryLoc;
    std::optional<std::string> m_entryLastmod;
    bool m_entryHasPriority = false;
    bool m_entryHasChangefreq = false;
    std::vector<HreflangAlternate> m_entryAlternates;
    bool m_entryAlternatesTruncated = false;
    bool m_inLastmod = false;
    std::string m_lastmodText;
};

} // namespace vantorel::SitemapParser
