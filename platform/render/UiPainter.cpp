/*
 * Paints the UI items in list order through SDL, so later items cover earlier ones. Image shapes
 * go to the shared painter as triangles, while text becomes white textures cached by font and
 * string and tinted at each draw. Text is laid out in an upright box measured from the item's
 * corners, and each piece is then turned about the box's middle. A frame counter stamps the
 * textures in use, and the end of each Draw lets old ones go.
 */
#include "UiPainter.h"

#include <algorithm>
#include <cmath>

#include "ImageGeometry.h"
#include "engine/Engine.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {
// Pictures of text not drawn for this many frames are let go.
constexpr int textureFrames = 120;
// The caret is shown for this long, then hidden for as long.
constexpr float caretBlinkSeconds = 0.5f;

// Counts UTF-8 characters, not bytes: a byte of the form 10xxxxxx continues the character before
// it. Two characters of "aéb" take three bytes. A count past the end gives the whole string, and
// zero or less gives an empty one.
std::string Prefix(const std::string &s, int characters) {
    size_t b = 0;
    for (int n = 0; b < s.size() && n < characters; ++n) {
        ++b;
        while (b < s.size() && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80)
            ++b;
    }
    return s.substr(0, b);
}
} // namespace

// The map holds raw handles, so they are released by hand. The renderer must still exist here,
// because SDL frees a renderer's textures along with it.
UiPainter::~UiPainter() {
    for (auto &[key, cached] : textures)
        SDL_DestroyTexture(cached.texture);
}

void UiPainter::Draw(const UIDrawList &list) {
    // Advanced before drawing, so textures used below carry the number that the sweep at the end
    // compares with.
    ++frame;
    // Links a text to the focused field that edits it, so a text item can tell whether it needs a
    // caret.
    std::map<const Text *, const InputField *> editing;
    for (InputField *field : FindObjectsOfType<InputField>())
        if (field->isFocused() && field->textComponent)
            editing[field->textComponent.get()] = field;
    for (const UIDrawItem &item : list.items) {
        if (item.color.a <= 0.0f)
            continue;
        // The clip stays set in the renderer until changed, so each drawn item sets or clears its
        // own.
        SetClip(item);
        if (item.image) {
            painter.Triangles(ImageGeometry::Triangles(item));
            DrawLabel(item);
        } else if (item.text) {
            auto it = editing.find(item.text);
            DrawText(item, it == editing.end() ? nullptr : it->second);
        }
    }
    // Otherwise the last item's clip would also cut whatever is drawn next.
    SDL_RenderSetClipRect(renderer, nullptr);
    // A texture last used in frame 10 survives the sweep of frame 130 and goes in frame 131.
    std::erase_if(textures, [&](auto &entry) {
        if (frame - entry.second.lastUsed <= textureFrames)
            return false;
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

void UiPainter::SetClip(const UIDrawItem &item) {
    if (!item.clipped) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    // Engine y grows upwards, so the clip's top edge is its yMax.
    Vector2 topLeft = mapping.ToSurface({item.clip.xMin(), item.clip.yMax()});
    SDL_Rect r{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
               static_cast<int>(std::ceil(item.clip.width)), static_cast<int>(std::ceil(item.clip.height))};
    // An empty clip draws nothing, while SDL would read a zero size as no clip at all.
    if (r.w <= 0 || r.h <= 0)
        r = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer, &r);
}

// The pointer leads into the map and holds until the sweep in Draw erases the entry. A failure
// returns null and caches nothing, so the next call tries again.
UiPainter::Cached *UiPainter::Texture(TTF_Font *font, const std::string &text) {
    auto key = std::make_pair(font, text);
    auto it = textures.find(key);
    if (it == textures.end()) {
        // Rendered white because the colour set in DrawPiece multiplies it; one texture then
        // serves every colour.
        SDL_Surface *surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface)
            return nullptr;
        SDL_Texture *texture = SDL_CreateTextureFromSurface(renderer, surface);
        int w = surface->w, h = surface->h;
        SDL_FreeSurface(surface);
        if (!texture)
            return nullptr;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        it = textures.emplace(key, Cached{texture, w, h, frame}).first;
    }
    it->second.lastUsed = frame;
    return &it->second;
}

void UiPainter::DrawPiece(const Box &box, TTF_Font *font, const std::string &text, Color color, float x, float y) {
    // Blank pieces matter to the layout's widths but have nothing to show.
    if (!font || text.find_first_not_of(" \t") == std::string::npos)
        return;
    Cached *cached = Texture(font, text);
    if (!cached)
        return;
    SDL_Color c = Painter::ToSdl(color);
    // The tint is stored on the shared texture, so it must be set anew before every copy.
    SDL_SetTextureColorMod(cached->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(cached->texture, c.a);
    // Placed in the unturned box (y down from its top), then turned about the box's middle.
    float dx = x + cached->width * 0.5f - box.width * 0.5f, dy = y + cached->height * 0.5f - box.height * 0.5f;
    float a = box.rotation * Mathf::Deg2Rad;
    // dy counts downwards and engine y upwards, hence the signs. With a turn of 90 degrees, a
    // piece 10 pixels right of the middle (dx 10, dy 0) lands 10 pixels above it.
    Vector2 middle(box.centre.x + dx * std::cos(a) + dy * std::sin(a),
                   box.centre.y + dx * std::sin(a) - dy * std::cos(a));
    Vector2 s = mapping.ToSurface(middle);
    SDL_FRect dst{s.x - cached->width * 0.5f, s.y - cached->height * 0.5f, float(cached->width), float(cached->height)};
    // SDL turns clockwise for positive angles, the box anticlockwise, so the angle is negated. The
    // null centre makes SDL turn the piece about its own middle, which was placed above.
    SDL_RenderCopyExF(renderer, cached->texture, nullptr, &dst, -box.rotation, nullptr, SDL_FLIP_NONE);
}

void UiPainter::DrawText(const UIDrawItem &item, const InputField *editing) {
    const Text &text = *item.text;
    const RectTransform *rt = RectTransform::Of(item.gameObject);
    Vector2 bl = item.corners[0], tl = item.corners[1], br = item.corners[3];
    // Side lengths and the middle of a diagonal describe the box whatever its turn.
    Box box{(item.corners[0] + item.corners[2]) * 0.5f, (br - bl).magnitude(), (tl - bl).magnitude(), item.rotation};
    // The height in canvas units: 30 units drawn 60 pixels tall give a scale of 2. Without a
    // RectTransform it is zero and nothing is drawn.
    float canvasHeight = rt ? rt->rect().height : 0.0f;
    if (box.width <= 0.0f || box.height <= 0.0f || canvasHeight <= 0.0f)
        return;
    // Canvas units to pixels, the canvas scale and any scaling of the element together.
    float scale = box.height / canvasHeight;
    TextBlock block = TextLayout::Label(text, scale, box.width, box.height, fonts.Measure(text.font));
    for (const TextPiece &p : block.pieces)
        DrawPiece(box, fonts.Get(text.font, p.style, p.pixelSize), p.text, p.style.color, p.x, p.y);
    if (editing)
        DrawCaret(box, block, text, *editing, scale);
}

void UiPainter::DrawCaret(const Box &box, const TextBlock &block, const Text &text, const InputField &field,
                          float scale) {
    // A full cycle lasts one second: at time 2.3 the remainder 0.3 shows the caret, at 2.7 the
    // remainder 0.7 hides it.
    if (std::fmod(Time::unscaledTime, 2.0f * caretBlinkSeconds) >= caretBlinkSeconds || block.lines.empty())
        return;
    TextRun style{"", text.drawColor(), text.fontSize, false, false};
    int px = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    const TextLine &line = block.lines.front();
    // The caret stands after the characters before it, measured from the start of the first line.
    float x = line.x + fonts.Measure(text.font).width(style, px, Prefix(field.text(), field.caretPosition()));
    // Grows with the font, 4 pixels at size 50, but never thinner than one.
    float width = std::max(1.0f, px * 0.08f);
    // The caret as a thin upright rectangle in the box's frame.
    float a = box.rotation * Mathf::Deg2Rad;
    // The same turn as in DrawPiece, for a single point given from the box's top left.
    auto at = [&](float bx, float by) {
        float dx = bx - box.width * 0.5f, dy = by - box.height * 0.5f;
        return Vector2(box.centre.x + dx * std::cos(a) + dy * std::sin(a),
                       box.centre.y + dx * std::sin(a) - dy * std::cos(a));
    };
    Vector2 p0 = at(x, line.y), p1 = at(x + width, line.y), p2 = at(x + width, line.y + line.height),
            p3 = at(x, line.y + line.height);
    Color c = text.drawColor();
    painter.Triangles({{{p0, p1, p2}, c}, {{p0, p2, p3}, c}});
}

void UiPainter::DrawLabel(const UIDrawItem &item) {
    const Sprite *sprite = item.image->sprite.get();
    if (!sprite || sprite->label.empty())
        return;
    Vector2 bl = item.corners[0], tl = item.corners[1], br = item.corners[3];
    Box box{(item.corners[0] + item.corners[2]) * 0.5f, (br - bl).magnitude(), (tl - bl).magnitude(), item.rotation};
    // Sized by the shorter side and cut to a whole number: a box of 100 by 50 gives 22.
    int px = std::max(1, static_cast<int>(std::min(box.width, box.height) * 0.45f));
    TTF_Font *font = fonts.Get(Text::defaultFontPath, px, true, false);
    if (!font)
        return;
    // Fetched here for its size, which centres the label; DrawPiece then finds the same entry.
    Cached *cached = Texture(font, sprite->label);
    if (!cached)
        return;
    // Dark on light fills, light on dark ones.
    Color fill = sprite->color;
    // Weighs the channels by how bright they look: yellow (1, 1, 0) gives 0.89 and gets dark ink,
    // red gives 0.3 and gets white. The ink takes the item's alpha, so the label fades with its
    // image.
    float luminance = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
    Color ink = luminance > 0.6f ? Color(0.1f, 0.1f, 0.1f, item.color.a) : Color(1, 1, 1, item.color.a);
    DrawPiece(box, font, sprite->label, ink, (box.width - cached->width) * 0.5f, (box.height - cached->height) * 0.5f);
}
