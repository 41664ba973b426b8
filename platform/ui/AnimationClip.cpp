/*
 * Builds keyed tracks for a clip and evaluates a track at a given time. A builder call converts
 * its typed keys to the common four-number value, appends one track and returns the clip, so calls
 * can be chained. Keys are stored in the order given, without sorting, so callers must list them
 * by rising time for sampling to find the right pair.
 */
#include "ui/AnimationClip.h"

// Times before the first key or after the last hold that key's value; a track without keys gives
// zeros.
AnimValue AnimTrack::Sample(float time) const {
    if (keys.empty())
        return {};
    if (time <= keys.front().first)
        return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        // The strict comparison makes a time equal to a key move on to the following pair. With
        // later keys at 1 and 1, sampling at 1 gives the second one, which allows a sudden jump.
        if (time < keys[i].first) {
            const auto &[t0, v0] = keys[i - 1];
            const auto &[t1, v1] = keys[i];
            if (property == AnimProperty::Active)
                return v0;
            // Keys (1, 10) and (3, 20) sampled at 1.5 give a share of 0.25 and so 12.5.
            return AnimValue::Lerp(v0, v1, t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f);
        }
    }
    return keys.back().second;
}

namespace {
template <class T, class F>
AnimTrack MakeTrack(const std::string &path, AnimProperty p, const std::vector<std::pair<float, T>> &keys, F convert) {
    AnimTrack track{path, p, {}};
    for (const auto &[t, v] : keys)
        track.keys.push_back({t, convert(v)});
    return track;
}
} // namespace

AnimationClip &AnimationClip::Position(const std::string &path, std::vector<std::pair<float, Vector3>> keys) {
    tracks.push_back(MakeTrack(path, AnimProperty::Position, keys, [](Vector3 v) { return AnimValue{v.x, v.y, v.z}; }));
    return *this;
}
AnimationClip &AnimationClip::Scale(const std::string &path, std::vector<std::pair<float, Vector3>> keys) {
    tracks.push_back(MakeTrack(path, AnimProperty::Scale, keys, [](Vector3 v) { return AnimValue{v.x, v.y, v.z}; }));
    return *this;
}
AnimationClip &AnimationClip::ZRotation(const std::string &path, std::vector<std::pair<float, float>> keys) {
    tracks.push_back(MakeTrack(path, AnimProperty::ZRotation, keys, [](float v) { return AnimValue{v}; }));
    return *this;
}
AnimationClip &AnimationClip::Rotation(const std::string &path, std::vector<std::pair<float, Vector3>> keys) {
    tracks.push_back(MakeTrack(path, AnimProperty::Rotation, keys, [](Vector3 v) { return AnimValue{v.x, v.y, v.z}; }));
    return *this;
}
AnimationClip &AnimationClip::Alpha(const std::string &path, std::vector<std::pair<float, float>> keys) {
    tracks.push_back(MakeTrack(path, AnimProperty::Alpha, keys, [](float v) { return AnimValue{v}; }));
    return *this;
}
AnimationClip &AnimationClip::Tint(const std::string &path, std::vector<std::pair<float, ::Color>> keys) {
    tracks.push_back(MakeTrack(path, AnimProperty::Color, keys, [](::Color c) {
        return AnimValue{c.r, c.g, c.b, c.a};
    }));
    return *this;
}
AnimationClip &AnimationClip::Active(const std::string &path, std::vector<std::pair<float, bool>> keys) {
    // Animator::ApplyTrack turns this back into a flag by comparing it with 0.5.
    tracks.push_back(MakeTrack(path, AnimProperty::Active, keys, [](bool v) { return AnimValue{v ? 1.0f : 0.0f}; }));
    return *this;
}
