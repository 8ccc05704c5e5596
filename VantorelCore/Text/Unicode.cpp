#include <VantorelCore/Text/ICUFailure.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>

namespace vantorel::Text {

namespace {

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

icu::StringPiece piece(std::string_view text) {
    return {text.data(), static_cast<int32_t>(text.size())};
}

void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status))
        throw ICUFailure(std::string("ICU failed to ") + what + ": " + u_errorName(status));
}

// The root locale: no language tailoring.
constexpr const char* rootLocale = "";

std::string lowercasedWithICU(std::string_view text) {
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower(rootLocale, 0, piece(text), sink, nullptr, status);
    check(status, "lower-case a text");
    return result;
}

std::string caseFolded(std::string_view text) {
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, piece(text), sink, nullptr, status);
    check(status, "case-fold a text");
    return result;
}

// ICU owns the instances; they are immutable and shared by all threads.
using NormalizerGetter = const icu::Normalizer2* (*)(UErrorCode&);

const icu::Normalizer2& normalizer(NormalizerGetter get) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = get(status);
    check(status, "load normalisation data");
    return *instance;
}

const icu::Normalizer2& nfcNormalizer() {
    return normalizer(&icu::Normalizer2::getNFCInstance);
}

const icu::Normalizer2& nfdNormalizer() {
    return normalizer(&icu::Normalizer2::getNFDInstance);
}

const icu::Normalizer2& nfkdNormalizer() {
    return normalizer(&icu::Normalizer2::getNFKDInstance);
}

std::string normalized(const icu::Normalizer2& form, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    if (form.isNormalizedUTF8(piece(text), status) && U_SUCCESS(status))
        return std::string(text);
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<int32_t>(text.size()));
    status = U_ZERO_ERROR;
    form.normalizeUTF8(0, piece(text), sink, nullptr, status);
    check(status, "normalise a text");
    return result;
}

std::string withoutNonspacingMarks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t start = offset;
        const char32_t c = *nextCodePoint(text, offset);
        if (!isNonspacingMark(c))
            result.append(text.substr(start, offset - start));
    }
    return result;
}

std::string withOrdinaryWidths(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t start = offset;
        const char32_t c = *nextCodePoint(text, offset);
        const std::string_view character = text.substr(start, offset - start);
        const auto type = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_DECOMPOSITION_TYPE);
        if (type == U_DT_WIDE || type == U_DT_NARROW)
            result += normalized(nfkdNormalizer(), character);
        else
            result.append(character);
    }
    return result;
}

// Marks go before case folding, so that a mark that folds to a letter
// (the Greek ypogegrammeni) is not kept as one, and again after it, since
// folding can bring marks of its own ("İ" folds to "i" and a dot above).
std::string caseAndDiacriticFolded(std::string_view text) {
    const std::string folded =
        caseFolded(withoutNonspacingMarks(normalized(nfdNormalizer(), text)));
    return normalized(nfcNormalizer(), withoutNonspacingMarks(normalized(nfdNormalizer(), folded)));
}

bool hasCategory(char32_t c, uint32_t mask) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0;
}

} // namespace

std::string lowercased(std::string_view text) {
    if (isASCII(text))
        return asciiLowercased(text);
    return lowercasedWithICU(text);
}

std::string uppercased(std::string_view text) {
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToUpper(rootLocale, 0, piece(text), sink, nullptr, status);
    check(status, "upper-case a text");
    return result;
}

std::string asciiLowercased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), asciiLower);
    return result;
}

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

std::string nfc(std::string_view text) {
    if (isASCII(text))
        return std::string(text);
    return normalized(nfcNormalizer(), text);
}

std::string nfd(std::string_view text) {
    if (isASCII(text))
        return std::string(text);
    return normalized(nfdNormalizer(), text);
}

std::string foldedCaseAndDiacritics(std::string_view text) {
    if (isASCII(text))
        return asciiLowercased(text);
    return caseAndDiacriticFolded(text);
}

std::string foldedCaseDiacriticsAndWidth(std::string_view text) {
    if (isASCII(text))
        return asciiLowercased(text);
    return caseAndDiacriticFolded(withOrdinaryWidths(text));
}

bool isWhiteSpaceProperty(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool isSpaceSeparator(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isLetter(char32_t c) {
    return hasCategory(c, U_GC_L_MASK);
}

bool isNumberCharacter(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isDecimalDigit(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

bool isPunctuation(char32_t c) {
    return hasCategory(c, U_GC_P_MASK);
}

bool isSymbol(char32_t c) {
    return hasCategory(c, U_GC_S_MASK);
}

bool isControl(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_CONTROL_CHAR;
}

bool isFormat(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR;
}

bool isMark(char32_t c) {
    return hasCategory(c, U_GC_M_MASK);
}

bool isNonspacingMark(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK;
}

bool isAlphanumeric(char32_t c) {
    return hasCategory(c, U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK);
}

bool isAlphabetic(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool isUppercase(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool isCased(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CASED);
}

} // namespace vantorel::Text
