/*
 * Remembers each missing thing by its exact text, so a caller must pass the same wording every
 * time for repeats to stay silent.
 */
#include "ReportOnce.h"

#include <algorithm>

#include "engine/Engine.h"

bool ReportOnce::Missing(const Component *who, const std::string &what) {
    if (Told(what))
        return false;
    told.push_back(what);
    std::string name = who && who->gameObject() ? who->gameObject()->name : std::string("a battle object");
    Log::Warning(name + " has no " + what + "; it goes on without it");
    return true;
}

bool ReportOnce::Told(const std::string &what) const {
    return std::find(told.begin(), told.end(), what) != told.end();
}
