/*
 * Shortens a website's name step by step, measuring each candidate with the caller's function and
 * returning the first step's result that fits. A step that fails leaves its part reduced to "…" in
 * a working copy, so the next step starts from the narrower name. Host and last segment go through
 * the same search, which is given a function that puts the cut part back into the whole name. Cuts
 * fall between graphemes, so a character made of several code points is not split.
 */
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelModel/Screens/ShortenedWebsiteName.h>

#include <optional>
#include <vector>

namespace vantorel {

namespace {

// The views point into the given text, which must outlive them. Returning true asks for the next
// grapheme.
std::vector<std::string_view> graphemes(std::string_view text) {
    std::vector<std::string_view> characters;
    Text::forEachGrapheme(text, [&](std::string_view character) {
        characters.push_back(character);
        return true;
    });
    return characters;
}

std::string joined(const std::vector<std::string_view>& characters, std::size_t from,
                   std::size_t to) {
    std::string text;
    for (std::size_t index = from; index < to; ++index)
        text += characters[index];
    return text;
}

// `kept` of the characters, the first half before "…" and the rest after it.
std::string cutInTheMiddle(const std::vector<std::string_view>& characters, std::size_t kept) {
    // An odd count gives the extra character to the front: 5 kept means 3 before the "…" and 2
    // after it, and 0 kept leaves the "…" alone.
    const std::size_t front = (kept + 1) / 2;
    const std::size_t back = kept - front;
    return joined(characters, 0, front) + std::string(Text::ellipsis) +
           joined(characters, characters.size() - back, characters.size());
}

// The name `compose` makes of `text` cut in its middle, keeping as many of
// its characters as fit (fewer than all; none leaves "…"); none when even
// "…" is too wide.
std::optional<std::string> longestFitting(std::string_view text,
                                          const std::function<std::string(std::string)>& compose,
                                          int width, const TextWidth& measure) {
    const std::vector<std::string_view> characters = graphemes(text);
    const auto fitting = [&](std::size_t kept) -> std::optional<std::string> {
        std::string name = compose(cutInTheMiddle(characters, kept));
        if (measure(name) <= width)
            return name;
        return std::nullopt;
    };
    // The narrowest form is tried first. If it fails, no longer one is tried; if it fits, it is
    // the result to fall back on.
    std::optional<std::string> best = fitting(0);
    if (!best || characters.size() < 2)
        return best;
    // Wider with every character kept: the most that fit, by halving.
    std::size_t low = 0;
    // Keeping every character is left out, as that would add a "…" while dropping nothing.
    std::size_t high = characters.size() - 1;
    while (low < high) {
        // Rounding up keeps the loop moving: with low 3 and high 4 it tries 4, whereas rounding
        // down would try 3 again and never end. The search relies on the width not shrinking as
        // more characters are kept.
        const std::size_t middle = (low + high + 1) / 2;
        if (auto name = fitting(middle)) {
            best = std::move(name);
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return best;
}

// `text` cut at its end to `width`, "…" after what is kept.
std::string cutAtTheEnd(std::string_view text, int width, const TextWidth& measure) {
    const std::vector<std::string_view> characters = graphemes(text);
    // The count drops before the body runs, so three characters are tried with 2, 1 and 0 kept.
    // Empty text skips the loop, and the result is then empty, as it is when even "…" is too wide.
    for (std::size_t kept = characters.size(); kept-- > 0;) {
        std::string name = joined(characters, 0, kept) + std::string(Text::ellipsis);
        if (measure(name) <= width)
            return name;
    }
    return {};
}

} // namespace

std::string shortenedWebsiteName(const WebsiteNameParts& parts, int width,
                                 const TextWidth& measure) {
    std::string whole = parts.text();
    if (measure(whole) <= width)
        return whole;
    WebsiteNameParts shortened = parts;
    if (!shortened.middle.empty()) {
        shortened.middle = "/" + std::string(Text::ellipsis);
        if (std::string name = shortened.text(); measure(name) <= width)
            return name;
    }
    if (!parts.host.empty()) {
        const auto withHost = [&](std::string host) {
            WebsiteNameParts name = shortened;
            name.host = std::move(host);
            return name.text();
        };
        if (auto name = longestFitting(parts.host, withHost, width, measure))
            return *name;
        // The host could not fit even as "…", so it stays that way while the last segment is cut.
        shortened.host = std::string(Text::ellipsis);
    }
    // The last segment keeps the "/" that opens it.
    const std::size_t opening = !parts.last.empty() && parts.last.front() == '/' ? 1 : 0;
    // A segment that is empty or just "/" has nothing to cut. For "/campaign-name" the search sees
    // "campaign-name" and the slash is put back in front.
    if (parts.last.size() > opening) {
        const auto withLast = [&](std::string last) {
            WebsiteNameParts name = shortened;
            name.last = parts.last.substr(0, opening) + last;
            return name.text();
        };
        if (auto name = longestFitting(std::string_view(parts.last).substr(opening), withLast,
                                       width, measure))
            return *name;
        shortened.last = parts.last.substr(0, opening) + std::string(Text::ellipsis);
    }
    return cutAtTheEnd(shortened.text(), width, measure);
}

} // namespace vantorel
