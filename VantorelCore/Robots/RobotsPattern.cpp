#include <VantorelCore/Robots/RobotsPattern.h>
#include <VantorelCore/URL/PercentEncoding.h>

#include <array>
#include <vector>

namespace vantorel::RobotsPattern {

namespace {

constexpr std::array<bool, 256> keptBytes = [] {
    std::array<bool, 256> kept{};
    for (int c = 'a'; c <= 'z'; ++c)
        kept[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
        kept[c] = true;
    for (int c = '0'; c <= '9'; ++c)
        kept[c] = true;
    for (const unsigned char c : std::string_view("-._~!$&'()*+,/:=@%?"))
        kept[c] = true;
    return kept;
}();

// Pieces this short are found by the plain search, whose cost is at most
// their length times the text's.
constexpr std::size_t shortPiece = 8;

// Where `needle` first occurs in `haystack` at or after `from`. Long pieces
// use Knuth, Morris and Pratt, so a hostile piece cannot make the search
// quadratic; `failure` is scratch space reused across pieces.
std::size_t findPiece(std::string_view haystack, std::size_t from, std::string_view needle,
                      std::vector<std::size_t>& failure) {
    if (needle.size() <= shortPiece)
        return haystack.find(needle, from);
    failure.assign(needle.size(), 0);
    for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k])
            k = failure[k - 1];
        if (needle[i] == needle[k])
            ++k;
        failure[i] = k;
    }
    for (std::size_t i = from, k = 0; i < haystack.size(); ++i) {
        while (k > 0 && haystack[i] != needle[k])
            k = failure[k - 1];
        if (haystack[i] == needle[k])
            ++k;
        if (k == needle.size())
            return i + 1 - k;
    }
    return std::string_view::npos;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string encoded(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptBytes[byte])
            result.push_back(c);
        else
            appendPercentEscape(result, byte);
    }
    return result;
}

std::string_view encoded(std::string_view text, std::string& storage) {
    for (const char c : text) {
        if (!keptBytes[static_cast<unsigned char>(c)]) {
            storage = encoded(text);
            return storage;
        }
    }
    return text;
}

bool literalStartAgrees(std::string_view pattern, std::string_view encodedPath) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::size_t position = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const auto byte = static_cast<unsigned char>(pattern[i]);
        if (byte == '*' || (byte == '$' && i + 1 == pattern.size()))
            return true;
        if (keptBytes[byte]) {
            if (position >= encodedPath.size() || encodedPath[position] != pattern[i])
                return false;
            ++position;
            continue;
        }
        const char escape[3] = {'%', hexDigits[byte >> 4], hexDigits[byte & 0x0F]};
        if (encodedPath.substr(position, 3) != std::string_view(escape, 3))
            return false;
        position += 3;
    }
    return true;
}

// A glob has a match exactly when its literal pieces, taken in order, can be
// placed without overlap: the first at the start (unless the pattern starts
// with "*"), every later one at its leftmost place after the one before (the
// leftmost place leaves the most room for the rest), and with an end anchor
// the last one at the very end. That gives the results of the usual
// backtracking matcher in linear time.
bool encodedPatternMatches(std::string_view pattern, std::string_view path) {
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored)
        pattern.remove_suffix(1);

    const std::size_t firstStar = pattern.find('*');
    if (firstStar == std::string_view::npos)
        return anchored ? path == pattern : startsWith(path, pattern);

    const std::string_view first = pattern.substr(0, firstStar);
    if (!startsWith(path, first))
        return false;

    std::vector<std::size_t> failure;
    std::size_t position = first.size();
    const std::size_t lastStar = pattern.rfind('*');
    // The pieces between the stars are matched as they are found, so a
    // long pattern costs no list of its pieces.
    for (std::size_t begin = firstStar + 1; begin <= lastStar;) {
        const std::size_t star = pattern.find('*', begin);
        const std::string_view piece = pattern.substr(begin, star - begin);
        begin = star + 1;
        if (piece.empty())
            continue;
        const std::size_t found = findPiece(path, position, piece, failure);
        if (found == std::string_view::npos)
            return false;
        position = found + piece.size();
    }

    const std::string_view last = pattern.substr(lastStar + 1);
    if (anchored) {
        return path.size() >= position + last.size() &&
               path.substr(path.size() - last.size()) == last;
    }
    return findPiece(path, position, last, failure) != std::string_view::npos;
}

} // namespace vantorel::RobotsPattern
