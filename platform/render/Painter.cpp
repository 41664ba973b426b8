/*
 * Converts engine colours and bottom-left pixel triangles into SDL calls, sending each list of
 * triangles as one batch.
 */
#include "Painter.h"

#include <algorithm>

#include "engine/Log.h"

SDL_Color Painter::ToSdl(Color c) {
    // Adding 0.5 rounds to the nearest step, so 0.5 becomes 128; the clamp keeps the cast within a
    // byte.
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void Painter::Clear(Color color) {
    SDL_Color c = ToSdl(color);
    // The background is written opaque, whatever alpha was passed.
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer);
}

void Painter::Triangles(const std::vector<ScreenTriangle> &triangles) {
    vertices.clear();
    vertices.reserve(triangles.size() * 3);
    for (const ScreenTriangle &t : triangles) {
        SDL_Color c = ToSdl(t.color);
        for (Vector2 p : t.points) {
            Vector2 s = mapping.ToSurface(p);
            vertices.push_back({{s.x, s.y}, c, {0.0f, 0.0f}});
        }
    }
    if (vertices.empty())
        return;
    // Untextured geometry uses the renderer's draw blend mode, so translucent colours depend on
    // this.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0) != 0)
        Log::Error(std::string("Drawing the world failed: ") + SDL_GetError());
}
