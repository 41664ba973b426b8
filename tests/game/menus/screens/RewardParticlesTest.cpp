#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "MenuScenario.h"
#include "engine/Log.h"
#include "game/account/PlayerStatusManager.h"
#include "game/battle/combat/particleAttractorLinear.h"
#include "ui/Image.h"
#include "ui/ParticleImages.h"
#include "ui/ParticleSystem.h"
#include "ui/UIDrawList.h"

namespace {
const std::string Over = "Windows over/";
// The effects' order, and the currency-bar counter each flies to.
const std::array<const char *, 9> Rows = {"paper", "gold", "glue", "b1", "b2", "b3", "b4", "b5", "b6"};
const std::array<const char *, 9> Counters = {"paper", "gold", "glue", "drawings", "drawings",
                                              "drawings", "drawings", "drawings", "drawings"};

float Distance(Vector3 a, Vector3 b) {
    return Vector2(a.x - b.x, a.y - b.y).magnitude();
}

struct RewardParticles : MenuScenario {
    struct Effect {
        ParticleSystem *system;
        ParticleImages *images;
        int count;     // the amount taken
        Vector3 from;  // where the window showed it
        Vector3 to;    // its counter
        int most = 0;  // particles alive at once, at most
    };
    bool fireworkSeen = false;

    std::array<int, 9> Amounts() {
        PlayerStatusManager *chain = FindObjectOfType<PlayerStatusManager>();
        return {chain->paperReward, chain->goldReward, chain->glueReward, chain->b1Reward, chain->b2Reward,
                chain->b3Reward,    chain->b4Reward,   chain->b5Reward,   chain->b6Reward};
    }

    // Takes the reward of the window by touch and follows its nine effects until their particles are gone.
    void TakeAndFollow(const std::string &window) {
        ASSERT_TRUE(Shown(Over + window));
        ASSERT_EQ(general->particleObj.size(), Rows.size()) << "one effect per currency";
        std::array<int, 9> amounts = Amounts();
        std::vector<Effect> effects;
        for (size_t i = 0; i < Rows.size(); ++i) {
            GameObject *go = general->particleObj[i].get();
            ASSERT_NE(go, nullptr);
            GameObject *row = tap::Find(Over + window + "/" + Rows[i] + "/icon");
            GameObject *counter = tap::Find(std::string("GeneralUI/currency bar/") + Counters[i] + "/icon");
            ASSERT_TRUE(row && counter) << Rows[i];
            auto *attractor = go->GetComponent<particleAttractorLinear>();
            ASSERT_TRUE(attractor && attractor->target.get() == counter->transform()) << Rows[i];
            effects.push_back({go->GetComponent<ParticleSystem>(), go->GetComponent<ParticleImages>(), amounts[i],
                               row->transform()->position(), counter->transform()->position()});
            ASSERT_TRUE(effects.back().system && effects.back().images) << Rows[i];
        }

        ASSERT_TRUE(tap::On(Over + window + "/take BTN", 0));
        auto started = [&] {
            return std::any_of(effects.begin(), effects.end(), [](const Effect &e) { return e.system->isPlaying(); });
        };
        ASSERT_TRUE(Engine::RunUntil(started, 5.0f)) << "no effect started";

        // Every frame for 3.5 s: counts, and where the particles are and are drawn.
        float elapsed = 0;
        for (int frame = 0; elapsed < 3.5f; ++frame) {
            Engine::RunFrames(1);
            elapsed += Engine::frameLength;
            // The drawing every few frames: it is the slow part.
            bool look = frame % 4 == 0;
            UIDrawList drawn = look ? UIDrawList::Collect() : UIDrawList{};
            for (size_t i = 0; i < effects.size(); ++i) {
                Effect &e = effects[i];
                SCOPED_TRACE(std::string(Rows[i]) + " at " + std::to_string(elapsed) + " s");
                const std::vector<Particle> &alive = e.system->particles();
                e.most = std::max(e.most, static_cast<int>(alive.size()));
                ASSERT_LE(static_cast<int>(alive.size()), std::clamp(e.count, 0, 15));
                bool still = elapsed < 0.9f, arrived = elapsed > 2.9f && elapsed < 3.0f;
                for (const Particle &p : alive) {
                    // Still for a second: only their own drift from the window's amount.
                    if (still) {
                        EXPECT_LT(Distance(p.position, e.from), 70.0f);
                    }
                    // Pulled in, the last released ones too; those released early have arrived.
                    if (arrived) {
                        EXPECT_LT(Distance(p.position, e.to), 0.25f * Distance(e.from, e.to) + 40.0f);
                    }
                    if (arrived && e.count <= 5) {
                        EXPECT_LT(Distance(p.position, e.to), 40.0f);
                    }
                }
                if (look)
                    ExpectDrawnOverTheMenu(*e.system, *e.images, drawn);
            }
            // The level-up's firework bursts with the level window.
            ParticleSystem *firework = hub->fireWork.get();
            ParticleImages *sparks = firework ? firework->GetComponent<ParticleImages>() : nullptr;
            if (look && firework && firework->particleCount() > 0) {
                fireworkSeen = true;
                ASSERT_NE(sparks, nullptr) << "the firework is not drawn in the UI";
                SCOPED_TRACE("firework at " + std::to_string(elapsed) + " s");
                ExpectDrawnOverTheMenu(*firework, *sparks, drawn);
            }
        }
        for (size_t i = 0; i < effects.size(); ++i) {
            EXPECT_EQ(effects[i].most, std::clamp(effects[i].count, 0, 15)) << Rows[i];
            EXPECT_EQ(effects[i].system->particleCount(), 0) << Rows[i] << " particles outlive their flight";
        }
    }

    // One image per living particle, on the particle, and after everything of the menu's canvas in the
    // drawing order.
    void ExpectDrawnOverTheMenu(const ParticleSystem &system, const ParticleImages &images, const UIDrawList &drawn) {
        const std::vector<Particle> &alive = system.particles();
        size_t lastOfMenu = 0;
        Canvas *menu = RectTransform::Of(tap::Find("GeneralUI"))->rootCanvas();
        for (size_t k = 0; k < drawn.items.size(); ++k)
            if (drawn.items[k].canvas == menu)
                lastOfMenu = k;
        int shown = 0;
        for (const Ref<Image> &image : images.images()) {
            auto item = std::find_if(drawn.items.begin(), drawn.items.end(),
                                     [&](const UIDrawItem &d) { return d.graphic == image.get(); });
            if (item == drawn.items.end())
                continue;
            ASSERT_LT(static_cast<size_t>(shown), alive.size()) << "an image without a particle is drawn";
            EXPECT_GT(static_cast<size_t>(item - drawn.items.begin()), lastOfMenu) << "drawn beneath the menu";
            Vector2 onScreen = menu->WorldToScreenPoint(alive[shown].position);
            EXPECT_NEAR(item->screenRect.center().x, onScreen.x, 1.0f);
            EXPECT_NEAR(item->screenRect.center().y, onScreen.y, 1.0f);
            ++shown;
        }
        EXPECT_EQ(shown, static_cast<int>(alive.size())) << "a particle is not drawn";
    }
};

// A win of 100 damage and 2 kills: paper 75 (past the cap of 15), glue 20, one drawing, no gold.
TEST_F(RewardParticles, ATakenBattleRewardFliesIntoItsCountersOverTheMenu) {
    PlayBattle("win", 100, 2);
    Reopen();
    Settle();
    LogCapture log;
    std::array<int, 9> amounts = Amounts();
    EXPECT_EQ(amounts[0], 75);
    EXPECT_EQ(amounts[1], 0);
    EXPECT_EQ(amounts[3], 1);
    TakeAndFollow("reward battle");
    EXPECT_FALSE(fireworkSeen) << "no level-up";
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

// 400 damage reaches level 2: after the battle reward the level-up's own amounts, gold among them, fly from
// the level window, and the level-up's firework bursts over the menu.
TEST_F(RewardParticles, ATakenLevelRewardFliesFromTheLevelWindow) {
    PlayBattle("win", 400, 0);
    Reopen();
    Settle();
    LogCapture log;
    TakeAndFollow("reward battle");
    EXPECT_TRUE(fireworkSeen);
    Settle();
    EXPECT_GT(Amounts()[1], 0) << "the level-up pays gold";
    TakeAndFollow("reward level");
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}
} // namespace
