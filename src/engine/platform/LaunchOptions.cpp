/*
 * Holds the single process-wide options object, built with its defaults on first use.
 */
#include "engine/platform/LaunchOptions.h"

namespace ns {

LaunchOptions& LaunchOptions::Get() {
  static LaunchOptions o;
  return o;
}

}  // namespace ns
