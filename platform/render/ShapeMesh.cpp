/*
 * Builds the triangles of a shape around the origin, with size as its full extents. Boxes are made
 * of flat grids, while spheres, capsules and cylinder sides are stacks of rings that Revolve joins
 * from bottom to top. Box faces and cylinder sides are also cut into pieces by length, so long
 * ones do not end up as a few huge triangles.
 */
#include "ShapeMesh.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int roundSegments = 16;
constexpr int capRings = 4;
constexpr int sphereRings = 10;
constexpr float pieceLength = 2.0f;
constexpr int maxPieces = 12;

int Pieces(float length) {
    // A length of 5 gives 3 pieces and 30 is held at 12. The minimum of 1 keeps the callers'
    // divisions valid for a zero length.
    return std::clamp(static_cast<int>(std::ceil(std::fabs(length) / pieceLength)), 1, maxPieces);
}

// The corners must go round the edge in order, since the split runs from a to c.
void Quad(std::vector<MeshTriangle> &out, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    out.push_back({{a, b, c}});
    out.push_back({{a, c, d}});
}

// A face from corner o spanned by u and v, cut into a grid.
void Face(std::vector<MeshTriangle> &out, Vector3 o, Vector3 u, Vector3 v) {
    int nu = Pieces(u.magnitude()), nv = Pieces(v.magnitude());
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            Vector3 p = o + u * (float(i) / nu) + v * (float(j) / nv);
            Vector3 du = u / float(nu), dv = v / float(nv);
            Quad(out, p, p + du, p + du + dv, p + dv);
        }
}

// Opposite faces share the same u and v, so their triangles wind alike and winding does not tell
// outside from inside.
void Box(std::vector<MeshTriangle> &out, Vector3 s) {
    Vector3 h = s * 0.5f;
    Vector3 ux(s.x, 0, 0), uy(0, s.y, 0), uz(0, 0, s.z);
    Face(out, {-h.x, -h.y, -h.z}, ux, uy); // back
    Face(out, {-h.x, -h.y, h.z}, ux, uy);  // front
    Face(out, {-h.x, -h.y, -h.z}, uz, uy); // left
    Face(out, {h.x, -h.y, -h.z}, uz, uy);  // right
    Face(out, {-h.x, -h.y, -h.z}, ux, uz); // bottom
    Face(out, {-h.x, h.y, -h.z}, ux, uz);  // top
}

Vector3 Ring(float radiusX, float radiusZ, float y, int segment) {
    // Segment 16 comes back to the angle of segment 0, so callers can pass s + 1 without wrapping.
    float a = 2.0f * Mathf::PI * float(segment) / roundSegments;
    return {std::cos(a) * radiusX, y, std::sin(a) * radiusZ};
}

// Latitude rings from bottom (-90 degrees) to top (+90), each with its radii and height.
struct Latitude {
    float radiusX, radiusZ, y;
};

void Revolve(std::vector<MeshTriangle> &out, const std::vector<Latitude> &rings) {
    // Rings must be ordered by height; each pair of neighbours becomes one band.
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        const Latitude &lo = rings[r], &hi = rings[r + 1];
        for (int s = 0; s < roundSegments; ++s) {
            Vector3 a = Ring(lo.radiusX, lo.radiusZ, lo.y, s), b = Ring(lo.radiusX, lo.radiusZ, lo.y, s + 1);
            Vector3 c = Ring(hi.radiusX, hi.radiusZ, hi.y, s + 1), d = Ring(hi.radiusX, hi.radiusZ, hi.y, s);
            // Rings of radius zero (the poles) make one triangle, not two.
            if (lo.radiusX == 0.0f && lo.radiusZ == 0.0f)
                out.push_back({{a, c, d}});
            else if (hi.radiusX == 0.0f && hi.radiusZ == 0.0f)
                out.push_back({{a, b, c}});
            else
                Quad(out, a, b, c, d);
        }
    }
}

void Disc(std::vector<MeshTriangle> &out, float radiusX, float radiusZ, float y) {
    for (int s = 0; s < roundSegments; ++s)
        out.push_back({{Vector3(0, y, 0), Ring(radiusX, radiusZ, y, s), Ring(radiusX, radiusZ, y, s + 1)}});
}

void Sphere(std::vector<MeshTriangle> &out, Vector3 s) {
    std::vector<Latitude> rings;
    for (int i = 0; i <= sphereRings; ++i) {
        float lat = Mathf::PI * (float(i) / sphereRings - 0.5f);
        // The cosine at a pole is not exactly zero in floating point, and Revolve compares with
        // exact zero, so the poles are set by hand.
        float c = i == 0 || i == sphereRings ? 0.0f : std::cos(lat);
        rings.push_back({c * s.x * 0.5f, c * s.z * 0.5f, std::sin(lat) * s.y * 0.5f});
    }
    Revolve(out, rings);
}

void Cylinder(std::vector<MeshTriangle> &out, Vector3 s) {
    float rx = s.x * 0.5f, rz = s.z * 0.5f, h = s.y * 0.5f;
    // Only the height is cut: a cylinder 5 high gets 3 bands, so 4 rings.
    int pieces = Pieces(s.y);
    std::vector<Latitude> rings;
    for (int i = 0; i <= pieces; ++i)
        rings.push_back({rx, rz, -h + s.y * float(i) / pieces});
    Revolve(out, rings);
    Disc(out, rx, rz, -h);
    Disc(out, rx, rz, h);
}

void Capsule(std::vector<MeshTriangle> &out, Vector3 s) {
    float rx = s.x * 0.5f, rz = s.z * 0.5f;
    float radius = std::max(rx, rz);
    // Half the length of the middle part. Size (1, 3, 1) has radius 0.5 and straight 1, so the
    // caps reach from 1 to 1.5. A height below twice the radius leaves just the two caps, together
    // 2 * radius tall.
    float straight = std::max(0.0f, s.y * 0.5f - radius);
    std::vector<Latitude> rings;
    for (int i = 0; i <= capRings; ++i) {
        float lat = Mathf::PI * 0.5f * (float(i) / capRings - 1.0f);
        float c = i == 0 ? 0.0f : std::cos(lat);
        rings.push_back({c * rx, c * rz, -straight + std::sin(lat) * radius});
    }
    // The lower cap ended on a full-width ring at -straight and this one starts with one at
    // +straight; the band between them is the straight side.
    for (int i = 0; i <= capRings; ++i) {
        float lat = Mathf::PI * 0.5f * float(i) / capRings;
        float c = i == capRings ? 0.0f : std::cos(lat);
        rings.push_back({c * rx, c * rz, straight + std::sin(lat) * radius});
    }
    Revolve(out, rings);
}
} // namespace

std::vector<MeshTriangle> ShapeMesh::Build(ShapeKind kind, Vector3 size) {
    std::vector<MeshTriangle> out;
    switch (kind) {
    case ShapeKind::Box:
        Box(out, size);
        break;
    case ShapeKind::Sphere:
        Sphere(out, size);
        break;
    case ShapeKind::Cylinder:
        Cylinder(out, size);
        break;
    case ShapeKind::Capsule:
        Capsule(out, size);
        break;
    case ShapeKind::Disc:
        // Flat at height zero, so size.y plays no part.
        Disc(out, size.x * 0.5f, size.z * 0.5f, 0.0f);
        break;
    // A line has no volume to build from a size, so the list stays empty.
    case ShapeKind::Line:
        break;
    }
    return out;
}
