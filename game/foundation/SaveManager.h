#pragma once
#include "game/foundation/GlobalsVar.h"

// Holds the one local flags record and keeps it under the local setting "DATA_TUTORIAL".
class SaveManager {
public:
    static inline GlobalsVar globals;

    // The application-start hook: registered once with the engine, it loads the record after the
    // first scene's objects exist and before any of them starts.
    static void RegisterStartupHook();
    static void Init();
    static void Load();
    static void Save();
};
