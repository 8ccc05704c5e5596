/*
 * Turns the origins of a page's inbound links into compact JSON text and back. Writing appends
 * straight to one string. Reading feeds the parser's events to a small state machine that accepts
 * just the shape the writer makes, and gives nothing if any event before it stops breaks that
 * shape. Both directions share the member order and the nofollow numbers, so a change to one needs
 * the same change in the other.
 */
#include <VantorelCore/JSON/JSON.h>
#include <VantorelStore/Store/StoredInboundLinks.h>
#include <VantorelStore/Store/StoredRows.h>

#include <array>
#include <charconv>
#include <utility>

namespace vantorel::StoredInboundLinks {

namespace {

using NofollowReason = InternalLinkGraph::NofollowReason;

// The longest 64-bit integer takes 20 characters with its sign, so the buffer suffices and
// to_chars' error code is not looked at.
void appendNumber(std::string& text, auto number) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    text.append(digits, end);
}

int nofollowNumber(const std::optional<NofollowReason>& reason) {
    if (!reason)
        return 0;
    return *reason == NofollowReason::rel ? 1 : 2;
}

} // namespace

// Written by hand: a large page is linked from every page, and its list is
// made for every page at every save.
std::string jsonText(const Origins& origins) {
    std::string text = "[";
    // Only an estimate: "[12,345,0]," takes 11 bytes. Longer entries just make the string grow.
    text.reserve(origins.size() * 12 + 2);
    for (const auto& origin : origins) {
        if (text.size() > 1)
            text += ',';
        text += '[';
        appendNumber(text, origin.sourcePageIndex);
        text += ',';
        appendNumber(text, origin.linkIndex);
        text += ',';
        appendNumber(text, nofollowNumber(origin.nofollowReason));
        if (origin.viaRedirect) {
            text += ',';
            text += StoredRows::jsonText(Json(*origin.viaRedirect));
        }
        text += ']';
    }
    text += ']';
    return text;
}

namespace {

// Takes the origins from the parser's events as they come and stops the
// parser once it has the ones asked for: the list of a page linked from
// every page has as many entries as the scan has pages, and a reader shows
// a hundred of them.
class OriginReader {
public:
    explicit OriginReader(std::size_t count)
        : m_count(count) {}

    // Returning false stops the parser. A negative number arrives as number_integer, so it is
    // refused here too.
    bool null() { return refuse(); }
    bool boolean(bool) { return refuse(); }
    bool number_integer(Json::number_integer_t) { return refuse(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return refuse(); }
    bool binary(Json::binary_t&) { return refuse(); }
    bool start_object(std::size_t) { return refuse(); }
    bool key(Json::string_t&) { return refuse(); }
    bool end_object() { return refuse(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return refuse();
    }

    bool start_array(std::size_t) {
        if (++m_depth > 2)
            return refuse();
        // end_array moves m_origin away, so each origin must start from a fresh one.
        m_numbers = 0;
        m_origin = {};
        return true;
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        // Refusing a fourth number also keeps the index within m_values.
        if (m_depth != 2 || m_numbers == 3)
            return refuse();
        m_values[m_numbers++] = value;
        return true;
    }
    bool string(Json::string_t& text) {
        if (m_depth != 2 || m_numbers != 3 || m_origin.viaRedirect)
            return refuse();
        m_origin.viaRedirect = std::move(text);
        return true;
    }
    bool end_array() {
        // Depth 0 is the outer list closing before m_count was reached; "[]" ends here with no
        // origins.
        if (--m_depth == 0) {
            m_complete = true;
            return true;
        }
        if (m_numbers != 3 || !std::in_range<std::size_t>(m_values[0]) ||
            !std::in_range<std::int64_t>(m_values[1]) || m_values[2] > 2)
            return refuse();
        m_origin.sourcePageIndex = static_cast<std::size_t>(m_values[0]);
        m_origin.linkIndex = static_cast<std::int64_t>(m_values[1]);
        if (m_values[2] != 0)
            m_origin.nofollowReason = m_values[2] == 1 ? NofollowReason::rel : NofollowReason::page;
        m_origins.push_back(std::move(m_origin));
        // Enough: the parser stops here.
        if (m_origins.size() == m_count) {
            // Set before stopping, so origins() can tell this stop from a failure.
            m_complete = true;
            return false;
        }
        return true;
    }

    // Both flags count: stray text after the closing bracket refuses a list already marked
    // complete.
    std::optional<Origins> origins() && {
        if (!m_complete || m_refused)
            return std::nullopt;
        return std::move(m_origins);
    }

private:
    bool refuse() {
        m_refused = true;
        return false;
    }

    std::size_t m_count;
    std::size_t m_depth = 0;
    std::array<std::uint64_t, 3> m_values{};
    std::size_t m_numbers = 0;
    InternalLinkGraph::OccurrenceOrigin m_origin;
    Origins m_origins;
    bool m_complete = false;
    bool m_refused = false;
};

} // namespace

std::optional<Origins> fromJSONText(std::string_view text, std::size_t count) {
    // The reader compares sizes after adding an origin, so a count of 0 would never match.
    if (count == 0)
        return Origins{};
    OriginReader reader(count);
    // The result is ignored because it is false after an early stop as well.
    Json::sax_parse(text, &reader);
    return std::move(reader).origins();
}

} // namespace vantorel::StoredInboundLinks
