#pragma once

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantorel {

// The result of fetching one URL again, on its own or to verify a fix.
struct URLCheck {
    struct Outcome {
        // The URL was requested; the snapshot says what came back, also a failure.
        struct Fetched {
            PageSnapshot page;
            bool operator==(const Fetched&) const = default;
        };
        // robots.txt forbids the URL; nothing was requested.
        struct BlockedByRobotsTxt {
            bool operator==(const BlockedByRobotsTxt&) const = default;
        };
        struct Cancelled {
            bool operator==(const Cancelled&) const = default;
        };

        std::variant<Fetched, BlockedByRobotsTxt, Cancelled> value = Cancelled{};

        static Outcome fetched(PageSnapshot page) { return {Fetched{std::move(page)}}; }
        static Outcome blockedByRobotsTxt() { return {BlockedByRobotsTxt{}}; }
        static Outcome cancelled() { return {Cancelled{}}; }

        // The fetched page, or null.
        const PageSnapshot* page() const {
            const auto* fetched = std::get_if<Fetched>(&value);
            return fetched ? &fetched->page : nullptr;
        }

        bool operator==(const Outcome&) const = default;
    };

    // The normalised address that was fetched.
    std::string url;
    Outcome outcome;
    // The findings that now hold for the URL.
    std::vector<Finding> findings;
    // Compared with a stored scan: its findings of the URL that no longer
    // occur, the current ones it had too, and the current ones it lacked.
    std::vector<Finding> resolved;
    std::vector<Finding> remaining;
    std::vector<Finding> introduced;
    // Compared with a stored scan, set where one of the scans did not read
    // what decides a finding (no HTTP answer, a withheld page, no browser to
    // render the page as that scan did, a page the stored scan never
    // reached): those findings of the URL, neither resolved, remaining nor
    // new.
    std::optional<std::vector<Finding>> notChecked;
    // Compared with a stored scan that never reached the URL, nor fetched
    // every URL it found: there was nothing to compare with, so its findings
    // are all not checked.
    bool notInStoredScan = false;

    bool operator==(const URLCheck&) const = default;
};

} // namespace vantorel
