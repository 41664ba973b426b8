/*
 * The open flag steers the destructor: Commit clears it only once COMMIT has succeeded, so a
 * COMMIT that throws is still followed by a rollback.
 */
#include "SqliteTransaction.h"

#include "engine/Log.h"

SqliteTransaction::SqliteTransaction(SqliteDatabase &db) : db(db) {
    db.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (!open)
        return;
    try {
        db.Execute("ROLLBACK");
    } catch (const SqliteError &e) {
        Log::Error(std::string("Backend store: rollback failed: ") + e.what());
    }
}

void SqliteTransaction::Commit() {
    db.Execute("COMMIT");
    open = false;
}
