/*
 * Collects CSV lines in memory and passes them on in blocks if there is a sink. Each cell is first
 * checked for quoting, then copied with its apostrophes and doubled quotes. With a sink, finish()
 * must be called at the end, or the lines still held never reach it.
 */
#include <VantorelStore/Export/CSVWriter.h>

namespace vantorel {

namespace {

// All six are ASCII, so a byte is the scalar.
bool isFormulaStart(char c) {
    switch (c) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

// Where a field begins when the file is split on ";" or TAB, or its lines
// at every line break.
bool isFieldBoundary(char c) {
    return c == ';' || c == '\t' || c == '\r' || c == '\n';
}

bool needsQuotes(std::string_view cell) {
    return cell.find_first_of("\n\r\",;\t") != std::string_view::npos;
}

// The cell =a;-b becomes '=a;'-b, which the caller then puts in quotes because of the semicolon.
void appendGuarded(std::string& text, std::string_view cell, bool quoted) {
    if (!cell.empty() && isFormulaStart(cell.front()))
        text += '\'';
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const char c = cell[i];
        if (quoted && c == '"')
            text += '"';
        text += c;
        if (isFieldBoundary(c) && i + 1 < cell.size() && isFormulaStart(cell[i + 1]))
            text += '\'';
    }
}

void appendSafeCell(std::string& text, std::string_view cell) {
    if (!needsQuotes(cell)) {
        appendGuarded(text, cell, false);
        return;
    }
    text += '"';
    appendGuarded(text, cell, true);
    text += '"';
}

} // namespace

void CSVWriter::line(const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            m_text += ',';
        appendSafeCell(m_text, cells[i]);
    }
    m_text += "\r\n";
    constexpr std::size_t flushedSize = 256 * 1024;
    // Checked only after a whole line, so the sink gets complete lines and a block can exceed this
    // size.
    if (m_sink && m_text.size() >= flushedSize) {
        m_sink(m_text);
        m_text.clear();
    }
}

std::string CSVWriter::finish() {
    if (m_sink && !m_text.empty()) {
        m_sink(m_text);
        m_text.clear();
    }
    // With a sink the text is already cleared here, so the result is empty.
    return std::move(m_text);
}

std::string CSVWriter::safeCell(std::string_view cell) {
    std::string text;
    appendSafeCell(text, cell);
    return text;
}

} // namespace vantorel
