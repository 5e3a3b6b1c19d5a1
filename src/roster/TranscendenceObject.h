/*
 * Declares a pooled burst whose shared base does the playing and the return to the pool, while two
 * small subclasses supply only the pool kind and class name it registers with.
 */
#pragma once
// The bursts shown where two heroes merged: a particle system tinted by how far the merge climbed.
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "framework/pool/PooledObjectBase.h"

namespace engine {
class ParticleSystem;
}

namespace Tavrin {

class TranscendenceObjectBase : public ZuvFramework::PooledObjectBase {
public:
    // May be null; SetUp then skips the particles and waits half a second.
    engine::ParticleSystem* ps_this = nullptr;             // scene
    // Indexed by SetUp's colour_index; an index outside the list leaves the particle colour as it
    // was.
    std::vector<engine::Color> arr_clr_particle_by_grade;  // scene

    void SetUp(int colour_index);

protected:
    // Both overrides are read at the start of each SetUp, so they must return fixed values.
    virtual const char* ClassName() const = 0;
    virtual ZuvFramework::Status_PoolingObjectType Kind() const = 0;

private:
    engine::Routine WaitEnd(float seconds);
};

class TranscendenceObjectNormal : public TranscendenceObjectBase {
protected:
    const char* ClassName() const override { return "TranscendenceObjectNormal"; }
    ZuvFramework::Status_PoolingObjectType Kind() const override {
        return ZuvFramework::Status_PoolingObjectType::TranscendenceObjectNormal;
    }
};

class TranscendenceObjectSpecial : public TranscendenceObjectBase {
protected:
    const char* ClassName() const override { return "TranscendenceObjectSpecial"; }
    ZuvFramework::Status_PoolingObjectType Kind() const override {
        return ZuvFramework::Status_PoolingObjectType::TranscendenceObjectSpecial;
    }
};

}  // namespace Tavrin
