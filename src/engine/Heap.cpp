#include "engine/Heap.h"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine::Heap {

void ReturnFreed() {
#ifdef __GLIBC__
    // glibc keeps freed blocks inside its heap (and raises its own trim threshold after big frees),
    // so a popup's shaping buffers, layouts and one-off copies would otherwise stay resident.
    malloc_trim(0);
#endif
}

}  // namespace engine::Heap
