// The cost of one frame with many active objects, each with an updating component and a running
// routine. The per-object cost should stay flat from 1,000 to 10,000 objects.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"

namespace {
struct Spinner : Component {
    float angle = 0.0f;
    void Update() override {
        angle += 90.0f * Time::deltaTime;
        transform()->SetLocalEulerAngles({0.0f, angle, 0.0f});
    }
    Routine Pulse() {
        for (;;) {
            co_await NextFrame{};
            angle += 0.001f;
        }
    }
};

void BM_Frame(benchmark::State &state) {
    Engine::Reset(1);
    Log::SetQuiet(true);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto *s = GameObject::Create("obj")->AddComponent<Spinner>();
        s->StartRoutine(s->Pulse());
    }
    Engine::Tick(Engine::frameLength);
    for (auto _ : state)
        Engine::Tick(Engine::frameLength);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Engine::Reset(1);
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
