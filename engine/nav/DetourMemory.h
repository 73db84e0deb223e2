#pragma once
// Detour's allocations kept for reuse. Internal to engine/nav.

namespace lineup {

/// Points Detour's allocator at kept blocks: a small block Detour frees (the crowd's agent corridors,
/// 1,024 of them, freed and made again at each level change, and the queries' small arrays) waits
/// in a list of its size for the next request of that size instead of going back to the C heap,
/// which splits and merges that many blocks each time. Larger blocks go to the C heap as before.
/// Idempotent; called before anything of Detour's is made (the nav world's construction, a mesh
/// build). Detour has one allocator for the whole process, so it is set once and never undone.
void UseKeptBlocksForDetour();

} // namespace lineup
