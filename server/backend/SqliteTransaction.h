#pragma once
#include "SqliteDatabase.h"

// BEGIN IMMEDIATE on construction (the write lock is taken at once, so two writers never deadlock on
// an upgrade), ROLLBACK on destruction unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase &db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;
    void Commit();

private:
    SqliteDatabase &db;
    bool open = true;
};
