#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/Sitemaps/SitemapParserDelegate.h>

#include <algorithm>

namespace vantorel::SitemapParser {

namespace {

constexpr std::int64_t maxQuotedCharacters = 100;
constexpr std::int64_t maxLanguageCharacters = 100;
constexpr std::int64_t maxHrefCharacters = 2048;

std::optional<std::string_view> attribute(const Delegate::Attributes& attributes,
                                          std::string_view name) {
    for (const auto& [key, value] : attributes) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

bool hasWhitespaceToken(std::string_view list, std::string_view token) {
    std::size_t start = 0;
    while (start < list.size()) {
        while (start < list.size() && Text::isASCIIWhitespace(list[start]))
            ++start;
        auto end = start;
        while (end < list.size() && !Text::isASCIIWhitespace(list[end]))
            ++end;
        if (end > start && list.substr(start, end - start) == token)
            return true;
        start = end;
    }
    return false;
}

std::string quoted(std::string_view text) {
    return Text::cutAddingEllipsis(text, maxQuotedCharacters);
}

} // namespace

Delegate::Delegate(std::optional<SitemapEntryFacts::Builder> entryFacts,
                   std::function<void()> abort)
    : m_abort(std::move(abort))
    , m_entryFacts(std::move(entryFacts)) {}

SitemapFact::Format Delegate::format(Kind kind) {
    switch (kind) {
    case Kind::urlset:
        return SitemapFact::Format::xmlURLSet;
    case Kind::index:
        return SitemapFact::Format::xmlSitemapIndex;
    case Kind::rss2:
        return SitemapFact::Format::rss2;
    case Kind::atom1:
        return SitemapFact::Format::atom1;
    case Kind::atom03:
        return SitemapFact::Format::atom03;
    }
    return SitemapFact::Format::xmlURLSet;
}

void Delegate::refuse(std::string kind, std::string detail) {
    m_unsupported.emplace(std::move(kind), std::move(detail));
    if (m_abort)
        m_abort();
}

void Delegate::startRoot(std::string_view name, const Attributes& attributes) {
    m_rootLocal = localName(name);
    m_rootQualified = std::string(name);
    m_rootPrefix = prefix(name);
    m_rootPrefixWithColon = m_rootPrefix ? *m_rootPrefix + ":" : std::string();

    const auto& root = *m_rootLocal;
    if (root == "urlset") {
        m_kind = Kind::urlset;
    } else if (root == "sitemapindex") {
        m_kind = Kind::index;
    } else if (root == "rss") {
        const auto version = attribute(attributes, "version");
        if (!version) {
            refuse("rss_version", "RSS without a version");
        } else if (const auto trimmed = Text::trimWhitespace(*version); trimmed == "2.0") {
            m_kind = Kind::rss2;
        } else {
            refuse("rss_version", "RSS version " + quoted(trimmed));
        }
    } else if (root == "feed") {
        const auto declaration =
            attribute(attributes, m_rootPrefix ? "xmlns:" + *m_rootPrefix : std::string("xmlns"));
        if (!declaration) {
            refuse("feed_namespace", "<feed> without the Atom namespace");
        } else if (const auto namespaceName = Text::trimWhitespace(*declaration);
                   namespaceName == atom1Namespace) {
            m_kind = Kind::atom1;
        } else if (namespaceName == atom03Namespace) {
            m_kind = Kind::atom03;
        } else {
            refuse("feed_namespace", "<feed> in namespace " + quoted(namespaceName));
        }
    } else if (root == "rdf") {
        refuse("rss_1_0", "RSS 1.0 (RDF)");
    } else {
        refuse("xml_root", "root element <" + quoted(name) + ">");
    }
}

void Delegate::didStartElement(std::string_view name, const Attributes& attributes) {
    ++m_depth;
    if (!m_rootLocal) {
        startRoot(name, attributes);
        return;
    }
    if (!m_kind)
        return;

    switch (*m_kind) {
    case Kind::rss2:
        if (name == "item") {
            m_inEntry = true;
            m_entryHasLink = false;
        } else if (m_inEntry && name == "link" && !m_entryHasLink) {
            m_inLoc = true;
            m_text.clear();
        }
        return;
    case Kind::atom1:
    case Kind::atom03:
        if (name == prefixed("entry")) {
            m_inEntry = true;
            m_entryHasLink = false;
        } else if (m_inEntry && name == prefixed("link") && !m_entryHasLink &&
                   !attributes.empty()) {
            const auto rel = attribute(attributes, "rel");
            if (rel && Text::asciiLowercased(Text::trimWhitespace(*rel)) != "alternate")
                return;
            if (const auto href = attribute(attributes, "href")) {
                m_entryHasLink = true;
                addLocation(*href);
            }
        }
        return;
    case Kind::urlset:
    case Kind::index:
        break;
    }

    if (m_depth == 2 && (name == prefixed("url") || name == prefixed("sitemap"))) {
        m_inEntry = true;
        m_entryDepth = m_depth;
        resetEntry();
        return;
    }
    if (!m_inEntry || m_depth != m_entryDepth + 1)
        return;
    if (name == prefixed("loc")) {
        m_inLoc = true;
        m_text.clear();
    } else if (name == prefixed("lastmod")) {
        m_inLastmod = true;
        m_lastmodText.clear();
    } else if (name == prefixed("priority")) {
        m_entryHasPriority = true;
    } else if (name == prefixed("changefreq")) {
        m_entryHasChangefreq = true;
    } else if (*m_kind == Kind::urlset && prefix(name) != m_rootPrefix &&
               localName(name) == "link" && attribute(attributes, "hreflang") &&
               hasWhitespaceToken(Text::asciiLowercased(attribute(attributes, "rel").value_or("")),
                                  "alternate")) {
        if (m_entryAlternates.size() >= maxAlternatesPerEntry) {
            m_entryAlternatesTruncated = true;
            return;
        }
        HreflangAlternate alternate;
        alternate.lang = Text::graphemePrefix(
            Text::trimWhitespaceAndNewlines(*attribute(attributes, "hreflang")),
            maxLanguageCharacters);
        // Kept as written, but never with a user name or password.
        alternate.href = Text::graphemePrefix(
            HreflangValue::removingCredentialsKeepingText(
                Text::trimWhitespaceAndNewlines(attribute(attributes, "href").value_or(""))),
            maxHrefCharacters);
        m_entryAlternates.push_back(std::move(alternate));
    }
}

void Delegate::foundCharacters(std::string_view text) {
    if (m_inLoc)
        m_text.append(text);
    // A chunk that starts below the limit is taken whole.
    if (m_inLastmod && m_lastmodText.size() < maxLastmodBytes)
        m_lastmodText.append(text);
}

void Delegate::didEndElement(std::string_view name) {
    if (m_kind) {
        switch (*m_kind) {
        case Kind::rss2:
            if (name == "link" && m_inLoc) {
                m_inLoc = false;
                m_entryHasLink = true;
                addLocation(m_text);
            } else if (name == "item") {
                m_inEntry = false;
            }
            break;
        case Kind::atom1:
        case Kind::atom03:
            if (name == prefixed("entry"))
                m_inEntry = false;
            break;
        case Kind::urlset:
        case Kind::index: {
            const auto local = localName(name);
            if (local == "loc" && m_inLoc) {
                m_inLoc = false;
                addLocation(m_text);
                const auto trimmed = Text::trimWhitespaceAndNewlines(m_text);
                if (!m_entryLoc && !trimmed.empty())
                    m_entryLoc = std::string(trimmed);
            }
            if (local == "lastmod" && m_inLastmod) {
                m_inLastmod = false;
                if (!m_entryLastmod)
                    m_entryLastmod = std::string(Text::trimWhitespaceAndNewlines(m_lastmodText));
            }
            if (m_inEntry && m_depth == m_entryDepth) {
                m_inEntry = false;
                finishEntry();
            }
            break;
        }
        }
    }
    --m_depth;
}

void Delegate::parseErrorOccurred(std::string_view message, std::int64_t lineNumber) {
    if (m_unsupported || m_failure)
        return;
    m_failure = std::string(message) + " (line " + std::to_string(lineNumber) + ")";
}

void Delegate::addLocation(std::string_view text) {
    const auto trimmed = Text::trimWhitespaceAndNewlines(text);
    if (trimmed.empty())
        return;
    ++m_entryCount;
    if (m_locations.size() < maxLocations)
        m_locations.emplace_back(trimmed);
}

void Delegate::resetEntry() {
    m_entryLoc.reset();
    m_entryLastmod.reset();
    m_entryHasPriority = false;
    m_entryHasChangefreq = false;
    m_entryAlternates.clear();
    m_entryAlternatesTruncated = false;
}

void Delegate::finishEntry() {
    if (!m_kind || (*m_kind != Kind::urlset && *m_kind != Kind::index))
        return;
    if (m_entryFacts) {
        m_entryFacts->add(m_entryLoc.value_or(""),
                          m_entryLastmod ? std::optional<std::string_view>(*m_entryLastmod)
                                         : std::nullopt,
                          m_entryHasPriority, m_entryHasChangefreq, *m_kind == Kind::urlset);
    }
    if (m_entryAlternates.empty() || !m_entryLoc || m_entryLoc->empty())
        return;
    ++m_hreflangEntryCount;
    if (m_hreflang.size() < maxHreflangEntries) {
        m_hreflang.push_back({HreflangValue::removingCredentialsKeepingText(*m_entryLoc),
                              m_entryAlternates,
                              m_entryAlternatesTruncated ? std::optional(true) : std::nullopt});
    }
}

} // namespace vantorel::SitemapParser
