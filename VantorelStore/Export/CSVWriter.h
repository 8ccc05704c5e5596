#pragma once

// CSV text for spreadsheets: cells joined with ",", every line ended with
// CR LF, and every cell made safe to open. A cell whose first character
// would start a formula (=, +, -, @, TAB, CR) gets an apostrophe in front;
// a cell holding a line break, a double quote, a comma, a semicolon or a TAB
// is quoted with its quotes doubled.
//
// Spreadsheets in many locales read a .csv file with ";" (or TAB) as the
// separator. They then split the cells there, and line breaks inside quoted
// cells end the row, because quotes in the middle of such a field mean
// nothing to them (LibreOffice does this). So inside a cell, a formula
// character right after a ";", a TAB or a line break gets an apostrophe as
// well: "x;=HYPERLINK(…)" is written "x;'=HYPERLINK(…)" and stays text
// whichever separator the file is opened with.

#include <VantorelCore/Support/Bytes.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class CSVWriter {
public:
    // The text is kept until finish() hands it over.
    CSVWriter() = default;
    // The text goes to `sink` a few hundred kilobytes at a time.
    explicit CSVWriter(ByteSink sink)
        : m_sink(std::move(sink)) {}

    // Appends one line; rows are neither padded nor checked for length.
    void line(const std::vector<std::string>& cells);

    // The document so far, what the sink has not had; hands the text over.
    std::string finish();

    // One cell as it is written.
    static std::string safeCell(std::string_view cell);

private:
    ByteSink m_sink;
    std::string m_text;
};

} // namespace vantorel
