#include <VantorelCore/Site/URLHygiene.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCore/URL/URLGrammar.h>

namespace vantorel::URLHygiene {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Printable ASCII stays, "%" included, so names already encoded are not
// encoded twice.
std::string encodedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x21 && byte <= 0x7E)
            out.push_back(c);
        else
            appendPercentEscape(out, byte);
    }
    return out;
}

} // namespace

std::optional<Parts> parts(std::string_view urlText) {
    const auto colon = urlText.find(':');
    if (colon == npos)
        return std::nullopt;
    const std::string_view scheme = urlText.substr(0, colon);
    if (!URLGrammar::isValidScheme(scheme))
        return std::nullopt;

    Parts result;
    result.scheme = Text::asciiLowercased(scheme);
    std::string_view rest = urlText.substr(colon + 1);
    rest = rest.substr(0, rest.find('#'));

    if (rest.starts_with("//")) {
        const std::string_view afterSlashes = rest.substr(2);
        const auto end = afterSlashes.find_first_of("/?");
        std::string_view authority = afterSlashes.substr(0, end);
        if (const auto at = authority.rfind('@'); at != npos)
            authority = authority.substr(at + 1);
        result.authority = std::string(authority);
        rest = end == npos ? std::string_view() : afterSlashes.substr(end);
    }

    const auto question = rest.find('?');
    result.path = std::string(rest.substr(0, question));
    if (question != npos)
        result.query = std::string(rest.substr(question + 1));
    return result;
}

std::vector<SlashRun> slashRuns(std::string_view text) {
    std::vector<SlashRun> runs;
    std::int64_t position = 0;
    std::int64_t runStart = 0;
    std::int64_t runLength = 0;
    const auto endRun = [&] {
        if (runLength >= 2)
            runs.push_back({runStart, runLength});
        runLength = 0;
    };
    std::size_t offset = 0;
    while (const auto codePoint = Text::nextCodePoint(text, offset)) {
        if (*codePoint == U'/') {
            if (runLength == 0)
                runStart = position;
            ++runLength;
        } else {
            endRun();
        }
        ++position;
    }
    endRun();
    return runs;
}

std::string collapsingSlashRuns(std::string_view text) {
    // "/" is one byte in UTF-8 and never part of another sequence, so bytes
    // serve as well as code points here.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(c);
    }
    return out;
}

std::vector<QueryEntry> queryEntries(const std::optional<std::string>& query) {
    std::vector<QueryEntry> entries;
    if (!query)
        return entries;
    for (const std::string_view piece : splitDroppingEmpty(*query, '&')) {
        QueryEntry entry;
        if (const auto equals = piece.find('='); equals != npos) {
            const std::string_view value = piece.substr(equals + 1);
            if (value.find_first_not_of('=') != npos)
                entry.name = encodedName(piece.substr(0, equals));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace vantorel::URLHygiene
