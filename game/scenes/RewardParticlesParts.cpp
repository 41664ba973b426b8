#include "game/scenes/RewardParticlesParts.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/battle/combat/particleAttractorLinear.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/GeneralMenu.h"
#include "game/scenes/SceneWidgets.h"
#include "ui/Canvas.h"
#include "ui/ParticleImages.h"
#include "ui/ParticleSystem.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"

using W = SceneWidgets;

namespace {
// Keeps an effect where the reward window shows its currency's amount, so a taken reward bursts from there;
// the last place shown holds once the window closes. It moves before the late update, in which the particles'
// images are put where their particles are.
class RewardParticleOrigin : public Component {
public:
    std::vector<Ref<Transform>> places;

    void Update() override {
        for (const Ref<Transform> &place : places)
            if (place && place->gameObject()->activeInHierarchy()) {
                transform()->SetPosition(place->position());
                return;
            }
    }
};

struct Currency {
    const char *row;     // its row in the reward windows
    const char *counter; // its counter on the currency bar
    std::string picture;
};

// Over the menu's windows and overlays, under the video screen of an ad.
constexpr int ParticleSortingOrder = 10;
} // namespace

void BuildRewardParticles(Transform *canvas, GeneralMenu *general) {
    W::RegisterCurrencyPictures();
    const Currency currencies[] = {{"paper", "paper", "price paper"},         {"gold", "gold", "price gold"},
                                   {"glue", "glue", "price glue"},            {"b1", "drawings", W::DrawingPicture(0)},
                                   {"b2", "drawings", W::DrawingPicture(1)}, {"b3", "drawings", W::DrawingPicture(2)},
                                   {"b4", "drawings", W::DrawingPicture(3)}, {"b5", "drawings", W::DrawingPicture(4)},
                                   {"b6", "drawings", W::DrawingPicture(5)}};
    RectTransform *layer = W::Fill("reward particles", canvas);
    Canvas *sorting = layer->gameObject()->AddComponent<Canvas>();
    sorting->overrideSorting = true;
    sorting->sortingOrder = ParticleSortingOrder;

    // The level-up's firework bursts over the level window too.
    if (AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>(true))
        if (ParticleSystem *firework = hub->fireWork.get())
            firework->transform()->SetParent(layer->transform(), false);

    general->particleObj.clear();
    for (const Currency &c : currencies) {
        Transform *counter = canvas->Find(std::string("GeneralUI/currency bar/") + c.counter + "/icon");
        if (!counter)
            Log::Error(std::string("Reward particles: no counter for \"") + c.row + "\"");
        // Until a reward window is shown, the particles start at the screen centre.
        RectTransform *effect = W::Box(std::string("particles ") + c.row, layer->transform(), {0.5f, 0.5f}, {10, 10});
        GameObject *go = effect->gameObject();
        ParticleSystem *system = go->AddComponent<ParticleSystem>();
        system->playOnAwake = false;
        system->loop = false;
        system->duration = 0.1f;
        system->emissionRate = 0;
        // All at once; the attractor caps how many live.
        system->burstCount = 15;
        // Still for a second, pulled for two, gone soon after.
        system->startLifetime = 3.2f;
        system->startSpeed = 60.0f;
        system->startSize = 56.0f;
        go->AddComponent<ParticleImages>()->sprite = SpriteRegistry::Get(c.picture);
        particleAttractorLinear *attractor = go->AddComponent<particleAttractorLinear>();
        attractor->target = counter;
        RewardParticleOrigin *origin = go->AddComponent<RewardParticleOrigin>();
        for (const char *window : {"Windows over/reward battle/", "Windows over/reward level/"})
            if (Transform *row = canvas->Find(window + std::string(c.row) + "/icon"))
                origin->places.emplace_back(row);
        general->particleObj.emplace_back(go);
    }
}
