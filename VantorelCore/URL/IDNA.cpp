#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/URL/IDNA.h>
#include <VantorelCore/URL/URLGrammar.h>

#include <unicode/uidna.h>

namespace vantorel::IDNA {

namespace {

// ICU's UTS #46 object is immutable once opened and may be shared by threads.
const UIDNA* processor() {
    static const UIDNA* const shared = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* opened = uidna_openUTS46(
            UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    return shared;
}

// Browsers set CheckHyphens and VerifyDnsLength to false, so these errors
// do not refuse a name.
constexpr std::uint32_t ignoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

} // namespace

std::optional<std::string> toASCII(std::string_view host) {
    const UIDNA* idna = processor();
    if (idna == nullptr || !Text::isValidUTF8(host) || host.size() > 0x7FFFFFF)
        return std::nullopt;
    const auto length = static_cast<std::int32_t>(host.size());
    std::string out(host.size() * 4 + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const std::int32_t written =
            uidna_nameToASCII_UTF8(idna, host.data(), length, out.data(),
                                   static_cast<std::int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            out.assign(static_cast<std::size_t>(written) + 1, '\0');
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~ignoredErrors) != 0)
            return std::nullopt;
        out.resize(static_cast<std::size_t>(written));
        // UTS #46 maps full-width forms to their ASCII counterparts, "/",
        // ":", "@", "?", "#" and "%" among them. Such a name would end the
        // host early or smuggle in an escape once written into a URL, so it
        // is refused, as browsers refuse it.
        if (out.find('%') != std::string::npos || !URLGrammar::isValidRegisteredName(out))
            return std::nullopt;
        return out;
    }
    return std::nullopt;
}

} // namespace vantorel::IDNA
