#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ns {

// Writes RGBA rows (top row first) as an RGB PNG; false with a log line on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace ns
