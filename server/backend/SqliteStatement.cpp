/*
 * Wraps one cached statement for a single use: bind, step through the rows, read the current row's
 * columns. Failures to bind or step become SqliteError, and the destructor resets the statement
 * and clears its bindings for the next borrower.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>

#include "SqliteDatabase.h"

SqliteStatement::SqliteStatement(sqlite3 *db, sqlite3_stmt *statement) : db(db), statement(statement) {}

SqliteStatement::~SqliteStatement() {
    if (statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept : db(other.db), statement(other.statement) {
    // The emptied handle's destructor must not reset the statement its successor is using.
    other.statement = nullptr;
}

void SqliteStatement::Check(int code, const char *what) const {
    if (code != SQLITE_OK)
        throw SqliteError(std::string(what) + ": " + sqlite3_errmsg(db), code & 0xff);
}

void SqliteStatement::Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(statement, index, value), "bind");
}

void SqliteStatement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, as the caller's string may be gone before the
    // first Step.
    Check(sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT), "bind");
}

void SqliteStatement::BindNull(int index) {
    Check(sqlite3_bind_null(statement, index), "bind");
}

bool SqliteStatement::Step() {
    int code = sqlite3_step(statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    throw SqliteError(std::string("step: ") + sqlite3_errmsg(db), code & 0xff);
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(statement, column);
}

std::string SqliteStatement::Text(int column) const {
    const unsigned char *text = sqlite3_column_text(statement, column);
    if (!text)
        return {};
    // Asked after the text, the byte count measures its UTF-8 form, and embedded zero bytes
    // survive.
    return std::string(reinterpret_cast<const char *>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

bool SqliteStatement::IsNull(int column) const {
    // Call this before Text or Int, since a conversion leaves the column's reported type
    // undefined.
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}
