/*
 * Reads battle maps from JSON files and turns one into a live scene. LoadAll finds the files and
 * hands each text to Parse, which returns a complete, checked map or nothing. Build then creates
 * the objects from that data: solid boxes, spawn and path markers, the camera rig with its intro
 * flights, and the controller that runs the battle. Parse touches no scene objects, so maps can be
 * loaded and compared before any of them is built.
 */
#include "BattleMap.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "GameManager.h"
#include "RoundTimer.h"
#include "SmoothFollow.h"
#include "SpawnPoint.h"
#include "audio/AudioSource.h"
#include "engine/CameraShaker.h"
#include "engine/Engine.h"
#include "game/battle/combat/AirplaneSpawnPoint.h"
#include "game/battle/combat/BotWaypoint.h"
#include "game/battle/combat/CombatLayers.h"
#include "game/battle/combat/DropObjectManager.h"
#include "game/battle/combat/DropPoint.h"
#include "game/battle/combat/EffectTemplates.h"
#include "game/battle/combat/PencilManager.h"
#include "game/foundation/SoundManager.h"
#include "physics/BoxCollider.h"
#include "render/ShapeRenderer.h"
#include "ui/Animator.h"

using nlohmann::json;

namespace {
// Throws on anything but three numbers; Parse catches this and rejects the whole map.
Vector3 Vec(const json &value) {
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
        !value[2].is_number())
        throw std::invalid_argument("a point is [x, y, z]");
    return Vector3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
}

// A value that is not a list gives no points, but a malformed point inside a list throws.
std::vector<Vector3> Points(const json &list) {
    std::vector<Vector3> out;
    if (list.is_array())
        for (const json &p : list)
            out.push_back(Vec(p));
    return out;
}

// A box lacking its position or size throws, as a malformed point does.
std::vector<BattleMap::Box> Boxes(const json &list) {
    std::vector<BattleMap::Box> out;
    if (list.is_array())
        for (const json &b : list)
            out.push_back({Vec(b.at("position")), Vec(b.at("size"))});
    return out;
}

const Color GroundColor{0.80f, 0.76f, 0.62f, 1};
const Color ObstacleColor{0.55f, 0.45f, 0.35f, 1};
const Color BorderColor{0.30f, 0.32f, 0.38f, 1};

// A solid box: seen in the window and blocking in the physics world.
void MakeBox(const std::string &name, const BattleMap::Box &box, int layer, Color color, int sortingOrder = 0,
             const std::string &tag = "Untagged") {
    GameObject *go = GameObject::Create(name);
    go->transform()->SetPosition(box.position);
    // The size is carried by the transform's scale; the collider and the shape are given no size
    // of their own.
    go->transform()->SetLocalScale(box.size);
    go->layer = layer;
    go->tag = tag;
    go->AddComponent<BoxCollider>();
    ShapeRenderer *shape = go->AddComponent<ShapeRenderer>();
    shape->color = color;
    shape->sortingOrder = sortingOrder;
}

// One flight of the intro: the rig circles the map's middle, looking at it, from a start angle through
// `turns` full turns while its distance and height change, and ends at the overview of the blue side.
AnimationClip IntroFlight(const std::string &name, float length, float startAngle, float turns, float fromRadius,
                          float toRadius, float fromHeight, float toHeight, const BattleMap &map) {
    AnimationClip clip(name, length);
    std::vector<std::pair<float, Vector3>> positions, rotations;
    const float circling = length * 0.8f; // the rest rises to the overview
    // About two keys per second of circling, at least 8 steps: a 15.5 s flight circles for 12.4 s
    // in 24 steps. Close keys keep the path between them near a true circle.
    const int steps = std::max(8, static_cast<int>(circling * 2));
    for (int i = 0; i <= steps; ++i) {
        float k = static_cast<float>(i) / steps;
        float angle = startAngle + 360.0f * turns * k;
        float r = Mathf::LerpUnclamped(fromRadius, toRadius, k), h = Mathf::LerpUnclamped(fromHeight, toHeight, k);
        // Angle 0 places the rig on the negative z side of the middle, and 90 degrees on the
        // positive x side, where the yaw of -90 looks back at the middle.
        float a = angle * Mathf::Deg2Rad;
        positions.push_back({circling * k, Vector3(r * std::sin(a), h, -r * std::cos(a))});
        // Facing the middle: yaw -angle, tilted down by the slope from the rig to it.
        rotations.push_back({circling * k, Vector3(std::atan2(h, r) * Mathf::Rad2Deg, -angle, 0)});
    }
    // Yaws are kept unwrapped, so they can pass 360. A flight from -40 through one turn ends at
    // -320; an overview yaw of 0 is then written as -360, which leaves 40 degrees to turn instead
    // of 320.
    float endYaw = -(startAngle + 360.0f * turns);
    float overviewYaw = map.lookRotationBlue.y;
    // Ends turned the same way round as it flew, so the last glide takes no extra turn.
    overviewYaw += std::round((endYaw - overviewYaw) / 360.0f) * 360.0f;
    // The last key falls at the full length, so the remaining fifth of the clip glides from the
    // circle to the overview.
    positions.push_back({length, map.lookPointBlue});
    rotations.push_back({length, Vector3(map.lookRotationBlue.x, overviewYaw, map.lookRotationBlue.z)});
    clip.Position("", positions);
    clip.Rotation("", rotations);
    return clip;
}

// The rig's animator: still until the intro's trigger starts the flight of the mode. The flights last
// until the intro turns the animator off (2.5 s before the battle starts).
void IntroAnimator(GameObject *rig, const BattleMap &map) {
    Animator *animator = rig->AddComponent<Animator>();
    animator->AddState(AnimationClip("Idle", 1.0f, true));
    // Half the longer side of the ground, so the flights grow with the map: a ground of 60 by 40
    // gives 30, and the first flight closes in from 36 to 27.
    float reach = std::max(map.groundWidth, map.groundDepth) * 0.5f;
    animator->AddState(IntroFlight("Intro1x1", 15.5f, -40.0f, 1.0f, reach * 1.2f, reach * 0.9f, 12, 20, map));
    // Negative turns circle the opposite way.
    animator->AddState(IntroFlight("IntroTeam", 15.5f, 40.0f, -1.0f, reach * 1.4f, reach, 18, 24, map));
    // Starts high and close to the middle, then widens while sinking, over one and a half turns.
    animator->AddState(IntroFlight("IntroDM", 12.0f, 0.0f, 1.5f, reach * 0.5f, reach * 1.2f, 30, 16, map));
    animator->AddTransition({"", "Intro1x1", AnimatorCondition::Trigger, "Animate1x1", 0});
    animator->AddTransition({"", "IntroTeam", AnimatorCondition::Trigger, "AnimateTeam", 0});
    animator->AddTransition({"", "IntroDM", AnimatorCondition::Trigger, "AnimateDM", 0});
}

// Makes one marker object per point, carrying the side that may use it; Team::None marks the
// points of no side.
void MakeSpawns(const std::vector<Vector3> &points, Team owner, const std::string &name) {
    for (const Vector3 &p : points) {
        GameObject *go = GameObject::Create(name);
        go->transform()->SetPosition(p);
        go->AddComponent<SpawnPoint>()->owner = owner;
    }
}
} // namespace

std::optional<BattleMap> BattleMap::Parse(const std::string &jsonText, const std::string &source) {
    // With exceptions turned off here, broken text yields a discarded value, which is not an
    // object, so it ends in the same error as a wrong top-level type.
    json doc = json::parse(jsonText, nullptr, false);
    if (!doc.is_object()) {
        Log::Error("Map " + source + ": not a JSON object");
        return std::nullopt;
    }
    BattleMap map;
    try {
        // Fields read with at() are required and throw when missing, while those read with value()
        // fall back to a default, such as 5 seconds per turn or an empty list.
        map.scene = doc.at("scene").get<std::string>();
        map.mode = doc.at("mode").get<std::string>();
        map.waitingPlayerTime = doc.at("waitingPlayerTime").get<float>();
        map.secondsPerTurn = doc.value("secondsPerTurn", 5);
        const json &ground = doc.at("ground").at("size");
        map.groundWidth = ground.at(0).get<float>();
        map.groundDepth = ground.at(1).get<float>();
        map.obstacles = Boxes(doc.value("obstacles", json::array()));
        map.borders = Boxes(doc.value("borders", json::array()));
        // The object itself is required but each side's list is optional; whether the mode can do
        // without a side is checked further down.
        const json &spawns = doc.at("spawnPoints");
        map.blueSpawns = Points(spawns.value("blue", json::array()));
        map.redSpawns = Points(spawns.value("red", json::array()));
        map.noneSpawns = Points(spawns.value("none", json::array()));
        map.botWaypoints = Points(doc.value("botWaypoints", json::array()));
        for (const json &path : doc.value("airplanePaths", json::array()))
            map.airplanePaths.push_back({Vec(path.at("from")), Vec(path.at("to"))});
        map.dropPoints = Points(doc.value("dropPoints", json::array()));
        const json &camera = doc.at("camera");
        map.lookPointBlue = Vec(camera.at("lookPointBlue"));
        map.lookRotationBlue = Vec(camera.at("lookRotationBlue"));
        map.lookPointRed = Vec(camera.at("lookPointRed"));
        map.lookRotationRed = Vec(camera.at("lookRotationRed"));
        map.followDamping = camera.value("followDamping", 3.0f);
        map.height = camera.value("height", 10.0f);
    } catch (const std::exception &e) {
        // Takes the JSON library's errors for missing keys and wrong types as well as those thrown
        // by Vec. The partly filled map is dropped, so callers never see one.
        Log::Error("Map " + source + ": " + e.what());
        return std::nullopt;
    }
    // Team modes need points for both sides, "dm" needs points without a side, and the tutorial
    // needs only blue ones.
    bool teams = map.mode == "1x1" || map.mode == "team";
    if ((teams && (map.blueSpawns.empty() || map.redSpawns.empty())) || (map.mode == "dm" && map.noneSpawns.empty()) ||
        (map.mode == "Tutorial" && map.blueSpawns.empty())) {
        Log::Error("Map " + source + ": no spawn point for a side of mode " + map.mode);
        return std::nullopt;
    }
    // The tutorial is exempt from the minimum waiting time.
    if (map.mode != "Tutorial" && map.waitingPlayerTime < MinWaitingPlayerTime) {
        Log::Error("Map " + source + ": waitingPlayerTime below " + std::to_string(MinWaitingPlayerTime));
        return std::nullopt;
    }
    if (map.secondsPerTurn <= 0) {
        Log::Error("Map " + source + ": secondsPerTurn must be positive");
        return std::nullopt;
    }
    return map;
}

std::vector<BattleMap> BattleMap::LoadAll() {
    std::vector<BattleMap> maps;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With the error code passed, a missing folder gives an empty range instead of an exception,
    // and so an empty list of maps. The bot names share the folder but are not a map.
    for (const auto &entry : std::filesystem::directory_iterator(Files::PathOf("maps"), ec))
        if (entry.path().extension() == ".json" && entry.path().stem() != "botNames")
            files.push_back(entry.path());
    // The order of a directory listing is unspecified; sorting gives the same order of maps for
    // the same set of files.
    std::sort(files.begin(), files.end());
    // A file that cannot be read or parsed is skipped, and the others still load.
    for (const auto &file : files)
        if (std::optional<std::string> text = Files::ReadAllText("maps/" + file.filename().string()))
            if (std::optional<BattleMap> map = Parse(*text, file.filename().string()))
                maps.push_back(std::move(*map));
    return maps;
}

// Creates the scene for this map; the map itself is not changed, and the bot names are handed on
// to the GameManager.
void BattleMap::Build(const std::vector<std::string> &botNames) const {
    CombatLayers::Apply();
    // The slab is 1 thick and centred at -0.5, so its top lies exactly at height 0. The sorting
    // order of -1 puts it beneath the other boxes, which use 0.
    MakeBox("Ground", {Vector3(0, -0.5f, 0), Vector3(groundWidth, 1, groundDepth)}, 0, GroundColor, -1, "Floor");
    for (const Box &box : obstacles)
        MakeBox("Obstacle", box, CombatLayers::Obstacles, ObstacleColor);
    for (const Box &box : borders)
        MakeBox("Border", box, CombatLayers::MapBorders, BorderColor);
    MakeSpawns(blueSpawns, Team::Blue, "SpawnPoint Blue");
    MakeSpawns(redSpawns, Team::Red, "SpawnPoint Red");
    MakeSpawns(noneSpawns, Team::None, "SpawnPoint");
    for (const Vector3 &p : botWaypoints) {
        GameObject *waypoint = GameObject::Create("Waypoint");
        waypoint->transform()->SetPosition(p);
        waypoint->AddComponent<BotWaypoint>();
    }
    for (const Path &path : airplanePaths) {
        GameObject *start = GameObject::Create("AirplanePath");
        start->transform()->SetPosition(path.from);
        start->AddComponent<AirplaneSpawnPoint>();
        // The end marker is a child of the start, but its position is set in world space, so
        // path.to is a point on the map and not an offset from path.from.
        GameObject::Create("End", start->transform())->transform()->SetPosition(path.to);
    }
    for (const Vector3 &p : dropPoints) {
        GameObject *point = GameObject::Create("DropPoint");
        point->transform()->SetPosition(p);
        point->AddComponent<DropPoint>();
    }
    GameObject::Create("DropObjectManager")->AddComponent<DropObjectManager>();

    GameObject *rigObject = GameObject::Create("CameraRig");
    // The flights are built from the blue overview, the same point and rotation the rig is placed
    // at below, so the intro ends where the rig first stood.
    IntroAnimator(rigObject, *this);
    SmoothFollow *rig = rigObject->AddComponent<SmoothFollow>();
    rig->lookPointBlue = lookPointBlue;
    rig->lookRotationBlue = lookRotationBlue;
    rig->lookPointRed = lookPointRed;
    rig->lookRotationRed = lookRotationRed;
    rig->followDamping = followDamping;
    rig->height = height;
    // Starts at the overview it glides to, so the first frames already show the map.
    rigObject->transform()->SetPosition(lookPointBlue);
    rigObject->transform()->SetRotation(Quaternion::Euler(lookRotationBlue));
    // The camera is a child of the rig, so it is carried along by both the intro flight and the
    // follow movement.
    GameObject *camera = GameObject::Create("Main Camera", rigObject->transform());
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    camera->AddComponent<CameraShaker>();

    GameObject *controller = GameObject::Create("GameManager");
    // The round clock's source, with its clip from the start.
    AudioSource *clock = controller->AddComponent<AudioSource>();
    // Without a SoundManager the source stays, only with no clip.
    if (SoundManager::instance)
        clock->clip = SoundManager::instance->timer;
    // Parse guarantees a positive number here for maps it has read.
    controller->AddComponent<RoundTimer>()->SecondsPerTurn = secondsPerTurn;
    GameManager *gm = controller->AddComponent<GameManager>();
    gm->waitingPlayerTime = waitingPlayerTime;
    // The names are copied, so the caller's list need not outlive the call.
    gm->botNames.nickNames = botNames;
    controller->AddComponent<PencilManager>()->splashPrefabs = {EffectTemplates::PenSplash};
}
