#pragma once

// A finding's evidence as the issue details show it: one row per item, with
// a caption, a source line, a short preview, the full text, the value to copy
// and a note when the stored value was cut.

#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Findings/FindingEvidence.h>
#include <VantorelCore/PageFacts/CanonicalLink.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantorel::EvidenceDisplay {

inline constexpr std::string_view notRecordedMessage =
    "Evidence not recorded for this scan. It was scanned before Vantorel stored evidence; scan "
    "again to see it.";
inline constexpr std::string_view emptyValueText = "(empty)";
inline constexpr std::string_view noEntriesText = "(none)";
inline constexpr std::int64_t previewLineLimit = 4;
inline constexpr std::int64_t previewCharacterLimit = 300;

// The detail of a canonicalMissing finding on a page that declares no
// canonical at all; such a finding never has evidence.
inline constexpr std::string_view canonicalMissingWithoutDeclarationDetail =
    CanonicalLink::missingDetail;

struct Row {
    std::int64_t position = 0; // index in display order
    std::string key;
    std::string label;
    EvidenceRole role = EvidenceRole::observed;
    std::string sourceLabel; // "Measured · Raw HTML"
    std::string preview;
    std::string full; // every line, invisible characters made visible
    bool isPreviewShortened = false;
    std::string copyValue; // plain: no unit, no visible-character marks
    bool isEmpty = false;
    std::optional<std::string> storageNote; // only when the stored value was cut

    static Row make(const EvidenceItem& item, std::int64_t position);

    // position + ":" + key
    std::string id() const;

    bool operator==(const Row&) const = default;
};

struct State {
    struct Items {
        std::vector<Row> rows;
        bool operator==(const Items&) const = default;
    };
    // Stored before evidence existed: the screen shows notRecordedMessage.
    struct NotRecorded {
        bool operator==(const NotRecorded&) const = default;
    };
    // Nothing to show.
    struct None {
        bool operator==(const None&) const = default;
    };

    std::variant<Items, NotRecorded, None> storage;

    bool operator==(const State&) const = default;
};

State state(const Finding& finding);
std::vector<Row> rows(const FindingEvidence& evidence);
// The display lines of the item's value: one per list entry or record, a
// record's cells by their labels, raw values in words (EvidenceWording); a
// redirect hop's record as one sentence ("Hop 1: 301 Moved Permanently,
// /a → /b").
std::vector<std::string> lines(const EvidenceItem& item);
// The decimal text with the item's unit and, for a threshold, its ≤ or ≥ sign.
std::string valueText(std::string_view decimalText, const EvidenceItem& item);

struct Preview {
    std::string text;
    bool shortened = false;
    bool operator==(const Preview&) const = default;
};
Preview preview(std::string_view text);

// Control characters as Unicode control pictures, other invisible characters
// as their code points (⟨U+200B⟩). Site text passes through it before it is
// shown; copying uses the unaltered value.
std::string visualizingControlCharacters(std::string_view text);

// Entries of a list or records value; 1 for every other kind.
std::int64_t entryCount(const EvidenceValue& value);

} // namespace vantorel::EvidenceDisplay
