#pragma once

// The user's standing choice of how new scans crawl and how strictly the
// analysis judges content: thirteen settings under the "crawler." and
// "analysis." keys, turned into the ScanDefaults the scan engine fills
// every open option of a request from.
//
// A stored value that is missing, of another type or outside its accepted
// range reads as the setting's default (nothing is corrected in the store
// then); an assigned integer is clamped into its range. Every assignment,
// also one that changes nothing, writes all thirteen keys and then tells
// the change handler the new scan defaults. Nothing here fails.
//
// Main thread only; no lock.

#include <VantorelEngine/Engine/ScanDefaults.h>
#include <VantorelModel/Observation/Signal.h>
#include <VantorelModel/Settings/SettingsStore.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vantorel {

class CrawlerSettings {
public:
    // The published properties, in the order of the key table.
    enum class Property {
        maxPages,
        concurrency,
        respectRobotsTxt,
        checkResources,
        readSitemaps,
        renderJavaScript,
        scope,
        minTitleLength,
        minDescriptionLength,
        minWordCount,
        maxSingleLinkFollowedPages,
        maxQueryParameters,
        largeHTMLKilobytes,
        onChange,
    };

    // An integer setting's accepted values, both ends included.
    struct Range {
        std::int64_t lower;
        std::int64_t upper;
        bool operator==(const Range&) const = default;
    };

    using ChangeHandler = std::function<void(const ScanDefaults&)>;

    // Reads every key; writes nothing and tells nobody.
    explicit CrawlerSettings(std::shared_ptr<SettingsStore> defaults);

    CrawlerSettings(const CrawlerSettings&) = delete;
    CrawlerSettings& operator=(const CrawlerSettings&) = delete;

    std::int64_t maxPages() const { return m_maxPages; }
    std::int64_t concurrency() const { return m_concurrency; }
    bool respectRobotsTxt() const { return m_respectRobotsTxt; }
    bool checkResources() const { return m_checkResources; }
    bool readSitemaps() const { return m_readSitemaps; }
    bool renderJavaScript() const { return m_renderJavaScript; }
    CrawlScope scope() const { return m_scope; }
    std::int64_t minTitleLength() const { return m_minTitleLength; }
    std::int64_t minDescriptionLength() const { return m_minDescriptionLength; }
    std::int64_t minWordCount() const { return m_minWordCount; }
    std::int64_t maxSingleLinkFollowedPages() const { return m_maxSingleLinkFollowedPages; }
    std::int64_t maxQueryParameters() const { return m_maxQueryParameters; }
    std::int64_t largeHTMLKilobytes() const { return m_largeHTMLKilobytes; }

    void setMaxPages(std::int64_t value);
    void setConcurrency(std::int64_t value);
    void setRespectRobotsTxt(bool value);
    void setCheckResources(bool value);
    void setReadSitemaps(bool value);
    void setRenderJavaScript(bool value);
    void setScope(CrawlScope value);
    void setMinTitleLength(std::int64_t value);
    void setMinDescriptionLength(std::int64_t value);
    void setMinWordCount(std::int64_t value);
    void setMaxSingleLinkFollowedPages(std::int64_t value);
    void setMaxQueryParameters(std::int64_t value);
    void setLargeHTMLKilobytes(std::int64_t value);

    // Assigns every setting its default, one after the other in key-table
    // order, each through its setter (so thirteen saves).
    void restoreDefaults();

    // The scan defaults of the current settings: the default crawl
    // configuration with the settings' crawl values and User-Agent, and
    // every analysis override present.
    ScanDefaults scanDefaults() const;

    const ChangeHandler& onChange() const { return m_onChange; }
    void setOnChange(ChangeHandler handler);

    // "Mozilla/5.0 (compatible; Vantorel/<version>; +https://vantorel.org)".
    static std::string userAgent();

    // The accepted values of the integer settings.
    static Range range(Property property);
    // The thirteen keys and the kind of value each holds.
    static SettingsStore::Kinds settingKinds();

    const std::shared_ptr<SettingsStore>& defaults() const { return m_defaults; }

    Signal<Property> changed;

private:
    struct IntegerSetting;
    struct BoolSetting;
    static const IntegerSetting& integerSetting(Property property);

    void assign(Property property, std::int64_t value);
    void assign(bool CrawlerSettings::*field, Property property, bool value);
    // Writes all thirteen keys, then tells the handler.
    void save();

    std::shared_ptr<SettingsStore> m_defaults;
    std::int64_t m_maxPages = 0;
    std::int64_t m_concurrency = 0;
    bool m_respectRobotsTxt = true;
    bool m_checkResources = true;
    bool m_readSitemaps = true;
    bool m_renderJavaScript = true;
    CrawlScope m_scope = CrawlScope::host;
    std::int64_t m_minTitleLength = 0;
    std::int64_t m_minDescriptionLength = 0;
    std::int64_t m_minWordCount = 0;
    std::int64_t m_maxSingleLinkFollowedPages = 0;
    std::int64_t m_maxQueryParameters = 0;
    std::int64_t m_largeHTMLKilobytes = 0;
    ChangeHandler m_onChange;
};

} // namespace vantorel
