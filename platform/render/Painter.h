#pragma once
#include <vector>

#include <SDL.h>

#include "WindowMapping.h"
#include "WorldProjector.h"
#include "engine/Color.h"

// Draws onto the window's renderer in engine pixels (origin bottom left). Only the window uses it.
class Painter {
public:
    Painter(SDL_Renderer *renderer, const WindowMapping &mapping) : renderer(renderer), mapping(mapping) {}

    void Clear(Color color);
    void Triangles(const std::vector<ScreenTriangle> &triangles);

    static SDL_Color ToSdl(Color c);

private:
    SDL_Renderer *renderer;
    const WindowMapping &mapping;
    std::vector<SDL_Vertex> vertices;
};
