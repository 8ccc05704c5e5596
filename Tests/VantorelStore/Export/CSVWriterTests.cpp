/*
 * Checks how cells and whole tables are written as CSV. A cell is guarded with an apostrophe
 * wherever a spreadsheet could read a formula, then quoted if it holds a separator, quote or line
 * break. The table test shows both steps applied while rows are joined.
 */
#include <VantorelStore/Export/CSVWriter.h>
#include <VantorelStore/Export/ScanExporter.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

TEST(CSVWriterTests, CellsThatCouldStartAFormulaOrSplitAreGuardedAndQuoted) {
    struct Case {
        const char* name;
        std::string cell;
        std::string written;
    };
    // The guard goes in front of the risky character, not just at the start of the cell: "a\r\n-1"
    // becomes "a\r\n'-1" inside quotes, because a program splitting there would see -1 as a new
    // cell. A space before the equals sign prevents the guard, so "a; =1" is only quoted.
    const std::vector<Case> cases{
        {"plain", "Plain text", "Plain text"},
        {"empty", "", ""},
        {"equals", "=1+1", "'=1+1"},
        {"plus", "+49 30 1234", "'+49 30 1234"},
        {"minus, a negative number", "-12", "'-12"},
        {"at", "@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"leading TAB", "\t=1", "\"'\t'=1\""},
        {"leading CR", "\r=1", "\"'\r'=1\""},
        {"formula after a semicolon", "x;=HYPERLINK(\"http://evil.example/\",\"x\")",
         "\"x;'=HYPERLINK(\"\"http://evil.example/\"\",\"\"x\"\")\""},
        {"formula after a TAB", "x\t=1", "\"x\t'=1\""},
        {"formula after a line feed", "line\n@SUM(A1)", "\"line\n'@SUM(A1)\""},
        {"formula after CR LF", "a\r\n-1", "\"a\r\n'-1\""},
        {"semicolon then space", "a; =1", "\"a; =1\""},
        {"semicolon at the end", "a;", "\"a;\""},
        {"plain text after a semicolon", "noindex; canonicalized", "\"noindex; canonicalized\""},
        {"comma", "a,b", "\"a,b\""},
        {"double quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line feed kept inside the quotes", "line\nbreak", "\"line\nbreak\""},
        {"carriage return inside", "a\rb", "\"a\rb\""},
        {"guard inside the quotes", "=a,b", "\"'=a,b\""},
        {"space before equals is not guarded", " =1", " =1"},
        {"equals later on", "a=b", "a=b"},
        {"non-ASCII first", "\xC3\xA9=1", "\xC3\xA9=1"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CSVWriter::safeCell(row.cell), row.written);
    }
}

TEST(CSVWriterTests, LinesJoinCellsWithCommasAndEndInCRLF) {
    // An empty row still writes its line ending, and an empty cell leaves two adjacent commas
    // without quotes.
    EXPECT_EQ(ScanExporter::csvText({"a", "b"}, {{"1", "=2"}, {}, {"x,y", "", "z"}}),
              "a,b\r\n1,'=2\r\n\r\n\"x,y\",,z\r\n");
    EXPECT_EQ(ScanExporter::csvText({"only", "header"}, {}), "only,header\r\n");
}

} // namespace
} // namespace vantorel
