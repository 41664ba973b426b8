#pragma once
#include <string>

class BackendStore;

// Fills an empty store from the seed files of a directory:
//   titleData.json  {"key": value, ...}  a text value is stored as it is, any other value as its JSON
//                                         text with the members in the order written;
//   catalog.json    [{"itemId", "displayName", "prices": {"PA": 0, ...}}, ...] in catalog order;
//   news.json       [{"title", "body", "date"}, ...] (optional; a body that is no text is stored as JSON).
// A store that already holds title data or a catalog is left alone. A missing or bad file is logged and
// nothing is written, so the next start tries again.
class BackendSeed {
public:
    static bool LoadIfEmpty(BackendStore &store, const std::string &directory);
};
