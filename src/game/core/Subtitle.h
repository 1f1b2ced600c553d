#pragma once
#include <string>
#include <utility>

namespace ns {

// One spoken line of the player character.
struct Subtitle {
  std::string rusTxt;
  std::string engTxt;
  float duration = 0;  // seconds of game time on screen

  Subtitle(std::string rusTxt = {}, std::string engTxt = {}, float duration = 0)
      : rusTxt(std::move(rusTxt)), engTxt(std::move(engTxt)), duration(duration) {}
};

}  // namespace ns
