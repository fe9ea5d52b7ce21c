/*
 * One table pairs layer numbers with names and serves both directions, registering names and
 * looking them up. A layer added to the header needs a row here too, or neither function knows it.
 */
#include "actors/GameLayers.h"

#include <cstring>

#include "platform/physics/Physics.h"

namespace ls::GameLayers {

namespace {
struct Named {
    int layer;
    const char* name;
};
constexpr Named kNames[] = {
    {Default, "Default"},
    {TransparentFX, "TransparentFX"},
    {IgnoreRaycast, "Ignore Raycast"},
    {Water, "Water"},
    {UI, "UI"},
    {Ground, "Ground"},
    {EnemyHitBox, "EnemyHitBox"},
    {CiviHitBox, "CiviHitBox"},
    {TrapRelease, "TrapRelease"},
    {Explosive, "Explosive"},
    {FlyingBox, "FlyingBox"},
    {Player, "Player"},
    {Props, "Props"},
};
}  // namespace

void RegisterNames() {
    for (const Named& n : kNames) LayerMask::SetLayerName(n.layer, n.name);
}

// Case counts: "Props" gives 15, "props" gives -1, which must not be passed to Bit().
int FromName(const char* name) {
    for (const Named& n : kNames)
        if (std::strcmp(n.name, name) == 0) return n.layer;
    return -1;
}

}  // namespace ls::GameLayers
