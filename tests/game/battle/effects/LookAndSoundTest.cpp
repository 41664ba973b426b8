#include <gtest/gtest.h>

#include "EffectsHarness.h"
#include "engine/CameraShaker.h"
#include "engine/Engine.h"
#include "game/battle/combat/Buffs.h"
#include "game/battle/combat/Bullet.h"
#include "game/battle/combat/BurialDebris.h"
#include "game/battle/combat/Health.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankBody.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/combat/TankTower.h"
#include "game/battle/flow/GameManager.h"
#include "game/battle/flow/SmoothFollow.h"
#include "game/foundation/DDScreen.h"
#include "game/foundation/SoundManager.h"
#include "relay/Relay.h"
#include "render/MeshEffect.h"
#include "render/ShapeRenderer.h"
#include "ui/Animator.h"
#include "ui/Canvas.h"
#include "ui/ParticleSystem.h"
#include "ui/Text.h"

namespace {
struct GunCase {
    TowerBaseType kind;
    const char *shotClip;             // the start of the shot set's clip names
    std::vector<const char *> after;  // the impact or explosion clips that follow
    std::vector<std::string> effects; // the visuals seen
    bool shakes;
};

std::ostream &operator<<(std::ostream &os, const GunCase &c) {
    return os << "kind " << static_cast<int>(c.kind);
}

class GunSounds : public ::testing::TestWithParam<GunCase> {};

// The local tank fires its gun of each kind at a wall in front of it: the shot plays its shot sound when it
// is made, then its impact or its explosion, and its muzzle flash and hit visual are seen; the blasts shake
// the camera. Nothing is found missing.
TEST_P(GunSounds, AShotPlaysItsSoundsAndShowsItsEffects) {
    const GunCase &c = GetParam();
    LogCapture log;
    EffectsBattle b(c.kind);
    b.Enter("1x1", "map_1x1_field", 2);
    TankController *tank = LocalTank();
    // The room's creator is red and faces -z from its spawn.
    Vector3 at = tank->transform()->position();
    EffectsBattle::Wall(at + Vector3(0, 0.5f, -3.5f), {6, 1, 0.5f});
    CameraShaker *shaker = CameraShaker::Main();
    ASSERT_NE(shaker, nullptr);
    b.audio->Clear();
    tank->ShotImplementation({0, 0.25f, -1});
    int shook = 0;
    for (int i = 0; i < 240; ++i) {
        b.Watch(1.0f / 60);
        shook = std::max(shook, shaker->ShakeCount());
    }
    EXPECT_GE(b.audio->CountStartingWith(c.shotClip), 1) << "the shot sound";
    for (const char *clip : c.after)
        EXPECT_GE(b.audio->CountStartingWith(clip), 1) << clip;
    for (const std::string &effect : c.effects)
        EXPECT_TRUE(b.Saw(effect + "(Clone)")) << effect;
    EXPECT_EQ(shook > 0, c.shakes);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GunSounds,
    ::testing::Values(
        GunCase{
            TowerBaseType::Paper, "paper shot", {"paper impact"}, {"PaperBullet_Muzzle", "PaperBullet_Impact"}, false},
        GunCase{
            TowerBaseType::Bullet, "bullet shot", {"bullet impact"}, {"RealBullet_Muzzle", "RealBullet_Impact"}, false},
        GunCase{TowerBaseType::Laser, "laser shot", {"laser impact"}, {"Laser_Muzzle", "Laser_Impact"}, false},
        // The beam has no sound of its own for a hit.
        GunCase{TowerBaseType::Electricity, "electro shot", {}, {"Electricity_Muzzle", "Electricity_Impact"}, false},
        GunCase{TowerBaseType::Grenades,
                "grenade shot",
                {"grenade impact", "grenade explosion"},
                {"Grenades_Muzzle", "Grenades_Impact", "Grenades_End"},
                true},
        GunCase{
            TowerBaseType::Rockets, "rocket shot", {"rocket explosion"}, {"Rocket_Muzzle", "Rocket_Impact"}, true}));

// A tank's death: its explosion with the death sound, a camera shake, and the wreck's parts flying free of
// the tank, then lying still, sinking and gone.
TEST(Death, PlaysTheDeathSoundShakesTheCameraAndLeavesDebris) {
    EffectsBattle b;
    b.Enter("1x1", "map_1x1_field", 2);
    ASSERT_TRUE(b.h.RunUntil([] { return Bot(0) && Bot(0)->customized; }, 20));
    TankController *bot = Bot(0);
    GameObject *tower = bot->tankTower->gameObject();
    GameObject *wreck = bot->tankBody->destroyedBody.get();
    ASSERT_TRUE(wreck && !wreck->activeSelf());
    b.audio->Clear();
    bot->View()->RPC("TakeDamage", wire::RpcTarget::All, {int32_t(100000), int32_t(-999)});
    b.Watch(0.2f);
    EXPECT_EQ(b.audio->Count("tank destroy"), 1);
    EXPECT_TRUE(b.Saw("TankExplosion(Clone)"));
    EXPECT_GT(CameraShaker::Main()->ShakeCount(), 0);
    EXPECT_NE(CameraShaker::Main()->PositionOffset(), Vector3::zero());
    EXPECT_EQ(Bot(0), nullptr) << "the tank is gone";
    ASSERT_TRUE(wreck->activeInHierarchy());
    EXPECT_EQ(wreck->transform()->parent(), nullptr);
    EXPECT_EQ(tower->transform()->parent(), nullptr);
    EXPECT_TRUE(wreck->GetComponent<BurialDebris>()->activated);
    EXPECT_NE(wreck->GetComponent<ShapeRenderer>(), nullptr) << "the wreck is drawn";
    Ref<GameObject> wreckRef(wreck);
    b.h.RunFor(12.0f);
    EXPECT_FALSE(wreckRef) << "sunk and gone";
}

// One hit, one number: "-" and the amount, on the battle screen over the hit tank; it sinks, shrinks and
// fades, and goes by itself.
TEST(DamageNumber, AHitShowsOneNumberWithTheAmountOverItsTank) {
    EffectsBattle b;
    b.Enter("1x1", "map_1x1_field", 2);
    ASSERT_TRUE(b.h.RunUntil([] { return Bot(0) && Bot(0)->customized; }, 20));
    TankController *bot = Bot(0);
    Bullet::DealDamageOnPlayer(*LocalTank(), *bot, 25);
    Engine::RunFrames(1);
    std::vector<DDScreen *> numbers = FindObjectsOfType<DDScreen>();
    ASSERT_EQ(numbers.size(), 1u);
    DDScreen *number = numbers[0];
    EXPECT_EQ(number->text->text, "-25");
    EXPECT_EQ(number->transform()->parent(), GameObject::Find("Canvas")->transform());
    Vector3 tankOnScreen = Camera::main()->WorldToScreenPoint(bot->transform()->position());
    Vector2 shown = Canvas::DefaultWorldToScreen(number->transform()->position());
    if (Canvas *canvas = number->gameObject()->GetComponentInParent<Canvas>())
        shown = canvas->rootCanvas()->WorldToScreenPoint(number->transform()->position());
    EXPECT_LT((Vector2(tankOnScreen.x, tankOnScreen.y) - shown).magnitude(), Screen::height * 0.2f);
    float alpha = number->text->color.a;
    Vector3 scale = number->transform()->localScale();
    Engine::RunFor(1.5f);
    EXPECT_LT(number->text->color.a, alpha * 0.5f);
    EXPECT_LT(number->transform()->localScale().x, scale.x * 0.5f);
    Ref<DDScreen> ref(number);
    Engine::RunFor(1.0f);
    EXPECT_FALSE(ref) << "the number ends itself";
    EXPECT_TRUE(FindObjectsOfType<DDScreen>().empty());
}

struct BuffCase {
    BuffType type;
    const char *clip;
    const char *look;
};

// Each status effect plays its sound on the tank and shows its look: sparks born on the hull and, the gun
// not being premium, on the gun too; they go with the effect.
TEST(StatusEffects, EachPlaysItsClipAndShowsItsLookOnTheTank) {
    EffectsBattle b;
    b.Enter("team", "map_team_valley", 8);
    ASSERT_TRUE(b.h.RunUntil([] { return Bot(2) && Bot(2)->customized; }, 20));
    const BuffCase cases[] = {{BuffType::FireDamage, "buff fire", "BuffFireEffect(Clone)"},
                              {BuffType::Freeze, "buff freeze", "BuffFreezeEffect(Clone)"},
                              {BuffType::Impulse, "buff impulse", "BuffImpulseEffect(Clone)"}};
    for (int i = 0; i < 3; ++i) {
        const BuffCase &c = cases[i];
        TankController *bot = Bot(static_cast<size_t>(i));
        Buffs *buffs = bot->GetComponent<Buffs>();
        b.audio->Clear();
        bot->View()->RPC("SetBuff", wire::RpcTarget::All, {int32_t(c.type), int32_t(-999)});
        EXPECT_EQ(b.audio->Count(c.clip), 1) << c.clip;
        Engine::RunFor(0.3f);
        GameObject *body = buffs->currentBuffReferenceBody.get();
        GameObject *tower = buffs->currentBuffReferenceTower.get();
        ASSERT_TRUE(body && tower) << c.look;
        EXPECT_EQ(body->name, c.look);
        ShapeRenderer *hull = bot->tankBody->gameObject()->GetComponentInChildren<ShapeRenderer>();
        EXPECT_EQ(body->GetComponent<MeshEffect>()->fittedShape(), hull);
        EXPECT_EQ(tower->GetComponent<MeshEffect>()->fittedShape(), bot->tankTower->Mesh());
        ParticleSystem *sparks = body->GetComponent<ParticleSystem>();
        ASSERT_GT(sparks->particleCount(), 3) << c.look;
        for (const Particle &p : sparks->particles())
            EXPECT_LT(Vector3::Distance(p.position, bot->transform()->position()), 2.5f);
    }
}

// The intro: the rig flies the mode's clip over the map while the captions run, the animator stops 2.5 s
// before the battle, and the rig then glides down to the player's tank.
TEST(CameraIntro, TheRigFliesOverTheMapForTheWholeIntro) {
    EffectsBattle b;
    b.Enter("1x1", "map_1x1_field", 2);
    GameManager *gm = GameManager::instance;
    ASSERT_TRUE(b.h.RunUntil([&] { return gm->isGamePreStarted; }, 20));
    GameObject *rig = Camera::main()->transform()->parent()->gameObject();
    SmoothFollow *follow = rig->GetComponent<SmoothFollow>();
    Animator *animator = rig->GetComponent<Animator>();
    Engine::RunFrames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Intro1x1"));
    std::vector<Vector3> path;
    for (int second = 0; second < 15; ++second) {
        path.push_back(rig->transform()->position());
        b.h.RunFor(1.0f);
    }
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_GT(Vector3::Distance(path[i], path[i - 1]), 0.5f) << "still flying after " << i << " s";
    EXPECT_TRUE(animator->enabled());
    b.h.RunFor(0.7f);
    EXPECT_FALSE(animator->enabled()) << "off 2.5 s before the start";
    EXPECT_FLOAT_EQ(follow->followDamping, 2.0f);
    ASSERT_TRUE(b.h.RunUntil([&] { return gm->isGameStarted; }, 3));
    b.h.RunFor(1.2f);
    EXPECT_FLOAT_EQ(follow->followDamping, follow->tempFollowDamping);
    Vector3 tank = LocalTank()->transform()->position();
    EXPECT_LT(Vector3::Distance(rig->transform()->position(), tank + Vector3(0, follow->height, 0)),
              Vector3::Distance(path.back(), tank + Vector3(0, follow->height, 0)))
        << "closer to its place above the tank";
}

// A whole free-for-all of eight tanks that fight, with every sound and visual of the battle: no warning.
TEST(FreeForAll, ABattleToItsEndLogsNoWarning) {
    LogCapture log;
    EffectsBattle b;
    b.Enter("dm", "map_dm_arena", 8);
    GameManager *gm = GameManager::instance;
    ASSERT_TRUE(b.h.RunUntil([&] { return gm->isGameOver; }, 12.0f * 27));
    b.h.RunFor(2.0f);
    EXPECT_GT(b.audio->CountStartingWith("engine"), 0) << "the bots drove";
    EXPECT_GT(b.audio->CountStartingWith("pencil draw") + b.audio->CountStartingWith("pen draw"), 0);
    EXPECT_TRUE(log.Contains("GAME OVER, WINNER: "));
    for (const LogLine &line : log.Lines())
        EXPECT_LT(line.level, LogLevel::Warning) << line.message;
}

// Missing assets are told once for each object that lacks them, however often they are wanted, and the
// battle goes on: shots without their sounds, a tank without its damage number or its status look.
TEST(MissingAssets, AreToldOncePerObjectAndTheBattleGoesOn) {
    LogCapture log;
    EffectsBattle b(TowerBaseType::Bullet);
    b.Enter("1x1", "map_1x1_field", 2);
    ASSERT_TRUE(b.h.RunUntil([] { return Bot(0) && Bot(0)->customized; }, 20));
    SoundManager::instance->RealBulletShot.clear();
    SoundManager::instance->RealBulletImpact.clear();
    TankController *tank = LocalTank(), *bot = Bot(0);
    bot->ddScreenPrefab = "No such number";
    bot->GetComponent<Buffs>()->prefabFreeze = "No such look";
    EffectsBattle::Wall(tank->transform()->position() + Vector3(0, 0.5f, -3.5f), {6, 1, 0.5f});
    log.Clear();
    tank->ShotImplementation({0, 0.25f, -1});
    for (int i = 0; i < 4; ++i)
        Bullet::DealDamageOnPlayer(*tank, *bot, 1);
    bot->View()->RPC("SetBuff", wire::RpcTarget::All, {int32_t(BuffType::Freeze), int32_t(-999)});
    b.h.RunFor(4.0f);
    int shots = static_cast<int>(tank->tankTower->bulletsAmount);
    auto told = [&](const std::string &what) {
        int n = 0;
        for (const LogLine &line : log.Lines())
            n += line.level == LogLevel::Warning && line.message.find(what) != std::string::npos;
        return n;
    };
    EXPECT_EQ(told("clip for shot sound"), shots) << "once per shot";
    EXPECT_EQ(told("clip for explosion sound"), shots);
    EXPECT_EQ(told("No such number"), 1);
    EXPECT_EQ(told("No such look"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2 * shots + 2);
    int before = GameManager::instance->GetRoomProperties("Turns");
    EXPECT_TRUE(b.h.RunUntil([&] { return GameManager::instance->GetRoomProperties("Turns") < before; }, 40))
        << "the battle goes on";
    EXPECT_EQ(bot->GetComponent<Health>()->currentHealth, bot->GetComponent<Health>()->maxHealth - 4);
}
} // namespace
