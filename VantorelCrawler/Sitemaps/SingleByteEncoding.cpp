#include <VantorelCrawler/Sitemaps/SingleByteEncoding.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace vantorel {

namespace {

using ByteMap = std::array<int, 256>;

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// The code point of every byte, -1 for bytes the charset leaves undefined.
std::optional<ByteMap> buildByteMap(UConverter* converter) {
    if (ucnv_getMaxCharSize(converter) != 1)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;

    ByteMap map{};
    for (int byte = 0; byte < 256; ++byte) {
        ucnv_reset(converter);
        const char input = static_cast<char>(byte);
        UChar output[4];
        UErrorCode convertStatus = U_ZERO_ERROR;
        const auto length = ucnv_toUChars(converter, output, 4, &input, 1, &convertStatus);
        map[static_cast<std::size_t>(byte)] =
            U_SUCCESS(convertStatus) && length == 1 && !U16_IS_SURROGATE(output[0])
                ? static_cast<int>(output[0])
                : -1;
    }
    return map;
}

// Built once per charset for the life of the process. The cache is keyed by
// ICU's canonical name, never by the name as the site wrote it, so it holds
// at most one entry per charset ICU knows.
std::optional<ByteMap> byteMap(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status), &ucnv_close);
    if (U_FAILURE(status) || !converter)
        return std::nullopt;
    const char* canonical = ucnv_getName(converter.get(), &status);
    if (U_FAILURE(status) || !canonical)
        return std::nullopt;

    static std::mutex mutex;
    static std::map<std::string, std::optional<ByteMap>, std::less<>> cache;
    {
        std::lock_guard lock(mutex);
        if (const auto found = cache.find(std::string_view(canonical)); found != cache.end())
            return found->second;
    }
    auto map = buildByteMap(converter.get());
    std::lock_guard lock(mutex);
    return cache.try_emplace(std::string(canonical), std::move(map)).first->second;
}

} // namespace

int XMLCALL singleByteEncodingHandler(void*, const XML_Char* name, XML_Encoding* info) {
    if (!name || !info)
        return XML_STATUS_ERROR;
    const auto map = byteMap(name);
    if (!map)
        return XML_STATUS_ERROR;
    for (std::size_t byte = 0; byte < map->size(); ++byte)
        info->map[byte] = (*map)[byte];
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

} // namespace vantorel
