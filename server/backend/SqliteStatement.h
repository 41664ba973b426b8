#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement borrowed from its database's cache. It is reset when the handle goes away, so
// no read stays open between requests.
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *statement);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    SqliteStatement &operator=(SqliteStatement &&) = delete;

    // Parameters are numbered from 1, as SQLite numbers them.
    void Bind(int index, int64_t value);
    void Bind(int index, int value) { Bind(index, static_cast<int64_t>(value)); }
    void Bind(int index, std::string_view value);
    void Bind(int index, const std::string &value) { Bind(index, std::string_view(value)); }
    void Bind(int index, const char *value) { Bind(index, std::string_view(value)); }
    void BindNull(int index);

    // Advances to the next row; false when there is none. Runs a statement that returns no rows.
    bool Step();
    void Run();

    int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    void Check(int code, const char *what) const;
    sqlite3 *db;
    sqlite3_stmt *statement;
};
