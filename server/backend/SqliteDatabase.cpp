/*
 * Owns one SQLite connection and the statements prepared on it, and turns failures to open,
 * execute or prepare into SqliteError. Query text goes through Prepare, which compiles each
 * distinct SQL text once and lends it out as a SqliteStatement, while Execute runs its text
 * directly and uncached. Commits reach the listener through SQLite's write-ahead-log hook.
 */
#include "SqliteDatabase.h"

#include <sqlite3.h>

bool SqliteError::Unreadable() const {
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

SqliteDatabase::SqliteDatabase(const std::string &path, Access access) {
    int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // NOMUTEX drops SQLite's own locking on the connection, which is why the owner must serialise
    // access.
    int code = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        // A failed open can still hand back a handle that must be closed; on a null one the close
        // does nothing.
        sqlite3_close(db);
        throw SqliteError("cannot open database '" + path + "': " + message, code & 0xff);
    }
    sqlite3_busy_timeout(db, 5000);
    // A file that opens but is no database fails here; the destructor does not run for a constructor that
    // throws, so the connection is closed on the way out.
    try {
        if (access == Access::ReadOnly) {
            // The writer has put the file in WAL mode, which is kept in the file.
            Execute("PRAGMA query_only=ON");
            return;
        }
        Execute("PRAGMA journal_mode=WAL");
        // WAL with NORMAL sync stays consistent after a crash; a power cut may lose the last commits.
        Execute("PRAGMA synchronous=NORMAL");
        // SQLite leaves foreign keys off by default and the setting belongs to the connection, so
        // it is made at each open.
        Execute("PRAGMA foreign_keys=ON");
    } catch (...) {
        sqlite3_close(db);
        db = nullptr;
        throw;
    }
}

SqliteDatabase::~SqliteDatabase() {
    // Statements go first: sqlite3_close refuses a connection that still has unfinalized ones.
    for (auto &[sql, statement] : statements)
        sqlite3_finalize(statement);
    sqlite3_close(db);
}

void SqliteDatabase::Execute(const std::string &sql) {
    char *error = nullptr;
    if (int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error); code != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError(message, code & 0xff);
    }
}

SqliteStatement SqliteDatabase::Prepare(const std::string &sql) {
    // Equal texts share one statement, so a second handle for the same SQL must not be taken while
    // the first is still in use.
    auto found = statements.find(sql);
    if (found == statements.end()) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK)
            throw SqliteError(std::string("prepare: ") + sqlite3_errmsg(db), sqlite3_errcode(db) & 0xff);
        found = statements.emplace(sql, statement).first;
    }
    return SqliteStatement(db, found->second);
}

int64_t SqliteDatabase::LastInsertId() const {
    return sqlite3_last_insert_rowid(db);
}

int SqliteDatabase::Changes() const {
    return sqlite3_changes(db);
}

void SqliteDatabase::OnCommit(std::function<void(int walPages)> listener) {
    commitListener = std::move(listener);
    // SQLite keeps this object's address for the hook, which stays right because the class can be
    // neither copied nor moved.
    sqlite3_wal_hook(db, commitListener ? &SqliteDatabase::WalHook : nullptr, this);
}

int SqliteDatabase::WalHook(void *self, sqlite3 *, const char *, int pages) {
    static_cast<SqliteDatabase *>(self)->commitListener(pages);
    // Any other code would surface as an error from the statement that committed.
    return SQLITE_OK;
}

bool SqliteDatabase::CheckpointPassive() {
    return sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK;
}

std::vector<std::string> SqliteDatabase::PreparedStatements() const {
    std::vector<std::string> list;
    for (const auto &[sql, statement] : statements)
        list.push_back(sql);
    return list;
}

int SqliteDatabase::UserVersion() {
    SqliteStatement statement = Query("PRAGMA user_version");
    return statement.Step() ? static_cast<int>(statement.Int(0)) : 0;
}

void SqliteDatabase::SetUserVersion(int version) {
    Execute("PRAGMA user_version=" + std::to_string(version));
}
