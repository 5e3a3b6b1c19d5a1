#pragma once
// The process heap.

namespace engine::Heap {

// Hands the allocator's free pages back to the system. Cheap (a fraction of a millisecond on a
// game's heap); called where a screen's worth of memory has just been let go, such as a popup closing.
void ReturnFreed();

}  // namespace engine::Heap
