#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/Engine.h"
#include "flow/BattleHarness.h"
#include "game/battle/combat/PencilManager.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/scenes/FoundationScenes.h"

// A whole eight-tank free-for-all, headless on the virtual clock: the player flicks the same swipe every
// round, seven bots play their own pen game, airplanes drop crates, until the battle has a winner; with
// its sounds, effects and damage numbers.
static void BM_DmBattle(benchmark::State &state) {
    Log::SetPrintLevel(LogLevel::Error);
    double simulated = 0, wall = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        BattleHarness h;
        // The battle's sounds, as the boot gives them; every shot, pen and engine plays them.
        CreateSoundManager();
        // The built-in balance, so the bots drive and fight as in a real battle.
        GameObject::Create("GameCloudPreference")->AddComponent<GameCloudPreference>()->LoadLocalData();
        AssetManager::instance->currentTankType = TankType::Light;
        AssetManager::instance->currentTankLevel = TankLevel::Level1;
        h.EnterBattle("dm", "map_dm_arena", 8);
        GameManager *gm = GameManager::instance;
        float start = Time::time;
        auto began = std::chrono::steady_clock::now();
        int flicked = -1;
        while (gm && !gm->isGameOver && Time::time - start < 400) {
            PencilManager *pens = PencilManager::instance;
            if (pens && pens->pencilObj && !pens->madeSwipe && gm->turn == 0 && gm->remainTimePerTurn < 4.0 &&
                flicked != gm->currentTurns) {
                flicked = gm->currentTurns;
                gm->SetActionState(flicked % 2);
                pens->Flick({0.5f, 0.2f, 0}, {0.5f, 0.6f, 0});
            }
            Engine::RunFrames(1);
            ++frames;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        simulated += Time::time - start;
    }
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["frame_us"] = wall / static_cast<double>(frames) * 1e6;
    state.counters["sim_s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DmBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
