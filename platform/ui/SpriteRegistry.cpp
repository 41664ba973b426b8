/*
 * Sprites live in one process-wide map by name, beside a set of the unknown names already logged.
 */
#include "ui/SpriteRegistry.h"

#include <map>
#include <set>

#include "engine/Log.h"

namespace {
std::map<std::string, SpritePtr> sprites;
std::set<std::string> reported;
} // namespace

SpritePtr SpriteRegistry::Register(const Sprite &sprite) {
    auto ptr = std::make_shared<const Sprite>(sprite);
    // Registering a name again replaces the entry; a pointer handed out before still shows the
    // earlier picture, as nothing is changed in place.
    sprites[sprite.name] = ptr;
    return ptr;
}

bool SpriteRegistry::Has(const std::string &name) {
    return sprites.count(name) > 0;
}

SpritePtr SpriteRegistry::Get(const std::string &name) {
    if (auto it = sprites.find(name); it != sprites.end())
        return it->second;
    // insert reports true only for a name not yet in the set, so a lookup repeated every frame
    // logs once, until Clear empties the set.
    if (reported.insert(name).second)
        Log::Error("Sprite \"" + name + "\" is not registered; a placeholder is shown");
    return Placeholder();
}

SpritePtr SpriteRegistry::Placeholder() {
    static const SpritePtr placeholder = std::make_shared<const Sprite>(
        Sprite{"missing", SpriteShape::Rectangle, Color(1.0f, 0.0f, 1.0f, 1.0f), 64.0f, 64.0f, 0.0f, "?"});
    return placeholder;
}

void SpriteRegistry::Clear() {
    sprites.clear();
    reported.clear();
}
