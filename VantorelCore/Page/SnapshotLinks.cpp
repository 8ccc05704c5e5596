/*
 * Reads the final URL and the first links from a stored snapshot by steering a selective parse of
 * its text. FirstLinks answers keep, drop or stop for the places it is asked about, and what it
 * keeps is read into a SnapshotLinks.
 */
#include <VantorelCore/JSON/JSONTextReader.h>
#include <VantorelCore/Page/SnapshotLinks.h>

namespace vantorel {

namespace {

// The snapshot's final URL and its links up to `count`; the parse stops once
// it has both.
class FirstLinks final : public JSONTextSelection {
public:
    explicit FirstLinks(std::size_t count)
        : m_count(count) {}

    Choice value(Place place) override {
        if (place.size() == 1) {
            // Tested before finalURL is marked, so the stop falls on a later top-level member,
            // once the kept value has been passed.
            if (m_finalURL && m_linksFull)
                return Choice::stop;
            if (place[0].key == "finalURL") {
                m_finalURL = true;
                return Choice::keep;
            }
            return place[0].key == "links" ? Choice::keep : Choice::drop;
        }
        // With a count of 3, links 0 to 2 are kept and index 3 marks the list full; a shorter list
        // never does, so nothing stops the parse early.
        if (place.size() == 2 && place[1].inArray && place[0].key == "links" &&
            place[1].index >= m_count) {
            m_linksFull = true;
            return m_finalURL ? Choice::stop : Choice::drop;
        }
        return Choice::keep;
    }

private:
    std::size_t m_count;
    bool m_finalURL = false;
    bool m_linksFull = false;
};

} // namespace

std::optional<SnapshotLinks> SnapshotLinks::fromStoredText(std::string_view text,
                                                           std::size_t count) {
    FirstLinks selection(count);
    return json::readSelectedText(text, selection, [](JSONReader& in) {
        // Required as the snapshot requires them.
        return json::readObject<SnapshotLinks>(
            in, json::requiredMember("finalURL", &SnapshotLinks::finalURL),
            json::requiredMember("links", &SnapshotLinks::links));
    });
}

} // namespace vantorel
