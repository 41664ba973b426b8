#pragma once
#include "SqliteDatabase.h"

// A read transaction (BEGIN DEFERRED): every statement until its end sees the same committed state of the
// store, whatever the writer commits meanwhile. Ended on destruction.
class SqliteReadTransaction {
public:
    explicit SqliteReadTransaction(SqliteDatabase &db);
    ~SqliteReadTransaction();
    SqliteReadTransaction(const SqliteReadTransaction &) = delete;
    SqliteReadTransaction &operator=(const SqliteReadTransaction &) = delete;

private:
    SqliteDatabase &db;
};
