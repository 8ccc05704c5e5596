/*
 * Builds the text of one JSON object piece by piece in m_text. writeKey opens the object or adds a
 * comma, member and element append a value and then offer the text to the sink, and finish closes
 * the object. A list has to be closed by endList before the next key or finish, or
 * std::logic_error is thrown.
 */
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelStore/Export/ExportJSONStream.h>

#include <stdexcept>

namespace vantorel {

namespace {

constexpr std::size_t flushedSize = 256 * 1024;

} // namespace

ExportJSONStream::ExportJSONStream(ByteSink sink)
    : m_sink(std::move(sink)) {}

void ExportJSONStream::flush(bool all) {
    // Without a sink this always returns here, so m_text grows until finish hands it over.
    if (!m_sink || m_text.empty() || (!all && m_text.size() < flushedSize))
        return;
    m_sink(m_text);
    m_text.clear();
}

void ExportJSONStream::writeKey(std::string_view key) {
    if (m_inList)
        throw std::logic_error("A member cannot start inside a list.");
    // Equal keys are refused too, so a repeated key throws; the first member has nothing to be
    // compared with.
    if (m_members > 0 && key <= std::string_view(m_lastKey))
        throw std::logic_error("Export members must come in ascending key order.");
    m_text += m_members == 0 ? "{\n  " : ",\n  ";
    m_text += writeJSON(Json(std::string(key)));
    m_text += ": ";
    m_lastKey = key;
    ++m_members;
}

void ExportJSONStream::appendIndented(const Json& value, std::string_view indent) {
    appendPrettyJSON(m_text, value, static_cast<unsigned>(indent.size()));
}

void ExportJSONStream::member(std::string_view key, const Json& value) {
    writeKey(key);
    appendIndented(value, "  ");
    flush();
}

void ExportJSONStream::beginList(std::string_view key) {
    writeKey(key);
    m_inList = true;
    m_elements = 0;
}

void ExportJSONStream::element(const Json& value) {
    if (!m_inList)
        throw std::logic_error("An element needs an open list.");
    m_text += m_elements == 0 ? "[\n    " : ",\n    ";
    appendIndented(value, "    ");
    ++m_elements;
    flush();
}

void ExportJSONStream::endList() {
    if (!m_inList)
        throw std::logic_error("No list is open.");
    // The opening bracket is written only with the first element, so a list that got none becomes
    // [] here.
    m_text += m_elements == 0 ? "[]" : "\n  ]";
    m_inList = false;
}

std::string ExportJSONStream::finish() {
    if (m_inList)
        throw std::logic_error("A list is still open.");
    m_text += m_members == 0 ? "{}" : "\n}";
    // Sends even a remainder below flushedSize; with a sink the string returned is then empty.
    flush(true);
    return std::move(m_text);
}

} // namespace vantorel
