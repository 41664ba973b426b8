#include "SqliteReadTransaction.h"

#include "engine/Log.h"

SqliteReadTransaction::SqliteReadTransaction(SqliteDatabase &db) : db(db) {
    db.Execute("BEGIN DEFERRED");
}

SqliteReadTransaction::~SqliteReadTransaction() {
    try {
        // Nothing was written, so ending it either way only lets the snapshot go.
        db.Execute("COMMIT");
    } catch (const SqliteError &e) {
        Log::Error(std::string("Backend store: ending a read failed: ") + e.what());
    }
}
