/*
 * Composes the base error's text from code and message before the message is moved into its own
 * member.
 */
#include <VantorelCore/Text/Numbers.h>
#include <VantorelStore/SQLite/SQLiteError.h>

namespace vantorel {

SQLiteError::SQLiteError(std::int32_t code, std::string message, int systemError)
    : Error("SQLite error " + Text::integerText(code) + ": " + message)
    , m_code(code)
    , m_message(std::move(message))
    , m_systemError(systemError) {}

} // namespace vantorel
