#include <VantorelCore/Display/EvidenceWording.h>
#include <VantorelCore/Findings/IssueDescriptor.h>

#include <gtest/gtest.h>
#include <string>

namespace vantorel {
namespace {

TEST(EvidenceWording, CellNamesReadAsLabels) {
    struct Case {
        std::string name;
        std::string label;
    };
    const Case cases[] = {
        {"index", "Index"},
        {"status_code", "Status code"},
        {"target_length", "Target length"},
        {"final_url", "Final URL"},
        {"agent_id", "Agent ID"},
        {"user_agent", "User-agent"},
        {"robots_url", "robots.txt URL"},
        {"waited_ms", "Waited (ms)"},
        // Attribute names as the markup writes them.
        {"href", "href"},
        {"rel", "rel"},
        // Not an identifier: left as it is.
        {"Odd name", "Odd name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EvidenceWording::cellLabel(c.name), c.label);
    }
}

TEST(EvidenceWording, RawValuesReadAsWordsUnderTheirKeysOnly) {
    struct Case {
        std::string key;
        std::string value;
        std::string shown;
    };
    const Case cases[] = {
        {"https_check", "not_requested", "Not requested"},
        {"https_check", "https_works", "HTTPS works"},
        {"transport_failure", "connection_refused", "Connection refused"},
        {"check_outcome", "ok", "OK"},
        {"discovered_via", "robots_txt", "robots.txt"},
        {"discovered_via", "start_url", "Start URL"},
        {"source", "x_robots_tag", "X-Robots-Tag"},
        {"crawler", "googlebot", "Googlebot"},
        // Lists written into one cell.
        {"applies_to", "googlebot, bingbot", "Googlebot, Bingbot"},
        {"normalization", "http_to_https,www", "HTTP to HTTPS, www"},
        // Raw values of the evidence origins read as their labels.
        {"origin", "raw_vs_rendered", "Raw vs. rendered HTML"},
        {"origin", "transport", "Connection"},
        {"redirect_problem_codes", "redirect_loop", descriptor(IssueCode::redirectLoop).title},
        {"reference_date_source", "time_of_analysis", "Time of analysis"},
        {"equivalence", "same_url_except_scheme", "Same URL except scheme"},
        {"upgrade_insecure_requests", "http_header", "HTTP header"},
        {"https_check", "a__b", "a__b"},
        {"https_check", "Mixed_Case", "Mixed_Case"},
        // Site text under such a key is never an identifier, so it stays.
        {"scope", "/blog/", "/blog/"},
        {"kind", "Image gallery", "Image gallery"},
        {"applies_to", "googlebot, Bing", "googlebot, Bing"},
        {"https_check", "", ""},
        // Keys of site text keep every value as written.
        {"anchor_text", "read_more", "read_more"},
        {"title", "not_requested", "not_requested"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " " + c.value);
        EXPECT_EQ(EvidenceWording::shownValue(c.key, c.value), c.shown);
    }
}

} // namespace
} // namespace vantorel
