#pragma once
// Bullet's allocations (bodies, shapes, broadphase leaves, collision algorithms, contact lists)
// taken from the engine's block pool, so objects made and freed in play reuse the physics
// library's records of the ones before them.
#include <cstddef>

namespace lineup {

/// Points Bullet's allocator at the block pool. Idempotent; the physics world calls it before it
/// builds anything of Bullet's. Bullet has one allocator for the whole process, so it is set once
/// and never undone: a block made through it may be freed by any later world.
void UseBlockPoolForBullet();

/// Blocks Bullet holds from the pool now, over every world (0 once every world is gone: a world
/// that leaves any behind leaks its Bullet objects).
size_t BulletBlocksInUse();

} // namespace lineup
