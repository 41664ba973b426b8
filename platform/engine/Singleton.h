#pragma once
#include "GameObject.h"
#include "SceneManager.h"

// The persistent-singleton rule, called from Awake: the first instance wins and is kept across
// scene loads; a later copy destroys its game object and returns false.
template <class T> bool ClaimPersistentInstance(T *&instance, T *self) {
    if (instance && instance != self) {
        Object::Destroy(self->gameObject());
        return false;
    }
    instance = self;
    DontDestroyOnLoad(self->gameObject());
    return true;
}

// Clears a singleton's instance if it is this one; call from OnDestroy.
template <class T> void ReleaseInstance(T *&instance, T *self) {
    if (instance == self)
        instance = nullptr;
}
