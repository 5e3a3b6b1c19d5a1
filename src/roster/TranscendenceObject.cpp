/*
 * Plays a pooled merge burst: SetUp tints and restarts the effect, then a routine waits for its
 * end and returns the object to the pool.
 */
#include "roster/TranscendenceObject.h"

#include "engine/Particle.h"
#include "presentation/SpriteAnimation.h"

namespace Tavrin {

void TranscendenceObjectBase::SetUp(int colour_index) {
    Created(Kind(), ClassName(), false);
    if (ps_this) {
        if (colour_index >= 0 && static_cast<size_t>(colour_index) < arr_clr_particle_by_grade.size())
            ps_this->startColor(arr_clr_particle_by_grade[static_cast<size_t>(colour_index)]);
        ps_this->Stop(true);
        ps_this->Play();
    }
    // The burst picture plays by itself when shown (a frame animation set in the template).
    if (auto* anim = GetComponentInChildren<ManuallySpriteAnimation>())
        anim->Play(StatusDirection::Default, StatusBehaviour::Default, false, true, false, true);
    // The last particle may appear at the end of the duration and still live its lifetime, so 1 s
    // plus 0.4 s waits 1.4 s.
    const float seconds = ps_this ? ps_this->duration() + ps_this->startLifetime() : 0.5f;
    // A wait left from an earlier SetUp would return the object too early.
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, WaitEnd(seconds));
}

engine::Routine TranscendenceObjectBase::WaitEnd(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    PoolingObject();
}

}  // namespace Tavrin
