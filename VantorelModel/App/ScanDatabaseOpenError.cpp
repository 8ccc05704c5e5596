/*
 * Turns the exception that stopped the database from opening into a reason and a file, then into
 * the text the user reads. diagnosed rethrows the exception to learn its type: a store error maps
 * by its case, an SQLite error goes through sqliteReason, and a file-system error is judged by its
 * error code. The constructor joins the text for the reason to the path.
 */
#include <VantorelCore/Text/UTF8.h>
#include <VantorelModel/App/ScanDatabaseOpenError.h>
#include <VantorelStore/SQLite/SQLiteError.h>
#include <VantorelStore/SQLite/SQLiteFileHeader.h>
#include <VantorelStore/Store/ScanStoreError.h>

#include <cerrno>
#include <system_error>

namespace vantorel {
namespace {

using Reason = ScanDatabaseOpenError::Reason;

const char* reasonText(Reason reason) {
    switch (reason) {
    case Reason::damaged:
        return ScanDatabaseOpenError::damagedText;
    case Reason::notAScanDatabase:
        return ScanDatabaseOpenError::notAScanDatabaseText;
    case Reason::newerVersion:
        return ScanDatabaseOpenError::newerVersionText;
    case Reason::permissionDenied:
        return ScanDatabaseOpenError::permissionDeniedText;
    case Reason::other:
        break;
    }
    return ScanDatabaseOpenError::otherText;
}

// EROFS counts too: a file on a read-only volume is as closed to writing as one whose permissions
// forbid it.
bool isDenial(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

Reason sqliteReason(const SQLiteError& error, const std::filesystem::path& file) {
    switch (error.code()) {
    case SQLiteError::corrupt:
        return Reason::damaged;
    case SQLiteError::notADatabase:
        // A file SQLite wrote that it now refuses is damaged.
        return SQLiteFileHeader::read(file) ? Reason::damaged : Reason::notAScanDatabase;
    case SQLiteError::permission:
    case SQLiteError::readOnly:
    case SQLiteError::authorization:
        return Reason::permissionDenied;
    default:
        // Opening the file or making its log beside it was refused.
        return isDenial(error.systemError()) ? Reason::permissionDenied : Reason::other;
    }
}

} // namespace

// The Error base is built before the members, so the message reads file before the last
// initialiser moves from it.
ScanDatabaseOpenError::ScanDatabaseOpenError(Reason reason, std::filesystem::path file)
    : Error(std::string(reasonText(reason)) + "\n\n" + Text::decodeUTF8Replacing(file.native()))
    , m_reason(reason)
    , m_file(std::move(file)) {}

ScanDatabaseOpenError ScanDatabaseOpenError::diagnosed(const std::exception_ptr& error,
                                                       const std::filesystem::path& database) {
    // Rethrowing is how the type behind the pointer is found, so error must hold an exception;
    // rethrowing a null one is undefined.
    try {
        std::rethrow_exception(error);
    } catch (const ScanStoreError& store) {
        switch (store.errorCase()) {
        case ScanStoreError::Case::databaseFromNewerVersion:
            return {Reason::newerVersion, database};
        case ScanStoreError::Case::notAScanDatabase:
            return {Reason::notAScanDatabase, database};
        default:
            return {Reason::other, database};
        }
    } catch (const SQLiteError& sqlite) {
        return {sqliteReason(sqlite, database), database};
    } catch (const std::filesystem::filesystem_error& files) {
        // The reference may point into the caught exception, so the result has to take its own
        // path before the handler ends.
        const std::filesystem::path& file = files.path1().empty() ? database : files.path1();
        const std::error_code code = files.code();
        const bool denied = code == std::errc::permission_denied ||
                            code == std::errc::operation_not_permitted ||
                            code == std::errc::read_only_file_system;
        return {denied ? Reason::permissionDenied : Reason::other, file};
    } catch (...) {
    }
    // Only an exception type without a handler of its own comes here.
    return {Reason::other, database};
}

} // namespace vantorel
