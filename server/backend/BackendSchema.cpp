/*
 * Brings a store's tables to the current version by running the pending SQL scripts in order, each
 * in one transaction with the version number it leads to. That number lives in the database, so it
 * decides where the next start resumes. Once the version steps are done, the indexes are created
 * where they are missing.
 */
#include "BackendSchema.h"

#include <string>

#include "SqliteDatabase.h"
#include "SqliteTransaction.h"

namespace {
// Migration i brings the store from version i to version i + 1. Append new ones; never edit old ones.
const char *const Migrations[] = {
    R"sql(
CREATE TABLE accounts (
    seq INTEGER PRIMARY KEY,
    player_id TEXT NOT NULL UNIQUE,
    device_id TEXT NOT NULL UNIQUE,
    display_name TEXT UNIQUE,
    created INTEGER NOT NULL,
    banned INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE user_data (
    account INTEGER NOT NULL REFERENCES accounts(seq),
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    public INTEGER NOT NULL DEFAULT 0,
    updated INTEGER NOT NULL,
    PRIMARY KEY (account, key)
) WITHOUT ROWID;
CREATE TABLE statistics (
    account INTEGER NOT NULL REFERENCES accounts(seq),
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (account, name)
) WITHOUT ROWID;
CREATE INDEX statistics_rank ON statistics (name, value DESC, account);
CREATE TABLE currencies (
    account INTEGER NOT NULL REFERENCES accounts(seq),
    code TEXT NOT NULL,
    balance INTEGER NOT NULL CHECK (balance >= 0),
    PRIMARY KEY (account, code)
) WITHOUT ROWID;
CREATE TABLE inventory_items (
    seq INTEGER PRIMARY KEY,
    instance_id TEXT NOT NULL UNIQUE,
    account INTEGER NOT NULL REFERENCES accounts(seq),
    item_id TEXT NOT NULL,
    granted INTEGER NOT NULL
);
CREATE INDEX inventory_owner ON inventory_items (account, seq);
CREATE TABLE item_custom_data (
    item INTEGER NOT NULL REFERENCES inventory_items(seq) ON DELETE CASCADE,
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (item, key)
) WITHOUT ROWID;
CREATE TABLE catalog_items (
    seq INTEGER PRIMARY KEY,
    item_id TEXT NOT NULL UNIQUE,
    display_name TEXT NOT NULL DEFAULT ''
);
CREATE TABLE catalog_prices (
    item INTEGER NOT NULL REFERENCES catalog_items(seq) ON DELETE CASCADE,
    currency TEXT NOT NULL,
    amount INTEGER NOT NULL CHECK (amount >= 0),
    PRIMARY KEY (item, currency)
) WITHOUT ROWID;
CREATE TABLE title_data (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE title_news (
    seq INTEGER PRIMARY KEY,
    title TEXT NOT NULL,
    body TEXT NOT NULL,
    date INTEGER NOT NULL
);
CREATE TABLE function_events (
    seq INTEGER PRIMARY KEY,
    account INTEGER NOT NULL,
    function_name TEXT NOT NULL,
    arguments TEXT NOT NULL,
    outcome TEXT NOT NULL,
    time INTEGER NOT NULL
);
)sql",
};
// Migrate indexes the array by version number, so a script added without raising CurrentVersion,
// or the reverse, must not compile.
static_assert(std::size(Migrations) == BackendSchema::CurrentVersion);

// Indexes that the reads rely on, made when missing at every start: adding one needs no version step.
const char *const Indexes = R"sql(
CREATE INDEX IF NOT EXISTS accounts_banned ON accounts (seq) WHERE banned <> 0;
CREATE INDEX IF NOT EXISTS title_news_date ON title_news (date DESC, seq DESC);
)sql";
} // namespace

void BackendSchema::Migrate(SqliteDatabase &db) {
    // A store at version 0 runs Migrations[0] and is then marked 1; one already at CurrentVersion
    // skips the loop.
    int version = db.UserVersion();
    // Refused before anything is written: there is no script that leads back from a newer version.
    if (version > CurrentVersion)
        throw SqliteError("store schema version " + std::to_string(version) + " is newer than this server (" +
                          std::to_string(CurrentVersion) + ")");
    for (; version < CurrentVersion; ++version) {
        SqliteTransaction transaction(db);
        // If the script fails, the exception leaves before Commit, so tables and number change
        // together or not at all. Steps committed earlier stay.
        db.Execute(Migrations[version]);
        db.SetUserVersion(version + 1);
        transaction.Commit();
    }
    // Runs even when no version step was due. It has to come last, because the indexes name tables
    // that the migrations create.
    SqliteTransaction transaction(db);
    db.Execute(Indexes);
    transaction.Commit();
}
