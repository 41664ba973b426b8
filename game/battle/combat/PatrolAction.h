#pragma once
#include "ActionAI.h"
#include "engine/Vector3.h"

// Flicks the pen toward a point near a random waypoint along the first free direction and drives to the
// landing point in the action phase.
class PatrolAction : public ActionAI {
public:
    static constexpr float SweepRadius = 1.7f;
    static constexpr float PointSpread = 4.0f;

    void Act(StateController &controller) override;
    // A waypoint moved by up to PointSpread on each ground axis, at height 0. Without waypoints the bot
    // wanders around where it stands.
    static Vector3 PatrolPoint(const StateController &controller);
};
