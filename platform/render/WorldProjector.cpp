/*
 * Gathers shapes, lines, trails and particles into one list of flat-coloured triangles as a camera
 * sees them. Each kind is brought to world space, cut or dropped at the near plane, projected, and
 * stored with a sorting order and a depth. The result carries no depth, so its order alone decides
 * what covers what, and sorting has to come after everything is added. Project makes a fresh
 * Projection for each call, so nothing is kept between frames.
 */
#include "WorldProjector.h"

#include <algorithm>

#include "ShapeMesh.h"
#include "ShapeRenderer.h"
#include "engine/Engine.h"
#include "ui/LineRenderer.h"
#include "ui/ParticleImages.h"
#include "ui/ParticleSystem.h"
#include "ui/TrailRenderer.h"

namespace {
// The light left on a face turned away from the light, as a share of its colour.
constexpr float ambient = 0.45f;

// A triangle with its sort keys; depth is an average over the piece it came from, not a value per
// corner.
struct Pending {
    ScreenTriangle triangle;
    int order;
    float depth;
};

// Lives for one Project call. It refers to the camera and copies its position, direction and size
// at the start, so the camera must not change while things are added.
class Projection {
public:
    explicit Projection(const Camera &camera)
        : camera(camera), eye(camera.transform()->position()), forward(camera.transform()->forward()),
          width(float(camera.pixelWidth())), height(float(camera.pixelHeight())) {}

    void Add(const ShapeRenderer &shape) {
        if (shape.kind == ShapeKind::Line)
            AddLine(shape);
        else
            AddSolid(shape);
    }

    std::vector<ScreenTriangle> Sorted() {
        // Order comes first, then the farther triangle: (order 0, depth 5), (-1, 2), (0, 9) come
        // out as (-1, 2), (0, 9), (0, 5). Being stable, the sort leaves ties in the order they
        // were added.
        std::stable_sort(pending.begin(), pending.end(), [](const Pending &a, const Pending &b) {
            return a.order != b.order ? a.order < b.order : a.depth > b.depth;
        });
        std::vector<ScreenTriangle> out;
        out.reserve(pending.size());
        for (auto &p : pending)
            out.push_back(p.triangle);
        return out;
    }

    // Measured along the view direction, not straight to the point, so it can be compared with the
    // near plane. It is negative behind the eye.
    float Distance(Vector3 p) const { return Vector3::Dot(p - eye, forward); }

    // Cuts a world polygon to the part in front of the near plane.
    std::vector<Vector3> ClipNear(const std::vector<Vector3> &in) const {
        std::vector<Vector3> out;
        float nearPlane = camera.nearClipPlane;
        // Walks the edges round the polygon, keeping corners in front and adding a point where an
        // edge crosses the plane. A triangle with one corner behind becomes four points, with two
        // behind three, and with three behind none.
        for (size_t i = 0; i < in.size(); ++i) {
            Vector3 a = in[i], b = in[(i + 1) % in.size()];
            float da = Distance(a) - nearPlane, db = Distance(b) - nearPlane;
            if (da >= 0.0f)
                out.push_back(a);
            // With da 2 and db -1 the cut lies two thirds of the way from a to b. The signs differ
            // here, so the divisor is never zero.
            if ((da >= 0.0f) != (db >= 0.0f))
                out.push_back(Vector3::LerpUnclamped(a, b, da / (da - db)));
        }
        return out;
    }

    // True only when the points all lie beyond the same edge. A large face that covers the screen
    // with its corners outside is therefore kept.
    bool OffScreen(const std::vector<Vector2> &p) const {
        auto all = [&](auto test) { return std::all_of(p.begin(), p.end(), test); };
        return all([](Vector2 v) { return v.x < 0.0f; }) || all([&](Vector2 v) { return v.x > width; }) ||
               all([](Vector2 v) { return v.y < 0.0f; }) || all([&](Vector2 v) { return v.y > height; });
    }

    void Emit(const std::vector<Vector3> &world, Color color, int order) {
        // Clipping must come before projecting, because in perspective a point at or behind the
        // eye has no usable screen position.
        std::vector<Vector3> clipped = ClipNear(world);
        if (clipped.size() < 3)
            return;
        std::vector<Vector2> screen;
        float depth = 0.0f;
        for (Vector3 p : clipped) {
            Vector3 s = camera.WorldToScreenPoint(p);
            screen.push_back({s.x, s.y});
            depth += s.z;
        }
        // The triangles of one cut face share this average, so they sort together.
        depth /= float(clipped.size());
        if (depth > camera.farClipPlane || OffScreen(screen))
            return;
        // A clipped triangle is convex, so a fan from its first corner fills it: four points give
        // 0-1-2 and 0-2-3.
        for (size_t i = 1; i + 1 < screen.size(); ++i)
            pending.push_back({{{screen[0], screen[i], screen[i + 1]}, color}, order, depth});
    }

    void AddSolid(const ShapeRenderer &shape) {
        const Transform *t = shape.transform();
        Vector3 middle = t->TransformPoint(shape.center);
        bool twoSided = ShapeMesh::TwoSided(shape.kind);
        for (const MeshTriangle &m : ShapeMesh::Build(shape.kind, shape.size)) {
            // The centre is added before the transform, so the object's turn and scale apply to
            // the offset too.
            Vector3 a = t->TransformPoint(m.v[0] + shape.center), b = t->TransformPoint(m.v[1] + shape.center),
                    c = t->TransformPoint(m.v[2] + shape.center);
            // A triangle without area has no direction to test or shade by, so it is skipped.
            Vector3 normal = Vector3::Cross(b - a, c - a).normalized();
            if (normal == Vector3::zero())
                continue;
            Vector3 centroid = (a + b + c) / 3.0f;
            // The shapes are convex, so outward is away from their middle whatever the winding.
            if (!twoSided && Vector3::Dot(normal, centroid - middle) < 0.0f)
                normal = -normal;
            // Orthographic rays all run along the view direction; in perspective the ray to each
            // face differs.
            Vector3 view = camera.orthographic ? forward : centroid - eye;
            // A positive product means the face looks away from the viewer. A convex solid hides
            // such faces behind its front, so they are dropped; a disc turns its normal instead,
            // to be lit on the side that is seen.
            if (Vector3::Dot(normal, view) > 0.0f) {
                if (!twoSided)
                    continue;
                normal = -normal;
            }
            Emit({a, b, c}, WorldProjector::Shade(shape.color, normal), shape.sortingOrder);
        }
    }

    void AddLine(const ShapeRenderer &shape) {
        const Transform *t = shape.transform();
        std::vector<StripPoint> strip;
        // The false flag marks the width as pixels, so the line does not thin with distance.
        for (Vector3 p : shape.points)
            strip.push_back({t->TransformPoint(p + shape.center), shape.lineWidth, false, shape.color});
        AddStrip(strip, shape.sortingOrder);
    }

    void Add(const LineRenderer &line) {
        std::vector<Vector3> points = line.positions();
        // Repeating the first point closes the loop. With two points it would just retrace the
        // same segment.
        if (line.loop && points.size() > 2)
            points.push_back(points.front());
        std::vector<StripPoint> strip;
        for (size_t i = 0; i < points.size(); ++i) {
            // Width and colour run by point index, not by length: five points give 0, 0.25, 0.5,
            // 0.75 and 1. A single point takes 0, avoiding a division by zero.
            float k = points.size() > 1 ? float(i) / float(points.size() - 1) : 0.0f;
            Vector3 p = line.useWorldSpace ? points[i] : line.transform()->TransformPoint(points[i]);
            strip.push_back({p, Mathf::Lerp(line.startWidth, line.endWidth, k), true,
                             Color::Lerp(line.startColor, line.endColor, k)});
        }
        AddStrip(strip, 0);
    }

    void Add(const TrailRenderer &trail) {
        // The trail starts at the object and fades towards its oldest point.
        std::vector<Vector3> points = trail.GetPositions();
        // Added last as the newest point, which also means the list is never empty when its size
        // less one is taken.
        points.push_back(trail.transform()->position());
        std::vector<StripPoint> strip;
        float last = float(points.size() - 1);
        for (size_t i = 0; i < points.size(); ++i) {
            // Runs from 1 at the oldest point to 0 at the object; three points give 1, 0.5 and 0.
            float k = last > 0.0f ? 1.0f - float(i) / last : 0.0f;
            strip.push_back({points[i], Mathf::Lerp(trail.startWidth, trail.endWidth, k), true,
                             Color::Lerp(trail.startColor, trail.endColor, k)});
        }
        AddStrip(strip, 0);
    }

    void Add(const ParticleSystem &system) {
        for (const Particle &p : system.particles()) {
            // A particle is dropped whole by its centre rather than cut at the near plane.
            if (Distance(p.position) < camera.nearClipPlane)
                continue;
            Vector3 s = camera.WorldToScreenPoint(p.position);
            // At least half a pixel each way, so distant particles do not vanish.
            float half = std::max(0.5f, PixelsAcross(p.size, s.z) * 0.5f);
            Vector2 c(s.x, s.y);
            // The corners of an upright square on the screen, anticlockwise from the bottom left;
            // a-b-d and a-d-e fill it.
            Vector2 a = c + Vector2(-half, -half), b = c + Vector2(half, -half), d = c + Vector2(half, half),
                    e = c + Vector2(-half, half);
            if (s.z > camera.farClipPlane || OffScreen({a, b, d, e}))
                continue;
            pending.push_back({{{a, b, d}, p.color}, 0, s.z});
            pending.push_back({{{a, d, e}, p.color}, 0, s.z});
        }
    }

private:
    struct StripPoint {
        Vector3 position;
        float width;       // pixels, or world units when inWorldUnits
        bool inWorldUnits; // thinner with distance, as a solid would be
        Color color;
    };

    // How many pixels a length across the view covers at this distance.
    float PixelsAcross(float length, float distance) const {
        // Half the view's height in world units at this distance. With a 90 degree field of view,
        // distance 10 gives 10, so a length of 1 on a screen 600 pixels high covers 30. The near
        // plane as a minimum keeps the distance from shrinking to zero.
        float halfHeight = camera.orthographic ? camera.orthographicSize
                                               : std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad) *
                                                     std::max(distance, camera.nearClipPlane);
        return halfHeight > 0.0f ? length * height / (2.0f * halfHeight) : 0.0f;
    }

    // Each segment becomes a quad of its own with its own depth, so a long line can pass behind
    // one object and in front of another. Fewer than two points draw nothing.
    void AddStrip(const std::vector<StripPoint> &strip, int order) {
        float nearPlane = camera.nearClipPlane;
        for (size_t i = 0; i + 1 < strip.size(); ++i) {
            Vector3 a = strip[i].position, b = strip[i + 1].position;
            float da = Distance(a) - nearPlane, db = Distance(b) - nearPlane;
            if (da < 0.0f && db < 0.0f)
                continue;
            // Moves whichever end lies before the near plane to the crossing point. The fraction
            // counts from a in both cases, so the formula is the same.
            if (da < 0.0f)
                a = Vector3::LerpUnclamped(a, b, da / (da - db));
            else if (db < 0.0f)
                b = Vector3::LerpUnclamped(a, b, da / (da - db));
            Vector3 sa = camera.WorldToScreenPoint(a), sb = camera.WorldToScreenPoint(b);
            // A segment seen end-on has no direction on the screen, and so no side to widen
            // towards.
            Vector2 along = Vector2(sb.x - sa.x, sb.y - sa.y).normalized();
            if (along == Vector2::zero())
                continue;
            auto halfWidth = [&](const StripPoint &p, float depth) {
                return std::max(0.5f, (p.inWorldUnits ? PixelsAcross(p.width, depth) : p.width) * 0.5f);
            };
            Vector2 normal(-along.y, along.x);
            // Each end is widened by its own width at its own depth, so the quad tapers.
            Vector2 sideA = normal * halfWidth(strip[i], sa.z), sideB = normal * halfWidth(strip[i + 1], sb.z);
            Vector2 pa(sa.x, sa.y), pb(sb.x, sb.y);
            float depth = (sa.z + sb.z) * 0.5f;
            if (depth > camera.farClipPlane || OffScreen({pa + sideA, pa - sideA, pb + sideB, pb - sideB}))
                continue;
            // A triangle holds one colour, so a gradient appears in steps, one for each segment.
            Color c = Color::Lerp(strip[i].color, strip[i + 1].color, 0.5f);
            pending.push_back({{{pa + sideA, pa - sideA, pb - sideB}, c}, order, depth});
            pending.push_back({{{pa + sideA, pb - sideB, pb + sideB}, c}, order, depth});
        }
    }

    const Camera &camera;
    Vector3 eye, forward;
    float width, height;
    std::vector<Pending> pending;
};
} // namespace

Vector3 WorldProjector::LightDirection() {
    // Towards the light: high, a little behind the viewer's right shoulder in the battle view.
    return Vector3(0.35f, 1.0f, -0.45f).normalized();
}

Color WorldProjector::Shade(Color base, Vector3 normal) {
    // The normal may have any length, as it is normalized here. Facing the light gives 1, facing
    // away 0.45, and a dot product of 0.5 gives 0.725. Alpha is left alone.
    float lit = ambient + (1.0f - ambient) * std::max(0.0f, Vector3::Dot(normal.normalized(), LightDirection()));
    return {base.r * lit, base.g * lit, base.b * lit, base.a};
}

// At equal order and depth, what is added later is drawn on top: particles over trails, trails
// over lines, lines over shapes.
std::vector<ScreenTriangle> WorldProjector::Project(const Camera &camera) {
    Projection projection(camera);
    for (ShapeRenderer *shape : FindObjectsOfType<ShapeRenderer>())
        if (shape->visible)
            projection.Add(*shape);
    for (LineRenderer *line : FindObjectsOfType<LineRenderer>())
        projection.Add(*line);
    for (TrailRenderer *trail : FindObjectsOfType<TrailRenderer>())
        projection.Add(*trail);
    // Particles the UI draws live in a canvas's space, not the camera's.
    for (ParticleSystem *particles : FindObjectsOfType<ParticleSystem>())
        if (!particles->GetComponent<ParticleImages>())
            projection.Add(*particles);
    return projection.Sorted();
}
