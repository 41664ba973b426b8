/*
 * Keeps one table of 32 names indexed by layer number, and finds numbers and bit masks by
 * searching it.
 */
#include "LayerMask.h"

#include <array>

#include "Log.h"

namespace {
// Indices not set here stay empty, which means the layer has no name.
std::array<std::string, 32> Defaults() {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}
std::array<std::string, 32> names = Defaults();
} // namespace

void LayerMask::SetLayerName(int layer, const std::string &name) {
    if (layer < 0 || layer >= 32) {
        Log::Error("Layer " + std::to_string(layer) + " is out of range 0..31");
        return;
    }
    names[static_cast<size_t>(layer)] = name;
}

int LayerMask::NameToLayer(const std::string &name) {
    // With duplicate names the lowest layer wins. An empty name is refused because it would match
    // the first unnamed slot.
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && names[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? names[static_cast<size_t>(layer)] : std::string();
}

int LayerMask::GetMask(std::initializer_list<std::string> list) {
    // With the default names, Water and UI give 1 << 4 | 1 << 5 = 48.
    int mask = 0;
    for (auto &n : list) {
        int layer = NameToLayer(n);
        if (layer < 0)
            Log::Error("No layer named \"" + n + "\"");
        else
            mask |= 1 << layer;
    }
    return mask;
}

void LayerMask::Reset() {
    names = Defaults();
}
