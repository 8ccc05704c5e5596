#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/Sitemaps/SingleByteEncoding.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace vantorel {

namespace {

using ByteMap = std::array<int, 256>;

// The code point of every byte, -1 for bytes the charset leaves undefined.
std::optional<ByteMap> buildByteMap(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(name.c_str(), &status),
                                                                 &ucnv_close);
    if (U_FAILURE(status) || !converter || ucnv_getMaxCharSize(converter.get()) != 1)
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    if (U_FAILURE(status))
        return std::nullopt;

    ByteMap map{};
    for (int byte = 0; byte < 256; ++byte) {
        ucnv_reset(converter.get());
        const char input = static_cast<char>(byte);
        UChar output[4];
        UErrorCode convertStatus = U_ZERO_ERROR;
        const auto length = ucnv_toUChars(converter.get(), output, 4, &input, 1, &convertStatus);
        map[static_cast<std::size_t>(byte)] =
            U_SUCCESS(convertStatus) && length == 1 && !U16_IS_SURROGATE(output[0])
                ? static_cast<int>(output[0])
                : -1;
    }
    return map;
}

// Built once per charset name for the life of the process.
std::optional<ByteMap> byteMap(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<ByteMap>> cache;
    {
        std::lock_guard lock(mutex);
        if (const auto found = cache.find(name); found != cache.end())
            return found->second;
    }
    auto map = buildByteMap(name);
    std::lock_guard lock(mutex);
    return cache.try_emplace(name, std::move(map)).first->second;
}

} // namespace

int XMLCALL singleByteEncodingHandler(void*, const XML_Char* name, XML_Encoding* info) {
    if (!name || !info)
        return XML_STATUS_ERROR;
    const auto map = byteMap(Text::asciiLowercased(name));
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
