#pragma once
class SqliteDatabase;

// Brings a store file up to the current schema version, one migration at a time.
class BackendSchema {
public:
    static constexpr int CurrentVersion = 1;
    static void Migrate(SqliteDatabase &db);
};
