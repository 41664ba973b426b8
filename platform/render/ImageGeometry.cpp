/*
 * Turns one UI image into coloured screen triangles. The shape is built and cut to its fill amount
 * in the unit square, y up, and only then placed on the item's corners, so the cutting code never
 * deals with rotation. Triangles drives this: Outline gives a convex polygon, Filled cuts it into
 * convex pieces, and each piece is split into a fan.
 */
#include "ImageGeometry.h"

#include <algorithm>
#include <cmath>

#include "ui/Image.h"

namespace {
constexpr int circleSegments = 40;
constexpr int cornerSegments = 6;
constexpr int radialSteps = 96;

// Adds a quarter ellipse counter-clockwise, both ends included, so seven points for six segments.
// The two radii differ when the picture is not square, which keeps the corner round in pixels.
void Arc(std::vector<Vector2> &out, Vector2 centre, float ru, float rv, float fromDegrees) {
    for (int i = 0; i <= cornerSegments; ++i) {
        float a = (fromDegrees + 90.0f * float(i) / cornerSegments) * Mathf::Deg2Rad;
        out.push_back({centre.x + std::cos(a) * ru, centre.y + std::sin(a) * rv});
    }
}

// The part of a convex polygon on the side of a line where keep() holds, the line given by where along each
// edge it is crossed (t in 0..1 from a to b).
template <class Keep> std::vector<Vector2> ClipConvex(const std::vector<Vector2> &in, Keep keep) {
    std::vector<Vector2> out;
    for (size_t i = 0; i < in.size(); ++i) {
        Vector2 a = in[i], b = in[(i + 1) % in.size()];
        // keep() returns a signed distance rather than a yes or no: zero or more is inside, and
        // the size is needed to find the crossing.
        float da = keep(a), db = keep(b);
        if (da >= 0.0f)
            out.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) {
            // With da 0.2 and db -0.3 the edge is cut at t = 0.4. The signs differ here, so the
            // divisor cannot be zero.
            float t = da / (da - db);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

// Where a ray from the middle of the unit square leaves the convex outline.
Vector2 Boundary(const std::vector<Vector2> &outline, Vector2 dir) {
    Vector2 o(0.5f, 0.5f);
    float best = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        Vector2 a = outline[i] - o, b = outline[(i + 1) % outline.size()] - o;
        Vector2 e = b - a;
        // Solves dir * t = a + e * s with cross products; a divisor near zero means the edge runs
        // parallel to the ray.
        float denom = dir.x * e.y - dir.y * e.x;
        if (std::fabs(denom) < 1e-9f)
            continue;
        float t = (a.x * e.y - a.y * e.x) / denom;     // along the ray
        float s = (a.x * dir.y - a.y * dir.x) / denom; // along the edge
        // The slack on s keeps a ray through a corner from slipping between the two edges that
        // meet there. If no edge is hit, best stays 0 and the middle is returned.
        if (t > 0.0f && s >= -1e-4f && s <= 1.0f + 1e-4f)
            best = std::max(best, t);
    }
    return o + dir * best;
}

std::vector<std::vector<Vector2>> Filled(const Image &image, const std::vector<Vector2> &outline) {
    float fill = image.fillAmount();
    if (fill <= 0.0f)
        return {};
    // The zero test above comes first, so an amount of zero draws nothing whatever the type.
    if (image.type != ImageType::Filled || fill >= 1.0f)
        return {outline};
    bool fromEnd = image.fillOrigin == 1;
    switch (image.fillMethod) {
    case FillMethod::Horizontal:
        // A fill of 0.3 keeps x up to 0.3, or from 0.7 onwards when it starts at the far end.
        return {ClipConvex(outline, [&](Vector2 p) { return fromEnd ? p.x - (1.0f - fill) : fill - p.x; })};
    case FillMethod::Vertical:
        return {ClipConvex(outline, [&](Vector2 p) { return fromEnd ? p.y - (1.0f - fill) : fill - p.y; })};
    case FillMethod::Radial360:
        break;
    }
    // Radial: a fan from the middle, starting at the top (then right, bottom, left for the other origins).
    float start = 90.0f - 90.0f * float(std::clamp(image.fillOrigin, 0, 3));
    // Angles grow counter-clockwise with y up, so clockwise is negative: a quarter fill from the
    // top runs from 90 down to 0 degrees, in 24 steps.
    float sweep = 360.0f * fill * (image.fillClockwise ? -1.0f : 1.0f);
    int steps = std::max(2, static_cast<int>(std::ceil(radialSteps * fill)));
    std::vector<std::vector<Vector2>> fan;
    Vector2 prev;
    for (int i = 0; i <= steps; ++i) {
        float a = (start + sweep * float(i) / float(steps)) * Mathf::Deg2Rad;
        Vector2 p = Boundary(outline, {std::cos(a), std::sin(a)});
        // The first point only sets prev; each later one closes a triangle with it.
        if (i > 0)
            fan.push_back({Vector2(0.5f, 0.5f), prev, p});
        prev = p;
    }
    return fan;
}
} // namespace

std::vector<Vector2> ImageGeometry::Outline(const Sprite *sprite, float widthPixels, float heightPixels) {
    // Without a sprite the shape is a rectangle, so the rounded case below can use sprite
    // unchecked.
    SpriteShape shape = sprite ? sprite->shape : SpriteShape::Rectangle;
    std::vector<Vector2> out;
    switch (shape) {
    case SpriteShape::Rectangle:
        return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    case SpriteShape::Triangle:
        return {{0, 0}, {1, 0}, {0.5f, 1}};
    case SpriteShape::Diamond:
        return {{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}};
    case SpriteShape::Circle:
        for (int i = 0; i < circleSegments; ++i) {
            float a = 2.0f * Mathf::PI * float(i) / circleSegments;
            out.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        return out;
    case SpriteShape::RoundedRectangle: {
        // The radius is the sprite's, grown with the picture's height on screen.
        float w = std::max(widthPixels, 1.0f), h = std::max(heightPixels, 1.0f);
        // A radius of 10 on a sprite 40 high, drawn 200 by 80, becomes 20 pixels, so ru is 0.1 and
        // rv 0.25.
        float r = sprite->cornerRadius * (sprite->height > 0.0f ? h / sprite->height : 1.0f);
        // Half the shorter side is the limit, or neighbouring arcs would overlap and the outline
        // would stop being convex.
        r = std::clamp(r, 0.0f, std::min(w, h) * 0.5f);
        float ru = r / w, rv = r / h;
        // From bottom right counter-clockwise; the straight sides are simply the gaps between one
        // arc's end and the next one's start.
        Arc(out, {1 - ru, rv}, ru, rv, 270);
        Arc(out, {1 - ru, 1 - rv}, ru, rv, 0);
        Arc(out, {ru, 1 - rv}, ru, rv, 90);
        Arc(out, {ru, rv}, ru, rv, 180);
        return out;
    }
    }
    return out;
}

std::vector<ScreenTriangle> ImageGeometry::Triangles(const UIDrawItem &item) {
    const Image *image = item.image;
    if (!image)
        return {};
    const Sprite *sprite = image->sprite.get();
    Vector2 bl = item.corners[0], tl = item.corners[1], br = item.corners[3];
    Vector2 across = br - bl, up = tl - bl;
    float w = across.magnitude(), h = up.magnitude();
    // An element without area stops here, which also keeps the aspect division below from dividing
    // by zero.
    if (w <= 0.0f || h <= 0.0f)
        return {};
    // The part of the rectangle the picture takes: all of it, or the middle at the sprite's aspect.
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (sprite && image->preserveAspect && sprite->width > 0.0f && sprite->height > 0.0f) {
        float spriteAspect = sprite->width / sprite->height, rectAspect = w / h;
        if (rectAspect > spriteAspect) {
            // A square sprite in a 200 by 100 rectangle gives k = 0.5, so it takes u from 0.25 to
            // 0.75.
            float k = spriteAspect / rectAspect;
            u0 = 0.5f - k * 0.5f;
            u1 = 0.5f + k * 0.5f;
        } else {
            float k = rectAspect / spriteAspect;
            v0 = 0.5f - k * 0.5f;
            v1 = 0.5f + k * 0.5f;
        }
    }
    auto place = [&](Vector2 uv) { return bl + across * (u0 + uv.x * (u1 - u0)) + up * (v0 + uv.y * (v1 - v0)); };
    Color c = item.color;
    if (sprite)
        c = {c.r * sprite->color.r, c.g * sprite->color.g, c.b * sprite->color.b, c.a * sprite->color.a};
    std::vector<ScreenTriangle> out;
    // Outline gets the size after the aspect fit, so corner radii match what is drawn. A polygon
    // cut down to fewer than three points yields no triangles.
    for (const auto &polygon : Filled(*image, Outline(sprite, w * (u1 - u0), h * (v1 - v0))))
        for (size_t i = 1; i + 1 < polygon.size(); ++i)
            out.push_back({{place(polygon[0]), place(polygon[i]), place(polygon[i + 1])}, c});
    return out;
}
