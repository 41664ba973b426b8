#pragma once

// Surface of a collider. Two touching surfaces use the average of their values.
struct PhysicMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f; // 0: no bounce, 1: keeps all its speed
};
