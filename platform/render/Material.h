#pragma once
#include <memory>
#include <string>

#include "engine/Color.h"

// A look a shape can be given: its name and its colour. Templates hold them; giving one to a shape
// colours the shape.
struct Material {
    std::string name;
    Color color = Color::white();
};

using MaterialPtr = std::shared_ptr<const Material>;

inline MaterialPtr MakeMaterial(const std::string &name, Color color) {
    return std::make_shared<const Material>(Material{name, color});
}
