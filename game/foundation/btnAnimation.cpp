/*
 * Cross-fades a button between its "pressed" and "normal" animator states on pointer down and up.
 * The press sound depends on m_lock alone, so it is played even when no animator is set.
 */
#include "game/foundation/btnAnimation.h"

#include "engine/Log.h"
#include "game/foundation/SoundManagerUI.h"
#include "ui/Animator.h"

void btnAnimation::EnterHandler() {
    if (m_lock) {
        if (SoundManagerUI::instance)
            SoundManagerUI::instance->PlayAudioEvent("11,0");
        else
            Log::Warning("No UI sound player in this scene for the button press");
    }
    if (Animator *animator = m_animator_btn.get())
        animator->CrossFade("pressed", m_normalized_time_animation);
}

void btnAnimation::ExitHandler() {
    if (Animator *animator = m_animator_btn.get())
        animator->CrossFade("normal", m_normalized_time_animation);
}
