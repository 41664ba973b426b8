/*
 * Runs layered clip playback and writes the sampled values to the objects the tracks name. Advance
 * moves a layer's clocks, finishes a fade that is due, looks for a transition to start and then
 * applies the result, in that order. Play, CrossFade and CrossFadeInFixedTime change a layer
 * directly, while triggers and bools act through its transitions. Triggers and bools are shared by
 * the layers. Layers are applied in index order, so where two of them animate the same property
 * the higher one wins.
 */
#include "ui/Animator.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"

// A negative layer counts as 0, and missing layers up to the requested one are created. Adding to
// layer 2 of an empty animator also makes layers 0 and 1, which have no clip and are passed over
// when transitions and values are handled.
void Animator::AddState(const AnimationClip &clip, int layer) {
    if (layer < 0)
        layer = 0;
    if (static_cast<int>(layers.size()) <= layer)
        layers.resize(layer + 1);
    Layer &l = layers[layer];
    l.states.push_back(clip);
    if (!l.current.clip)
        l.current = {&l.states.back(), 0.0f};
}

// Unlike AddState this creates no layer, so a state must be added to the layer first. The order of
// adding matters: CheckTransitions starts the first usable transition whose condition holds.
void Animator::AddTransition(const AnimatorTransition &transition, int layer) {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) {
        Log::Error("Animator on \"" + gameObject()->name + "\" has no layer " + std::to_string(layer));
        return;
    }
    layers[layer].transitions.push_back(transition);
}

const AnimationClip *Animator::Find(const Layer &l, const std::string &state) const {
    for (const AnimationClip &c : l.states)
        if (c.name == state)
            return &c;
    return nullptr;
}

bool Animator::HasState(const std::string &state, int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers.size()) && Find(layers[layer], state);
}

// A negative layer searches from layer 0 upwards; the result is -1 when the state is not found.
int Animator::LayerOf(const std::string &state, int layer) const {
    if (layer >= 0)
        return HasState(state, layer) ? layer : -1;
    for (int i = 0; i < static_cast<int>(layers.size()); ++i)
        if (HasState(state, i))
            return i;
    return -1;
}

void Animator::Play(const std::string &state, int layer, float normalizedTime) {
    int li = LayerOf(state, layer);
    if (li < 0) {
        Log::Warning("Animator on \"" + gameObject()->name + "\" has no state \"" + state + "\"");
        return;
    }
    Layer &l = layers[li];
    const AnimationClip *clip = Find(l, state);
    // A normalizedTime of 0.5 on a 2 second clip starts at 1 second. Any running fade is dropped,
    // and the pose is applied at once without waiting for the next Advance.
    l.current = {clip, normalizedTime * clip->length};
    l.next.reset();
    Apply(l);
}

void Animator::CrossFade(const std::string &state, float normalizedDuration, int layer, float normalizedOffset) {
    int li = LayerOf(state, layer);
    if (li < 0) {
        Log::Warning("Animator on \"" + gameObject()->name + "\" has no state \"" + state + "\"");
        return;
    }
    const Layer &l = layers[li];
    // The length is that of the state current at the call, which during a fade is still the old
    // one. A duration of 0.25 over a 2 second state gives a 0.5 second fade; with no current clip
    // it gives 0, which Fade treats as an immediate switch.
    float sourceLength = l.current.clip ? l.current.clip->length : 0.0f;
    Fade(li, state, normalizedDuration * sourceLength, normalizedOffset * Find(l, state)->length);
}

void Animator::CrossFadeInFixedTime(const std::string &state, float seconds, int layer, float offsetSeconds) {
    int li = LayerOf(state, layer);
    if (li < 0) {
        Log::Warning("Animator on \"" + gameObject()->name + "\" has no state \"" + state + "\"");
        return;
    }
    Fade(li, state, seconds, offsetSeconds);
}

void Animator::Fade(int li, const std::string &state, float seconds, float offsetSeconds) {
    Layer &l = layers[li];
    const AnimationClip *clip = Find(l, state);
    if (l.next) // a fade that is cut short leaves the state it was going to
        l.current = *l.next;
    // Without a positive duration or a state to fade from, the switch happens here and is applied
    // at once. A real fade changes no values until the next Advance.
    if (seconds <= 0.0f || !l.current.clip) {
        l.current = {clip, offsetSeconds};
        l.next.reset();
        Apply(l);
        return;
    }
    l.next = Playing{clip, offsetSeconds};
    l.fadeElapsed = 0.0f;
    l.fadeDuration = seconds;
}

bool Animator::GetBool(const std::string &name) const {
    auto it = bools.find(name);
    return it != bools.end() && it->second;
}

AnimatorStateInfo Animator::Info(const Playing &p) {
    if (!p.clip)
        return {};
    float len = p.clip->length;
    // A clip without length reports 1, as if played through, which also avoids dividing by zero.
    return {p.clip->name, len > 0.0f ? p.time / len : 1.0f, len, p.clip->loop};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size()))
        return {};
    return Info(layers[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size()) || !layers[layer].next)
        return {};
    return Info(*layers[layer].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers.size()) && layers[layer].next.has_value();
}

// Applies the starting pose without advancing the clocks.
void Animator::Start() {
    for (const Layer &l : layers)
        Apply(l);
}

void Animator::LateUpdate() {
    Advance((unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime) * speed);
}

void Animator::CheckTransitions(int li) {
    Layer &l = layers[li];
    // Nothing fires during a fade, so a trigger set meanwhile stays set until a later check.
    if (l.next || !l.current.clip)
        return;
    for (const AnimatorTransition &t : l.transitions) {
        if (!t.from.empty() && t.from != l.current.clip->name)
            continue;
        bool fire = false;
        switch (t.condition) {
        case AnimatorCondition::Trigger:
            // Erasing consumes the trigger as it is tested. Since layers share the set, the lowest
            // layer that tests it takes it.
            fire = triggers.erase(t.parameter) > 0;
            break;
        case AnimatorCondition::IfTrue:
            fire = GetBool(t.parameter);
            break;
        case AnimatorCondition::IfFalse:
            fire = !GetBool(t.parameter);
            break;
        case AnimatorCondition::ExitTime:
            // The layer's time is not wrapped or capped, so it can reach the length; looping clips
            // do not exit this way.
            fire = !l.current.clip->loop && l.current.time >= l.current.clip->length;
            break;
        }
        // A transition to the state already playing is passed over, so a bool that stays true does
        // not restart its state on every check.
        if (fire && t.to != l.current.clip->name) {
            if (!Find(l, t.to)) {
                Log::Warning("Animator on \"" + gameObject()->name + "\" has no state \"" + t.to + "\"");
                continue;
            }
            Fade(li, t.to, t.duration, 0.0f);
            return;
        }
    }
}

void Animator::Advance(float seconds) {
    for (int li = 0; li < static_cast<int>(layers.size()); ++li) {
        Layer &l = layers[li];
        l.current.time += seconds;
        if (l.next) {
            l.next->time += seconds;
            l.fadeElapsed += seconds;
            // The finished fade is promoted before the transitions are checked, so one that leaves
            // the new state can fire in the same call.
            if (l.fadeElapsed >= l.fadeDuration) {
                l.current = *l.next;
                l.next.reset();
            }
        }
        CheckTransitions(li);
        Apply(l);
    }
}

namespace {
// On a 1 second clip, a time of 2.5 becomes 0.5 when looping and 1 otherwise, which holds the last
// pose.
float ClipTime(const AnimationClip &c, float t) {
    if (c.loop && c.length > 0.0f)
        return Mathf::Repeat(t, c.length);
    return Mathf::Min(t, c.length);
}
} // namespace

void Animator::Apply(const Layer &l) {
    if (!l.current.clip)
        return;
    const AnimationClip &from = *l.current.clip;
    float fromTime = ClipTime(from, l.current.time);
    if (!l.next) {
        for (const AnimTrack &t : from.tracks)
            ApplyTrack(t, t.Sample(fromTime));
        return;
    }
    const AnimationClip &to = *l.next->clip;
    float toTime = ClipTime(to, l.next->time);
    float w = l.fadeDuration > 0.0f ? Mathf::Clamp01(l.fadeElapsed / l.fadeDuration) : 1.0f;
    // Tracks found in the old clip alone keep their full value during the fade. After it they are
    // no longer written, so the property stays as last set.
    for (const AnimTrack &t : from.tracks) {
        bool shared = false;
        for (const AnimTrack &u : to.tracks)
            shared = shared || (u.path == t.path && u.property == t.property);
        if (!shared)
            ApplyTrack(t, t.Sample(fromTime));
    }
    // Tracks found in the new clip alone apply in full from the start. Shared ones blend: 10
    // towards 20 at a weight of 0.25 gives 12.5. Active takes the new clip's value at once, since
    // a flag has no halfway.
    for (const AnimTrack &u : to.tracks) {
        AnimValue target = u.Sample(toTime);
        for (const AnimTrack &t : from.tracks)
            if (t.path == u.path && t.property == u.property && u.property != AnimProperty::Active)
                target = AnimValue::Lerp(t.Sample(fromTime), target, w);
        ApplyTrack(u, target);
    }
}

void Animator::ApplyTrack(const AnimTrack &track, const AnimValue &v) {
    Transform *t = track.path.empty() ? transform() : transform()->Find(track.path);
    if (!t) {
        // The set keeps a missing path from being logged again every frame.
        if (missingPaths.insert(track.path).second)
            Log::Warning("Animator on \"" + gameObject()->name + "\" finds no child \"" + track.path + "\"");
        return;
    }
    GameObject *go = t->gameObject();
    switch (track.property) {
    case AnimProperty::Position:
        // An anchored position has two axes, so the track's z has no effect here.
        if (auto *rt = go->GetComponent<RectTransform>())
            rt->SetAnchoredPosition(Vector2(v.x, v.y));
        else
            t->SetLocalPosition(Vector3(v.x, v.y, v.z));
        break;
    case AnimProperty::Scale:
        t->SetLocalScale(Vector3(v.x, v.y, v.z));
        break;
    case AnimProperty::ZRotation:
        t->SetLocalEulerAngles(Vector3(0.0f, 0.0f, v.x));
        break;
    case AnimProperty::Rotation:
        t->SetLocalEulerAngles(Vector3(v.x, v.y, v.z));
        break;
    case AnimProperty::Alpha:
        if (auto *g = go->GetComponent<CanvasGroup>())
            g->alpha = v.x;
        else if (auto *gr = go->GetComponent<Graphic>())
            gr->color.a = v.x;
        break;
    case AnimProperty::Color:
        if (auto *gr = go->GetComponent<Graphic>())
            gr->color = Color(v.x, v.y, v.z, v.w);
        break;
    case AnimProperty::Active:
        // SetActive is called on a change alone, not on every applied frame.
        if (go->activeSelf() != (v.x > 0.5f))
            go->SetActive(v.x > 0.5f);
        break;
    }
}
