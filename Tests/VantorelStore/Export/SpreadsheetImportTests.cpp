// The CSV exports opened by a real spreadsheet program: LibreOffice Calc,
// headless, converts each file to a flat OpenDocument spreadsheet, which is
// read back here. With the import's own type detection no cell may come back
// as a formula, also when the file is read with ";" as the separator, as
// spreadsheets in many locales do; with every column imported as text each
// cell must read exactly as written.

#include <Tests/Support/CommandOutput.h>
#include <Tests/Support/SourcePaths.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelStore/Export/ExportFixtures.h>
#include <VantorelStore/Export/ScanExporter.h>

#include <cstdlib>
#include <expat.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using testing::commandOutput;
using testing::readFile;
using testing::TemporaryDirectory;

// What the tests compare of a spreadsheet cell: its text, with paragraphs joined by line feeds,
// and whether it carries a formula.
struct Cell {
    std::string text;
    bool formula = false;
};
using Sheet = std::vector<std::vector<Cell>>;

// The cells of the first table of a flat OpenDocument spreadsheet.
class SheetReader {
public:
    // Expat calls the static handlers with the reader as user data, and they fill m_sheet as
    // elements open and close. A document that does not parse fails the test without stopping it,
    // and the rows read so far are returned.
    static Sheet read(const std::string& document) {
        SheetReader reader;
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, &reader);
        XML_SetElementHandler(parser, &SheetReader::start, &SheetReader::end);
        XML_SetCharacterDataHandler(parser, &SheetReader::characters);
        // The whole document goes in as one final piece, so an element left open at its end is an
        // error too. Expat takes the length as an int, which the document's size has to fit.
        const bool parsed = XML_Parse(parser, document.data(), static_cast<int>(document.size()),
                                      XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(parser);
        EXPECT_TRUE(parsed) << "the converted spreadsheet is not well-formed XML";
        // Rows and cells the sheet repeats to its edge hold nothing.
        for (auto& row : reader.m_sheet)
            while (!row.empty() && row.back().text.empty() && !row.back().formula)
                row.pop_back();
        // This has to follow the trimming of the rows, since a row of blank cells is empty only
        // after it. Blank rows between filled ones stay, so that row numbers still match the file.
        while (!reader.m_sheet.empty() && reader.m_sheet.back().empty())
            reader.m_sheet.pop_back();
        return reader.m_sheet;
    }

private:
    // Expat passes names and values in turn, ended by a null pointer. A missing attribute and an
    // empty one both give an empty view. The view points into expat's memory, so it has to be used
    // before the handler returns.
    static std::string_view attribute(const XML_Char** attributes, std::string_view name) {
        for (int i = 0; attributes[i]; i += 2)
            if (name == attributes[i])
                return attributes[i + 1];
        return {};
    }

    static void start(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& self = *static_cast<SheetReader*>(data);
        const std::string_view element = name;
        if (element == "table:table")
            ++self.m_tables;
        // The count is 0 before the first table, 1 inside it and at least 2 once it has closed, so
        // text ahead of the table and all later tables are skipped.
        if (self.m_tables != 1)
            return;
        if (element == "table:table-row") {
            self.m_sheet.emplace_back();
        } else if (element == "table:table-cell" || element == "table:covered-table-cell") {
            // Equal neighbouring cells are stored once with a repeat count. The count is kept
            // until the cell closes, when its text is known.
            const std::string_view repeated =
                attribute(attributes, "table:number-columns-repeated");
            self.m_repeat = repeated.empty() ? 1 : std::stoi(std::string(repeated));
            self.m_cell = Cell{.formula = !attribute(attributes, "table:formula").empty()};
            self.m_paragraphs = 0;
        } else if (element == "text:p") {
            // A line break in a cell can arrive as a further paragraph, so the line feed goes
            // between paragraphs and not before the first.
            if (self.m_paragraphs++ > 0)
                self.m_cell.text += '\n';
            self.m_inParagraph = true;
        } else if (element == "text:s") {
            // OpenDocument collapses runs of spaces, so further ones are written as an element
            // with a count; without a count it stands for one space.
            const std::string_view count = attribute(attributes, "text:c");
            self.m_cell.text.append(count.empty() ? 1 : std::stoul(std::string(count)), ' ');
        } else if (element == "text:tab") {
            self.m_cell.text += '\t';
        } else if (element == "text:line-break") {
            self.m_cell.text += '\n';
        }
    }

    static void end(void* data, const XML_Char* name) {
        auto& self = *static_cast<SheetReader*>(data);
        const std::string_view element = name;
        if (self.m_tables != 1)
            return;
        if (element == "table:table-cell" || element == "table:covered-table-cell") {
            // A huge repeat only pads the sheet to its edge.
            const int copies = self.m_cell.text.empty() && self.m_repeat > 256 ? 1 : self.m_repeat;
            // A text repeated three times is pushed three times, so later cells keep their column.
            // An empty cell repeated 16,000 times is pushed once, and the trimming in read removes
            // it if nothing follows.
            for (int i = 0; i < copies; ++i)
                self.m_sheet.back().push_back(self.m_cell);
        } else if (element == "text:p") {
            self.m_inParagraph = false;
        } else if (element == "table:table") {
            ++self.m_tables;
        }
    }

    // Expat may hand over one text in several calls and does not end it with a null, hence the
    // appending and the explicit length. White space between elements lies outside a paragraph and
    // is dropped.
    static void characters(void* data, const XML_Char* text, int length) {
        auto& self = *static_cast<SheetReader*>(data);
        if (self.m_tables == 1 && self.m_inParagraph)
            self.m_cell.text.append(text, static_cast<std::size_t>(length));
    }

    Sheet m_sheet;
    Cell m_cell;
    int m_tables = 0;
    int m_repeat = 1;
    int m_paragraphs = 0;
    bool m_inParagraph = false;
};

// The file converted by LibreOffice with these CSV import options.
Sheet openInSpreadsheet(const std::string& csv, const std::string& importOptions) {
    // Input, output and the program's user profile share a fresh folder, so the conversion depends
    // neither on the user's settings nor on an instance that is already running.
    TemporaryDirectory folder;
    const fs::path input = folder.path() / "export.csv";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the program starts. Binary mode keeps CR and LF as the exporter wrote them.
    std::ofstream(input, std::ios::binary) << csv;
    commandOutput({"/usr/bin/soffice",
                   "-env:UserInstallation=file://" + (folder.path() / "profile").string(),
                   "--headless", "--norestore", "--infilter=CSV:" + importOptions, "--convert-to",
                   "fods", "--outdir", folder.path().string(), input.string()});
    return SheetReader::read(readFile(folder.path() / "export.fods"));
}

// Options: field separator, text delimiter, UTF-8, first line, then the
// column formats (2 is text) for as many columns as the file has.
std::string options(char separator, std::size_t textColumns = 0) {
    // The separator is given as its character code. For a comma and three text columns the result
    // is "44,34,76,1,1/2/2/2/3/2", pairs of column number and format. With no text columns the
    // list is left out and the import detects types itself.
    std::string text = std::to_string(static_cast<int>(separator)) + ",34,76,1";
    if (textColumns > 0) {
        text += ",";
        for (std::size_t column = 1; column <= textColumns; ++column)
            text += (column > 1 ? "/" : "") + std::to_string(column) + "/2";
    }
    return text;
}

// CR LF and CR inside a cell come back as line breaks.
std::string lineBreaksAsLF(std::string text) {
    // "a\r\nb\rc" becomes "a\nb\nc": a CR LF pair is one break, not two.
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

void expectNoFormula(const Sheet& sheet) {
    for (std::size_t row = 0; row < sheet.size(); ++row)
        for (std::size_t column = 0; column < sheet[row].size(); ++column)
            EXPECT_FALSE(sheet[row][column].formula)
                << "row " << row + 1 << ", column " << column + 1 << ": "
                << sheet[row][column].text;
}

// `lines` are the file's cells as written, the guard apostrophes included.
void expectCellsAsWritten(const Sheet& sheet, const std::vector<std::vector<std::string>>& lines) {
    // Stops here when the counts differ, because the loop below indexes the sheet by the rows of
    // the file.
    ASSERT_EQ(sheet.size(), lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        std::vector<std::string> expected;
        for (const auto& cell : lines[row])
            expected.push_back(lineBreaksAsLF(cell));
        // SheetReader drops empty cells at the end of a row, so the expectation has to lose them
        // as well.
        while (!expected.empty() && expected.back().empty())
            expected.pop_back();
        std::vector<std::string> read;
        for (const auto& cell : sheet[row])
            read.push_back(cell.text);
        EXPECT_EQ(read, expected);
    }
}

// Every line of a CSV text the exporter wrote, split as a CSV reader would.
std::vector<std::vector<std::string>> csvLines(const std::string& text) {
    // A line is added only at a CR LF outside quotes, so the text must end with one or its last
    // line is not returned. Separators and line breaks inside quotes belong to the cell.
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote has to be looked for before a closing one: "say ""=1""" in quotes
            // reads as say "=1".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.push_back(std::move(cell));
            // A string that was moved from has no specified content, so it is cleared before the
            // next cell.
            cell.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            cells.push_back(std::move(cell));
            cell.clear();
            lines.push_back(std::move(cells));
            cells.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    return lines;
}

TEST(SpreadsheetImportTests, HostileCellsStayTextInEveryImport) {
    const std::vector<std::string> header{"a", "b", "c", "d", "e", "f"};
    std::vector<std::vector<std::string>> rows{
        {"=1+1", "+1+1", "-1+1", "@SUM(1)", "\t=1+1", "\r=1+1"},
        {"x;=HYPERLINK(\"http://evil.example/\",\"x\")", "a\t=1+1", "=a,b", "say \"=1\"",
         "line\n=1+1", " plain"},
        {"=cmd|' /C calc'!A0", "-", "=", "@", "+", "=HYPERLINK(\"http://evil.example/\")"},
    };
    const std::string csv = ScanExporter::csvText(header, rows);

    // The file is written with commas. Read with ";" or a tab it splits elsewhere, so that
    // "x;=HYPERLINK(..." or "a\t=1+1" could put an equals sign at the start of a cell.
    expectNoFormula(openInSpreadsheet(csv, options(',')));
    expectNoFormula(openInSpreadsheet(csv, options(';')));
    expectNoFormula(openInSpreadsheet(csv, options('\t')));

    const auto lines = csvLines(csv);
    // The header and three rows must give four lines of six cells before the split lines can serve
    // as the expectation. They are used instead of `rows` because they hold the guard apostrophes.
    ASSERT_EQ(lines.size(), rows.size() + 1);
    for (const auto& line : lines)
        EXPECT_EQ(line.size(), header.size());
    expectCellsAsWritten(openInSpreadsheet(csv, options(',', header.size())), lines);
}

TEST(SpreadsheetImportTests, TheShopScansCSVFilesOpenAsWritten) {
    const auto fixture = testing::shopScan();
    const std::string findings = ScanExporter::findingsCSV(fixture.findings, fixture.pages);
    const auto lines = csvLines(findings);
    ASSERT_EQ(lines.front().size(), ScanExporter::findingsCSVHeader.size());

    expectNoFormula(openInSpreadsheet(findings, options(',')));
    expectNoFormula(openInSpreadsheet(findings, options(';')));
    // Every column is forced to text, with the column count taken from the file's own header line.
    expectCellsAsWritten(openInSpreadsheet(findings, options(',', lines.front().size())), lines);
}

} // namespace
} // namespace vantorel
