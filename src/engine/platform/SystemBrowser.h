#pragma once
#include <string>

namespace ns {

// Opens a link that Application::OpenURL has already checked: xdg-open on Linux, a new tab in
// the browser build. Returns whether it was handed over.
bool OpenInSystemBrowser(const std::string& url);

}  // namespace ns
