// Opens the desktop window on a small battle-like scene, runs a few frames and saves a screenshot.
// Usage: render_smoke_window SCREENSHOT.bmp
#include <cstdio>

#include "engine/Engine.h"
#include "render/DesktopWindow.h"
#include "render/ShapeRenderer.h"

namespace {
ShapeRenderer *Shape(const char *name, ShapeKind kind, Vector3 position, Vector3 size, Color color) {
    GameObject *go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto *shape = go->AddComponent<ShapeRenderer>();
    shape->kind = kind;
    shape->size = size;
    shape->color = color;
    return shape;
}

void BuildScene() {
    GameObject *cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = {0.1f, 0.1f, 0.2f, 1.0f};
    cam->transform()->SetPosition({0, 14, -12});
    cam->transform()->LookAt(Vector3::zero());

    Shape("Ground", ShapeKind::Box, {0, -0.5f, 0}, {16, 1, 28}, {0.3f, 0.6f, 0.3f, 1})->sortingOrder = -1;
    // The tank in the middle of the view: the test looks for its red there.
    Shape("Tank", ShapeKind::Box, {0, 1, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
    Shape("Obstacle", ShapeKind::Box, {-4, 1, 5}, {3, 2, 1}, {0.5f, 0.5f, 0.5f, 1});
    ShapeRenderer *lying = Shape("Pen lying", ShapeKind::Cylinder, {4, 0.3f, -2}, {0.6f, 4, 0.6f}, {0.2f, 0.3f, 1, 1});
    lying->transform()->SetEulerAngles({0, 30, 90});
    Shape("Pen standing", ShapeKind::Capsule, {-4, 1.5f, -3}, {0.6f, 3, 0.6f}, {1, 0.9f, 0.1f, 1});
    Shape("Projectile", ShapeKind::Sphere, {3, 2, 4}, {1, 1, 1}, {1, 0.5f, 0, 1});
    Shape("Explosion", ShapeKind::Disc, {-2, 0.05f, 8}, {3, 1, 3}, {1, 0.8f, 0.3f, 0.7f});
    ShapeRenderer *aim = Shape("Aim", ShapeKind::Line, {0, 0.1f, 0}, Vector3::one(), Color::white());
    aim->points = {{0, 0, 1}, {2, 0, 6}, {3, 0, 10}};
}
} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCREENSHOT.bmp\n", argv[0]);
        return 2;
    }
    Engine::Reset(1);
    SceneManager::RegisterScene("smoke", BuildScene);
    DesktopWindow window;
    if (!window.Open(540, 960, "Tanks smoke test"))
        return 1;
    Engine::Boot("smoke");
    for (int i = 0; i < 10; ++i)
        if (!window.RunFrame(Engine::frameLength))
            return 1;
    bool saved = window.SaveScreenshot(argv[1]);
    window.Close();
    Engine::Reset();
    return saved ? 0 : 1;
}
