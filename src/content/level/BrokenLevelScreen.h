#pragma once
#include <string>

namespace ns::content {

// What the level scene holds when its map was refused. A headless run says so and ends with
// exit code 1; in a window the player sees the problem and is taken back to the main menu.
void BuildBrokenLevelScreen(const std::string& error);

}  // namespace ns::content
