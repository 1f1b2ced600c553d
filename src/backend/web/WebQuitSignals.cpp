#include "backend/QuitSignals.h"

namespace ns {

// A page has no quit signals: closing the tab ends it, and the store writes each save through at
// once.
void QuitSignals::Block() {}
int QuitSignals::Take() { return 0; }
const char* QuitSignals::Name(int) { return "signal"; }

}  // namespace ns
