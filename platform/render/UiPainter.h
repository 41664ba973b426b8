#pragma once
#include <map>
#include <string>
#include <utility>

#include <SDL.h>

#include "FontCache.h"
#include "Painter.h"
#include "ui/UIDrawList.h"

class InputField;

// Draws the UI draw list over the world: images as their sprites' shapes, labels with the TTF font in
// their rich-text runs, sprite labels, and the caret of the input field being edited. Only the window uses it.
class UiPainter {
public:
    UiPainter(SDL_Renderer *renderer, Painter &painter, const WindowMapping &mapping)
        : renderer(renderer), painter(painter), mapping(mapping) {}
    ~UiPainter();
    UiPainter(const UiPainter &) = delete;
    UiPainter &operator=(const UiPainter &) = delete;

    void Draw(const UIDrawList &list);

private:
    struct Box {
        Vector2 centre; // engine pixels
        float width, height, rotation;
    };
    struct Cached {
        SDL_Texture *texture;
        int width, height, lastUsed;
    };
    void SetClip(const UIDrawItem &item);
    void DrawText(const UIDrawItem &item, const InputField *editing);
    void DrawLabel(const UIDrawItem &item);
    // A run of text with its top left at (x, y) pixels from the box's top left.
    void DrawPiece(const Box &box, TTF_Font *font, const std::string &text, Color color, float x, float y);
    void DrawCaret(const Box &box, const TextBlock &block, const Text &text, const InputField &field, float scale);
    Cached *Texture(TTF_Font *font, const std::string &text);

    SDL_Renderer *renderer;
    Painter &painter;
    const WindowMapping &mapping;
    FontCache fonts;
    std::map<std::pair<TTF_Font *, std::string>, Cached> textures;
    int frame = 0;
};
