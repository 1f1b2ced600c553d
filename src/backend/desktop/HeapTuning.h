#pragma once

namespace ns {

// How the C allocator keeps the process's heap (glibc only; elsewhere it does nothing).
namespace heap_tuning {

// Fixes the allocator's thresholds before the game allocates much. By default glibc raises its
// mmap threshold each time a large block is freed, so that later big buffers (generated
// textures and sounds, the driver's copies) land in the main heap instead of their own
// mappings; a level at 1080p then peaks about 4 MB higher.
void Apply();

}  // namespace heap_tuning
}  // namespace ns
