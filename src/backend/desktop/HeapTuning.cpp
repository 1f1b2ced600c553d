#include "backend/desktop/HeapTuning.h"

#include <cstdlib>  // defines __GLIBC__ where it applies
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ns::heap_tuning {

void Apply() {
#if defined(__GLIBC__)
  // Setting either value also turns off the sliding threshold.
  const int kThreshold = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kThreshold);
  mallopt(M_TRIM_THRESHOLD, kThreshold);
#endif
}

}  // namespace ns::heap_tuning
