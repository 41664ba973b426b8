#pragma once
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "ui/AnimationClip.h"

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0.0f; // time / length; goes past 1 when a state that does not loop has ended
    float length = 0.0f;
    bool loop = false;
    bool IsName(const std::string &n) const { return name == n; }
};

enum class AnimatorCondition { Trigger, IfTrue, IfFalse, ExitTime };

// From state from ("" is any state) to state to when the condition holds; ExitTime fires when from
// has played once through. duration is the cross-fade in seconds.
struct AnimatorTransition {
    std::string from;
    std::string to;
    AnimatorCondition condition = AnimatorCondition::Trigger;
    std::string parameter;
    float duration = 0.0f;
};

// Named states on layers, each playing a clip, advanced on the game clock in LateUpdate (on unscaled time
// when unscaledTime is set). The first state added to a layer is where it starts. A cross-fade blends
// the two states' values; while it runs, the current state is still the old one and the next state is
// the new one.
class Animator : public Component {
public:
    float speed = 1.0f;
    bool unscaledTime = false;

    void AddState(const AnimationClip &clip, int layer = 0);
    void AddTransition(const AnimatorTransition &transition, int layer = 0);
    bool HasState(const std::string &state, int layer = 0) const;

    // layer -1: the first layer that has the state. An unknown state is logged and ignored.
    void Play(const std::string &state, int layer = -1, float normalizedTime = 0.0f);
    // The fade lasts normalizedDuration times the current state's length.
    void CrossFade(const std::string &state, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f);
    void CrossFadeInFixedTime(const std::string &state, float seconds, int layer = -1, float offsetSeconds = 0.0f);

    void SetTrigger(const std::string &name) { triggers.insert(name); }
    void ResetTrigger(const std::string &name) { triggers.erase(name); }
    void SetBool(const std::string &name, bool value) { bools[name] = value; }
    bool GetBool(const std::string &name) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    int layerCount() const { return static_cast<int>(layers.size()); }

    void Start() override;
    void LateUpdate() override;
    // Advances by seconds and applies the values (LateUpdate calls it with the frame's time).
    void Advance(float seconds);

private:
    struct Playing {
        const AnimationClip *clip = nullptr;
        float time = 0.0f;
    };
    struct Layer {
        std::deque<AnimationClip> states; // stable addresses for Playing::clip
        std::vector<AnimatorTransition> transitions;
        Playing current;
        std::optional<Playing> next;
        float fadeElapsed = 0.0f, fadeDuration = 0.0f;
    };
    int LayerOf(const std::string &state, int layer) const;
    const AnimationClip *Find(const Layer &l, const std::string &state) const;
    void Fade(int layer, const std::string &state, float seconds, float offsetSeconds);
    void CheckTransitions(int layer);
    void Apply(const Layer &l);
    void ApplyTrack(const AnimTrack &track, const AnimValue &v);
    static AnimatorStateInfo Info(const Playing &p);

    std::vector<Layer> layers;
    std::set<std::string> triggers;
    std::map<std::string, bool> bools;
    std::set<std::string> missingPaths;
};
