// libFuzzer target for the settings file: any file contents read at start,
// the crawler settings taken from them (each within its range, whatever was
// stored), then everything written back and read again, which must give the
// same values under the same keys. A file that could not be used, or one
// where a crawler key holds a value of another kind, is moved aside before
// the write, never overwritten.
//
// The files live in a folder of their own under /dev/shm (else TMPDIR), so
// the writes' flushes cost nothing.

#include <VantorelCore/JSON/JSONText.h>
#include <VantorelModel/Settings/CrawlerSettings.h>
#include <VantorelModel/Settings/SettingsFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vantorel::CrawlerSettings;
using vantorel::SettingsFile;

void check(bool condition) {
    if (!condition)
        std::abort();
}

const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : nullptr;
        std::string pattern =
            std::string(base ? base : std::filesystem::temp_directory_path().c_str()) +
            "/settings-fuzz-XXXXXX";
        check(::mkdtemp(pattern.data()) != nullptr);
        return std::filesystem::path(pattern);
    }();
    return made;
}

void checkRanges(const CrawlerSettings& settings) {
    using P = CrawlerSettings::Property;
    const auto within = [](P property, std::int64_t value) {
        const auto range = CrawlerSettings::range(property);
        check(range.lower <= value && value <= range.upper);
    };
    within(P::maxPages, settings.maxPages());
    within(P::concurrency, settings.concurrency());
    within(P::minTitleLength, settings.minTitleLength());
    within(P::minDescriptionLength, settings.minDescriptionLength());
    within(P::minWordCount, settings.minWordCount());
    within(P::maxSingleLinkFollowedPages, settings.maxSingleLinkFollowedPages());
    within(P::maxQueryParameters, settings.maxQueryParameters());
    within(P::largeHTMLKilobytes, settings.largeHTMLKilobytes());
    settings.scanDefaults();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view contents(reinterpret_cast<const char*>(data), size);
    const auto settingsFolder = folder() / "vantorel";
    std::filesystem::remove_all(settingsFolder);
    std::filesystem::create_directories(settingsFolder);
    const auto path = settingsFolder / SettingsFile::fileName;
    std::ofstream(path, std::ios::binary)
        .write(contents.data(), static_cast<std::streamsize>(size));

    std::vector<std::string> keys;
    const auto json = vantorel::parseUntrustedJSON(contents);
    const bool usable = json && json->is_object();
    if (usable) {
        for (const auto& [key, value] : json->items())
            keys.push_back(key);
    }

    auto store = std::make_shared<SettingsFile>(path, CrawlerSettings::settingKinds());
    {
        const CrawlerSettings settings(store);
        checkRanges(settings);
    }
    store->write({});
    // An unusable file went aside first, as it was.
    if (!usable || !store->unreadableSettings().empty()) {
        std::ifstream aside(path.string() + ".corrupt-1", std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(aside)), {});
        check(kept == contents);
    }
    const SettingsFile reread(path);
    for (const auto& key : keys)
        check(reread.object(key) == store->object(key));
    return 0;
}
