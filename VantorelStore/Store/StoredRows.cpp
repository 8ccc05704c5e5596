/*
 * Turns database rows into records on the way out and records into column text on the way in.
 * Reading goes through small field helpers that replace a null or wrongly typed value with a
 * default, so the record readers can take their columns by position, in the order of the header's
 * column lists. Finding rows arrive singly or in batches, and two adapters with the same three
 * methods let one template decode both. Writing goes through callbacks that consume the record
 * they serialise, so a second run for the same index would find it already emptied.
 */
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelStore/Store/StoredRows.h>

#include <utility>

namespace vantorel::StoredRows {

namespace {

// A JSON column's document, or nothing for a column without bytes.
std::optional<Json> document(const SQLiteRow& row, std::size_t index) {
    const auto bytes = row.data(index);
    if (!bytes)
        return std::nullopt;
    return parseStoredJSON(*bytes);
}

template <RawValueEnum E>
std::optional<E> enumField(const SQLiteValue& value) {
    // A value that is not text and a name the enum does not know both come out as nothing; the
    // fallback is the caller's choice.
    const auto* text = value.asText();
    return text ? fromRawValue<E>(*text) : std::nullopt;
}

} // namespace

std::string textField(const SQLiteValue& value) {
    const auto* text = value.asText();
    return text ? *text : std::string();
}

std::optional<std::string> optionalTextField(const SQLiteValue& value) {
    const auto* text = value.asText();
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::int64_t integerField(const SQLiteValue& value) {
    const auto* integer = value.asInteger();
    return integer ? *integer : 0;
}

bool truthField(const SQLiteValue& value) {
    const auto* integer = value.asInteger();
    return integer && *integer == 1;
}

std::optional<Date> optionalDateField(const SQLiteValue& value) {
    // dateValue writes reals, but whole seconds stored as an integer read as the same point in
    // time. Anything else gives nothing, which keeps an unfinished scan apart from one finished in
    // 1970.
    if (const auto* integer = value.asInteger())
        return dateFromSecondsSince1970(static_cast<double>(*integer));
    if (const auto* real = value.asReal())
        return dateFromSecondsSince1970(*real);
    return std::nullopt;
}

Date dateField(const SQLiteValue& value) {
    return optionalDateField(value).value_or(Date{});
}

SQLiteValue dateValue(Date date) {
    return SQLiteValue::real(secondsSince1970(date));
}

std::string jsonText(const Json& value) {
    return writeJSON(value, {.escapeSlashes = true});
}

namespace {

// Checked on the worker that made it, so that the writer binds it as it is.
std::string checkedUTF8(std::string text) {
    // Text that is not valid is repaired by replacement, not refused, so the row still gets a
    // value.
    return Text::isValidUTF8(text) ? text : Text::decodeUTF8Replacing(text);
}

} // namespace

RowTexts<std::string> snapshotTexts(std::vector<PageSnapshot>& pages) {
    // A page's snapshot is some tens of kilobytes of JSON: a few per task.
    return RowTexts<std::string>(
        pages.size(),
        [&pages](std::size_t index) {
            PageSnapshot& page = pages[index];
            // The text has to be made first, while the page is still whole. Assigning the nearly
            // empty `kept` over the page then gives up its other members.
            std::string text = checkedUTF8(jsonText(page));
            PageSnapshot kept;
            kept.url = std::move(page.url);
            kept.statusCode = page.statusCode;
            page = std::move(kept);
            return text;
        },
        8);
}

// The index counts positions in `order`, not in `findings`: with the order 4, 0, 2, text 0 comes
// from findings[4]. Both vectors are held by reference and must outlive the returned texts. An
// index repeated in `order` would find its evidence already reset and give nothing the second
// time.
RowTexts<std::optional<std::string>> evidenceTexts(std::vector<Finding>& findings,
                                                   const std::vector<std::size_t>& order) {
    return RowTexts<std::optional<std::string>>(
        order.size(),
        [&findings, &order](std::size_t index) -> std::optional<std::string> {
            Finding& finding = findings[order[index]];
            if (!finding.evidence)
                return std::nullopt;
            std::string text = checkedUTF8(finding.evidence->jsonText());
            finding.evidence.reset();
            return text;
        },
        64);
}

Project project(const SQLiteRow& row) {
    const auto& v = row.values;
    return {textField(v.at(0)), textField(v.at(1)), textField(v.at(2)), dateField(v.at(3))};
}

// The positions follow scanColumns: `high` is at 17, behind the JSON columns 15 and 16, and the
// two subqueries are at 18 and 19. A column added anywhere but at the end shifts the later
// positions here.
ScanRecord scan(const SQLiteRow& row) {
    const auto& v = row.values;
    ScanRecord record;
    record.id = textField(v.at(0));
    record.projectID = textField(v.at(1));
    record.startURL = textField(v.at(2));
    record.scope = enumField<CrawlScope>(v.at(3)).value_or(CrawlScope::host);
    record.maxPages = integerField(v.at(4));
    record.renderJavaScript = truthField(v.at(5));
    record.status = enumField<ScanStatus>(v.at(6)).value_or(ScanStatus::failed);
    record.stopReason = optionalTextField(v.at(7));
    record.error = optionalTextField(v.at(8));
    record.startedAt = dateField(v.at(9));
    record.finishedAt = optionalDateField(v.at(10));
    // This column alone decides whether there is a summary. A null here leaves it absent, while a
    // null in one of the counts below reads as 0.
    if (const auto* pagesAnalyzed = v.at(11).asInteger()) {
        ScanSummary summary;
        summary.pagesAnalyzed = *pagesAnalyzed;
        summary.critical = integerField(v.at(12));
        summary.warning = integerField(v.at(13));
        summary.info = integerField(v.at(14));
        summary.high = integerField(v.at(17)); // NULL in rows saved before it existed
        // Decoded outside the try block further down, so a DecodeError from here reaches the
        // caller. A column without bytes leaves the map as it was made.
        if (const auto counts = document(row, 15))
            summary.countsByCode = json::decode<decltype(summary.countsByCode)>(*counts);
        record.summary = std::move(summary);
    }
    // The subqueries give NULL when the scan has no page row for its start URL, and both start
    // page fields then stay absent.
    if (const auto* status = v.at(18).asInteger())
        record.startPageStatus = *status;
    record.startPageFinalURL = optionalTextField(v.at(19));
    // An unreadable dependency summary only hides that summary, never the scan.
    try {
        if (const auto dependency = document(row, 16))
            record.javaScriptDependency = json::decode<JavaScriptDependency>(*dependency);
    } catch (const DecodeError&) {
        record.javaScriptDependency.reset();
    }
    return record;
}

namespace {

// A finding row's columns as the finding reader takes them: from a row or
// from a batch. Codes and other fixed names are matched against their raw
// bytes.
class RowColumns {
public:
    explicit RowColumns(const SQLiteRow& row)
        : m_row(row) {}
    std::optional<std::string_view> raw(std::size_t column) const {
        const auto* text = m_row.values.at(column).asText();
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    }
    std::string text(std::size_t column) const { return textField(m_row.values.at(column)); }
    std::optional<std::string> optionalText(std::size_t column) const {
        return optionalTextField(m_row.values.at(column));
    }

private:
    // Borrowed, as are the views raw() returns: the row must outlive both.
    const SQLiteRow& m_row;
};

class BatchColumns {
public:
    BatchColumns(const SQLiteRowBatch& rows, std::size_t row)
        : m_rows(rows)
        , m_row(row) {}
    std::optional<std::string_view> raw(std::size_t column) const {
        return m_rows.rawText(m_row, column);
    }
    std::string text(std::size_t column) const {
        return m_rows.text(m_row, column).value_or(std::string());
    }
    std::optional<std::string> optionalText(std::size_t column) const {
        return m_rows.text(m_row, column);
    }

private:
    const SQLiteRowBatch& m_rows;
    std::size_t m_row;
};

template <RawValueEnum E>
std::optional<E> enumOf(const std::optional<std::string_view>& text) {
    return text ? fromRawValue<E>(*text) : std::nullopt;
}

// The columns are those of findingColumns.
template <typename Columns>
std::optional<StoredFinding> findingOf(const Columns& columns) {
    // The code is matched first, on the raw bytes, so a row that is turned away costs no copies of
    // its other texts.
    const auto codeText = columns.raw(1);
    const auto code = codeText ? issueCodeFromRawValue(*codeText) : std::nullopt;
    if (!code)
        return std::nullopt;
    // Only codes that allow a choice keep the stored severity; for the others
    // the catalog's severity holds, whatever the row says.
    std::optional<Severity> severity;
    // A null or unknown name in column 7 also leaves `severity` empty, just as for a code with a
    // single allowed severity.
    if (allowedSeverities(*code).size() >= 2)
        severity = enumOf<Severity>(columns.raw(7));
    // The evidence text travels undecoded beside the finding: finding() decodes it,
    // storedFindings() passes it on as stored.
    return StoredFinding{Finding::make(*code, columns.text(2), columns.text(3), columns.text(4),
                                       enumOf<EvidenceSource>(columns.raw(5)), std::nullopt,
                                       severity),
                         columns.optionalText(6)};
}

} // namespace

StoredFindings storedFindings(const SQLiteRowBatch& rows) {
    // The two vectors run in parallel, evidenceTexts[i] belonging to findings[i]. A skipped row
    // adds to neither: of three rows with an unknown code in the second, two entries remain in
    // each, so an index here is not a row number of the batch.
    StoredFindings stored;
    stored.findings.reserve(rows.size());
    stored.evidenceTexts.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (auto finding = findingOf(BatchColumns(rows, row))) {
            stored.findings.push_back(std::move(finding->finding));
            stored.evidenceTexts.push_back(std::move(finding->evidenceText));
        }
    }
    return stored;
}

std::optional<Finding> finding(const SQLiteRow& row) {
    auto stored = findingOf(RowColumns(row));
    if (!stored)
        return std::nullopt;
    stored->finding.evidence = FindingEvidence::fromJSONText(stored->evidenceText);
    // The move is spelled out because a member of a local is not moved by a plain return; the
    // finding would be copied.
    return std::move(stored->finding);
}

} // namespace vantorel::StoredRows
