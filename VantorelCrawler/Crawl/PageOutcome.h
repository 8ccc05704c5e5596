#pragma once

#include <VantorelCore/Page/PageSnapshot.h>

#include <string>
#include <variant>

namespace vantorel {

// The result of one page URL.
struct PageOutcome {
    // The URL was requested; the snapshot says what came back, also a failure.
    struct Page {
        PageSnapshot snapshot;
        bool operator==(const Page&) const = default;
    };
    // robots.txt does not allow the URL; no request was sent for it.
    struct Blocked {
        std::string url; // the URL's key
        bool operator==(const Blocked&) const = default;
    };
    // The fetch or the rendering was stopped.
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };

    std::variant<Page, Blocked, Cancelled> value;

    static PageOutcome page(PageSnapshot snapshot) { return {Page{std::move(snapshot)}}; }
    static PageOutcome blocked(std::string url) { return {Blocked{std::move(url)}}; }
    static PageOutcome cancelled() { return {Cancelled{}}; }

    const PageSnapshot* snapshot() const {
        const auto* page = std::get_if<Page>(&value);
        return page ? &page->snapshot : nullptr;
    }
    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }

    bool operator==(const PageOutcome&) const = default;
};

} // namespace vantorel
