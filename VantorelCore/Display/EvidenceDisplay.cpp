/*
 * Turns a finding's stored evidence into text for the screen. state() decides between rows,
 * nothing to show and evidence that was not recorded; rows() orders the items and has Row::make()
 * build each one. lines() gives an item's text before control characters are made visible; make()
 * copies text and lists from it, then derives the visible full text and, from that, the preview.
 * Records pass through recordLine(), which words a redirect hop as a sentence and anything else as
 * labelled cells.
 */
#include <VantorelCore/Display/EvidenceDisplay.h>
#include <VantorelCore/Display/EvidenceWording.h>
#include <VantorelCore/Findings/IssueEvidenceCatalog.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <array>

namespace vantorel::EvidenceDisplay {

namespace {

constexpr std::string_view middleDotSeparator = " \u00B7 ";
// Stands for a null cell, which thus looks different from an empty text.
constexpr std::string_view emDash = "\u2014";

// For display only; Row::make() copies a boolean as "true" or "false" instead.
std::string yesNo(bool value) {
    return value ? "yes" : "no";
}

std::string cellText(const std::string& name, const EvidenceScalar& cell) {
    // Each kind of cell needs its own branch, or the visit does not compile. The name matters only
    // for text, whose wording may depend on it.
    return std::visit(Overloaded{
                          [&name](const std::string& text) {
                              return text.empty() ? std::string(emptyValueText)
                                                  : EvidenceWording::shownValue(name, text);
                          },
                          [](std::int64_t value) { return Text::integerText(value); },
                          [](bool value) { return yesNo(value); },
                          [](EvidenceScalar::Null) { return std::string(emDash); },
                      },
                      cell.storage);
}

// A record without cells gives an empty line, which Row::make() then shows as emptyValueText.
std::string cellsLine(const EvidenceRecord& record) {
    std::vector<std::string> cells;
    cells.reserve(record.size());
    for (const auto& [name, cell] : record) // the map keeps the names sorted
        cells.push_back(EvidenceWording::cellLabel(name) + ": " + cellText(name, cell));
    return joinedText(cells, "; ");
}

template <typename T>
const T* cellOf(const EvidenceRecord& record, const std::string& name) {
    // Null both when the cell is missing and when it holds another type. The pointer leads into
    // the record and lives no longer than it.
    const auto found = record.find(name);
    return found == record.end() ? nullptr : std::get_if<T>(&found->second.storage);
}

// A redirect hop as the checks record it: the URL requested, the status it
// answered and the Location it sent ("target", or "location"), numbered by
// "index" or "hop" where the record carries its number. It reads as one
// sentence in hop order: "Hop 2: 301 Moved Permanently, /a → /b", then
// any other cells by their labels. The target's length only serves the
// long-target check, whose records say beside it whether the target was
// cut. Nothing when the record is no hop.
std::optional<std::string> redirectHopLine(const EvidenceRecord& record, std::size_t position) {
    const bool hasTarget = record.contains("target");
    // Equal answers mean that the record has both cells or neither; a hop has exactly one of them.
    if (hasTarget == record.contains("location"))
        return std::nullopt;
    const std::string targetName = hasTarget ? "target" : "location";
    const EvidenceScalar& target = record.at(targetName);
    const bool targetIsText = std::holds_alternative<std::string>(target.storage);
    const bool noLocation = std::holds_alternative<EvidenceScalar::Null>(target.storage);
    const std::int64_t* status = cellOf<std::int64_t>(record, "status_code");
    // After this test the address is known to be present as text, so the at("url") below cannot
    // throw.
    if (!cellOf<std::string>(record, "url") || !status || !(targetIsText || noLocation))
        return std::nullopt;
    // Positions count from zero, so the first record is hop 1 unless it carries its own number.
    // Where both names are present, "hop" is read last and wins; a number cell that is not an
    // integer means the record is no hop.
    auto number = static_cast<std::int64_t>(position) + 1;
    for (const char* name : {"index", "hop"}) {
        if (!record.contains(name))
            continue;
        const std::int64_t* recorded = cellOf<std::int64_t>(record, name);
        if (!recorded)
            return std::nullopt;
        number = *recorded;
    }

    std::string line = "Hop " + Text::integerText(number) + ": " + Text::integerText(*status);
    if (const auto phrase = reasonPhrase(*status)) {
        line += ' ';
        line += *phrase;
    }
    // A null target reads as a missing header, while an empty text goes through cellText() and
    // shows as an empty value.
    line += ", " + cellText("url", record.at("url")) + " \u2192 " +
            (noLocation ? std::string("no Location header") : cellText(targetName, target));

    // Works on a copy, from which the cells already told are removed, so that what is left can be
    // appended without repeating them. Erasing a name that is not there does nothing.
    EvidenceRecord rest = record;
    for (const char* shown : {"url", "status_code", "target", "location", "index", "hop"})
        rest.erase(shown);
    // Without a Location there is no target to measure or cut.
    if (noLocation)
        rest.erase("target_cut");
    // Has to follow the removal above: once "target_cut" is gone for a hop without a Location, its
    // length goes too. A hop with "target_length" 2 and no "target_cut" ends after its target.
    if (!rest.contains("target_cut"))
        rest.erase("target_length");
    if (!rest.empty())
        line += "; " + cellsLine(rest);
    return line;
}

std::string recordLine(const EvidenceRecord& record, std::size_t position) {
    // The hop form is tried first because cellsLine() accepts any record and would never leave one
    // over.
    if (auto hop = redirectHopLine(record, position))
        return std::move(*hop);
    return cellsLine(record);
}

bool isListKind(const EvidenceValue& value) {
    return std::holds_alternative<EvidenceValue::TextList>(value.storage) ||
           std::holds_alternative<EvidenceValue::URLList>(value.storage) ||
           std::holds_alternative<EvidenceValue::Records>(value.storage);
}

std::optional<std::string> storageNote(const EvidenceItem& item) {
    if (item.truncated != true)
        return std::nullopt;
    const std::string limit =
        Text::integerText(static_cast<std::int64_t>(EvidenceItem::maxStringBytes));
    if (isListKind(item.value)) {
        const std::int64_t stored = entryCount(item.value);
        // For a list the length counts entries. With 50 stored and a length of 120 the note says
        // 50 of 120; with a length of 50, or none, no entry is missing and only shortened entries
        // are left to report.
        const std::int64_t full = item.length.value_or(stored);
        if (stored < full)
            return "Only the first " + Text::integerText(stored) + " of " +
                   Text::integerText(full) + " entries were stored; long entries may be shortened.";
        return "Long entries were shortened to " + limit + " bytes each.";
    }
    // The limit counts bytes but the length counts characters, so the two numbers in this note
    // cannot be subtracted from each other.
    return "Only the first " + limit + " bytes were stored; the value had " +
           Text::countedText(item.length.value_or(0), "character", "characters") + ".";
}

void appendCodePointMark(std::string& out, char32_t scalar) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Takes four bits at a time from the low end and puts each digit in front: 0x200B gives B, 0B,
    // 00B, 200B.
    for (char32_t rest = scalar; rest > 0; rest >>= 4)
        hex.insert(hex.begin(), digits[rest & 0xF]);
    // Pads to the customary four digits, so 0xAD becomes 00AD; longer numbers stay as they are.
    while (hex.size() < 4)
        hex.insert(hex.begin(), '0');
    out += "\u27E8U+";
    out += hex;
    out += "\u27E9";
}

bool isInvisible(char32_t scalar) {
    // Single code points that lie outside the ranges below. The Unicode joiners 0x200C and 0x200D
    // are in neither, so they stay in the text unmarked.
    static constexpr std::array<char32_t, 8> singles{0x00AD, 0x034F, 0x061C, 0x180E,
                                                     0x200B, 0x200E, 0x200F, 0xFEFF};
    if (std::find(singles.begin(), singles.end(), scalar) != singles.end())
        return true;
    return (scalar >= 0x2028 && scalar <= 0x202E) || (scalar >= 0x2060 && scalar <= 0x2064) ||
           (scalar >= 0x2066 && scalar <= 0x206F) || (scalar >= 0xFFF9 && scalar <= 0xFFFB);
}

} // namespace

State state(const Finding& finding) {
    // Stored items come first: they are shown whatever the catalog says about the code.
    if (finding.evidence && !finding.evidence->items.empty())
        return {State::Items{rows(*finding.evidence)}};
    if (!IssueEvidenceCatalog::decision(finding.code).isRecorded())
        return {State::None{}};
    // With this detail the finding has nothing to record, so it must not be reported as lacking
    // evidence.
    if (finding.code == IssueCode::canonicalMissing &&
        finding.detail == canonicalMissingWithoutDeclarationDetail)
        return {State::None{}};
    // What is left is a finding whose code should have evidence but which carries none.
    return {State::NotRecorded{}};
}

std::vector<Row> rows(const FindingEvidence& evidence) {
    std::vector<Row> result;
    const auto ordered = evidence.orderedItems();
    result.reserve(ordered.size());
    // The position is the place in the ordered list, from zero; Row::id() needs it to tell rows
    // with equal keys apart.
    for (std::size_t i = 0; i < ordered.size(); ++i)
        result.push_back(Row::make(ordered[i], static_cast<std::int64_t>(i)));
    return result;
}

std::vector<std::string> lines(const EvidenceItem& item) {
    // Single values give exactly one line, even when empty, and lists one for each entry, so only
    // an empty list gives none. Row::make() relies on this to recognise a list without entries.
    return std::visit(
        Overloaded{
            [&item](const EvidenceValue::Text& value) {
                return std::vector<std::string>{EvidenceWording::shownValue(item.key, value.text)};
            },
            [](const EvidenceValue::URL& value) { return std::vector<std::string>{value.url}; },
            [&item](const EvidenceValue::Integer& value) {
                return std::vector<std::string>{valueText(Text::integerText(value.value), item)};
            },
            [&item](const EvidenceValue::Number& value) {
                return std::vector<std::string>{valueText(Text::doubleText(value.value), item)};
            },
            [](const EvidenceValue::Bool& value) {
                return std::vector<std::string>{yesNo(value.value)};
            },
            [&item](const EvidenceValue::TextList& value) {
                std::vector<std::string> result;
                result.reserve(value.items.size());
                for (const auto& entry : value.items)
                    result.push_back(EvidenceWording::shownValue(item.key, entry));
                return result;
            },
            [](const EvidenceValue::URLList& value) { return value.urls; },
            [](const EvidenceValue::Records& value) {
                std::vector<std::string> result;
                result.reserve(value.records.size());
                for (std::size_t i = 0; i < value.records.size(); ++i)
                    result.push_back(recordLine(value.records[i], i));
                return result;
            },
        },
        item.value.storage);
}

std::string valueText(std::string_view decimalText, const EvidenceItem& item) {
    std::string text(decimalText);
    if (item.unit) {
        text += ' ';
        // Only this unit has a singular form here; the others keep their label at 1 as well.
        if (*item.unit == EvidenceUnit::words && decimalText == "1")
            text += "word";
        else
            text += label(*item.unit);
    }
    // The sign goes in front of the finished text, unit included. The key "max_length" with 60 and
    // no unit gives "≤ 60", but only in the threshold role; in other roles the number stays plain.
    if (item.role == EvidenceRole::threshold) {
        if (item.key.starts_with("max_"))
            text = "\u2264 " + text;
        else if (item.key.starts_with("min_"))
            text = "\u2265 " + text;
    }
    return text;
}

Preview preview(std::string_view text) {
    // The parts are views of the given text, so it must outlive them.
    const std::vector<std::string_view> allLines = splitKeepingEmpty(text, "\n");
    const auto limit = static_cast<std::size_t>(previewLineLimit);
    std::string head;
    for (std::size_t i = 0; i < std::min(limit, allLines.size()); ++i) {
        if (i > 0)
            head += '\n';
        head += allLines[i];
    }
    // Checked after the cut by lines and on its result, so a text over both limits gets one
    // ellipsis. Counting graphemes keeps a letter and its combining marks together at the cut.
    if (Text::graphemeCount(head) > previewCharacterLimit)
        return {Text::graphemePrefix(head, previewCharacterLimit) + std::string(Text::ellipsis),
                true};
    // The head fits, but lines were left out. A text with exactly the permitted number of lines
    // comes back without an ellipsis.
    if (allLines.size() > limit)
        return {head + std::string(Text::ellipsis), true};
    return {head, false};
}

std::string visualizingControlCharacters(std::string_view text) {
    std::string out;
    // Only a starting size: a tab is one byte, its picture three, and a code point mark is longer
    // still.
    out.reserve(text.size());
    std::size_t offset = 0;
    // The offset moves on with each code point read, and the loop ends when none is left.
    while (const auto scalar = Text::nextCodePoint(text, offset)) {
        const char32_t c = *scalar;
        // Line feeds stay, since full texts and previews are divided by them. Other characters
        // below 0x20 map onto the Unicode control pictures, so a tab, 0x09, becomes U+2409. 0x7F
        // does not fit that sum and has its picture at U+2421. The controls from 0x80 to 0x9F have
        // no pictures and get a code point mark, such as ⟨U+0085⟩.
        if (c == U'\n')
            out += '\n';
        else if (c < 0x20)
            Text::appendUTF8(out, 0x2400 + c);
        else if (c == 0x7F)
            Text::appendUTF8(out, 0x2421);
        else if ((c >= 0x80 && c <= 0x9F) || isInvisible(c))
            appendCodePointMark(out, c);
        else
            Text::appendUTF8(out, c);
    }
    return out;
}

std::int64_t entryCount(const EvidenceValue& value) {
    // The last branch takes every single value, which counts as one entry even when its text is
    // empty.
    return std::visit(Overloaded{
                          [](const EvidenceValue::TextList& list) {
                              return static_cast<std::int64_t>(list.items.size());
                          },
                          [](const EvidenceValue::URLList& list) {
                              return static_cast<std::int64_t>(list.urls.size());
                          },
                          [](const EvidenceValue::Records& list) {
                              return static_cast<std::int64_t>(list.records.size());
                          },
                          [](const auto&) { return std::int64_t{1}; },
                      },
                      value.storage);
}

Row Row::make(const EvidenceItem& item, std::int64_t position) {
    Row row;
    row.position = position;
    row.key = item.key;
    row.label = item.label;
    row.role = item.role;
    // The qualifier is needed because the row's own field named label hides the function inside
    // this method.
    row.sourceLabel = std::string(vantorel::label(item.role)) + std::string(middleDotSeparator) +
                      std::string(vantorel::label(item.origin));

    const auto valueLines = lines(item);
    // Numbers are copied without unit or sign, so a threshold shown as "≤ 60" is copied as "60".
    // Text, URLs and lists are copied from lines(), before control characters are replaced.
    row.copyValue = std::visit(
        Overloaded{
            [](const EvidenceValue::Integer& value) { return Text::integerText(value.value); },
            [](const EvidenceValue::Number& value) { return Text::doubleText(value.value); },
            [](const EvidenceValue::Bool& value) {
                return std::string(value.value ? "true" : "false");
            },
            [&valueLines](const auto&) { return joinedText(valueLines, "\n"); },
        },
        item.value.storage);
    // Zero and false are values and do not count as empty. Texts and URLs are tested themselves
    // because entryCount() gives 1 for them; the last branch is left with the lists.
    row.isEmpty =
        std::visit(Overloaded{
                       [](const EvidenceValue::Text& value) { return value.text.empty(); },
                       [](const EvidenceValue::URL& value) { return value.url.empty(); },
                       [](const EvidenceValue::Integer&) { return false; },
                       [](const EvidenceValue::Number&) { return false; },
                       [](const EvidenceValue::Bool&) { return false; },
                       [&item](const auto&) { return entryCount(item.value) == 0; },
                   },
                   item.value.storage);

    // A list without entries and a list with an empty entry read differently: the first becomes
    // noEntriesText, the second has emptyValueText in that entry's line.
    if (isListKind(item.value) && valueLines.empty()) {
        row.full = std::string(noEntriesText);
    } else {
        std::vector<std::string> shown;
        shown.reserve(valueLines.size());
        for (const auto& line : valueLines) {
            auto visible = visualizingControlCharacters(line);
            shown.push_back(visible.empty() ? std::string(emptyValueText) : std::move(visible));
        }
        row.full = joinedText(shown, "\n");
    }
    // Shortens the visible form, so a replaced character counts with its whole mark: ⟨U+200B⟩ uses
    // up eight characters of the limit. The qualifier is needed because the row's preview field
    // hides the function.
    auto shortened = EvidenceDisplay::preview(row.full);
    row.preview = std::move(shortened.text);
    row.isPreviewShortened = shortened.shortened;
    row.storageNote = EvidenceDisplay::storageNote(item);
    return row;
}

std::string Row::id() const {
    // The key alone may repeat within a finding; the position in front keeps ids apart, as in
    // "0:title" and "1:title".
    return Text::integerText(position) + ":" + key;
}

} // namespace vantorel::EvidenceDisplay
