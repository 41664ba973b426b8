#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "SqliteStatement.h"

class SqliteError : public std::runtime_error {
public:
    explicit SqliteError(const std::string &message, int code = 0) : std::runtime_error(message), code(code) {}
    // SQLite's primary result code where SQLite reported the failure, else 0.
    int code;
    // The file is no database, or its pages are damaged: no retry will read it.
    bool Unreadable() const;
};

// One SQLite connection in WAL mode with a cache of prepared statements. Not thread-safe: its owner
// serialises access. Every value reaches SQL through bound parameters.
class SqliteDatabase {
public:
    enum class Access { ReadWrite, ReadOnly };
    // A read-only connection needs the file to exist; it reads beside the writer in WAL mode.
    explicit SqliteDatabase(const std::string &path, Access access = Access::ReadWrite);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Runs SQL text that takes no parameters (schema, pragmas, transaction control).
    void Execute(const std::string &sql);

    template <class... Args> SqliteStatement Query(const std::string &sql, const Args &...args) {
        SqliteStatement statement = Prepare(sql);
        int index = 1;
        (statement.Bind(index++, args), ...);
        return statement;
    }

    template <class... Args> void Run(const std::string &sql, const Args &...args) { Query(sql, args...).Run(); }

    int64_t LastInsertId() const;
    int Changes() const;
    int UserVersion();
    void SetUserVersion(int version);
    // Called after each commit with the pages the write-ahead log now holds. Setting it stops this
    // connection's own checkpoints: whoever listens checkpoints instead.
    void OnCommit(std::function<void(int walPages)> listener);
    // Copies what the write-ahead log holds into the store file without waiting for, or holding up, the
    // connections that read or write meanwhile. False (logged by the caller) when SQLite refused.
    bool CheckpointPassive();

    // The SQL texts of the statements prepared so far, for checking their query plans.
    std::vector<std::string> PreparedStatements() const;

private:
    SqliteStatement Prepare(const std::string &sql);
    static int WalHook(void *self, struct sqlite3 *db, const char *name, int pages);
    struct sqlite3 *db = nullptr;
    std::function<void(int)> commitListener;
    std::unordered_map<std::string, struct sqlite3_stmt *> statements;
};
