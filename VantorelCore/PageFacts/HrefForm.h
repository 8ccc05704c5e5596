#pragma once

// What an href value is for navigation purposes: a javascript: URL, a
// client-side hash route, an empty fragment, or an ordinary link.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantorel {

struct HrefForm {
    // The code after "javascript:", case kept.
    struct JavaScript {
        std::string code;
        bool operator==(const JavaScript&) const = default;
    };
    // From the first "#" to the end ("#/a", "#!/item").
    struct HashRoute {
        std::string route;
        bool operator==(const HashRoute&) const = default;
    };
    // Exactly "#", "#!" or "#/".
    struct EmptyFragment {
        bool operator==(const EmptyFragment&) const = default;
    };
    struct Other {
        bool operator==(const Other&) const = default;
    };

    std::variant<JavaScript, HashRoute, EmptyFragment, Other> form = Other{};

    bool operator==(const HrefForm&) const = default;

    HrefForm() = default;
    explicit HrefForm(std::string_view href);

    // Removes every TAB, LF and CR, as URL parsers do.
    static std::string strippingTabsAndNewlines(std::string_view text);
};

} // namespace vantorel
