#pragma once
#include <initializer_list>
#include <string>

// Names for the 32 object layers. The game sets its names in one place at start.
class LayerMask {
public:
    static void SetLayerName(int layer, const std::string &name);
    // -1 when no layer has the name.
    static int NameToLayer(const std::string &name);
    static std::string LayerToName(int layer);
    // The bit mask of the named layers; unknown names are logged and left out.
    static int GetMask(std::initializer_list<std::string> names);
    static void Reset();
};
