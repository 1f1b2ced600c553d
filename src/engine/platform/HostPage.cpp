/*
 * Holds the current page and the receiver of its calls as two process-wide pointers, and passes a
 * delivered call on, or refuses it while no receiver is set.
 */
#include "engine/platform/HostPage.h"

#include "engine/core/Log.h"

namespace ns {

namespace {
HostPage* gPage = nullptr;
HostPage::Receiver gReceiver = nullptr;
}  // namespace

HostPage* HostPage::Current() { return gPage; }
void HostPage::SetCurrent(HostPage* page) { gPage = page; }
void HostPage::SetReceiver(Receiver r) { gReceiver = r; }

bool HostPage::Deliver(const std::string& name, const std::string& arg) {
  if (!gReceiver) {
    Log::Warning("Host call " + name + " ignored: no platform facade");
    return false;
  }
  return gReceiver(name, arg);
}

}  // namespace ns
