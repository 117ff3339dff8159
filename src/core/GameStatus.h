#pragma once

#include <cstdint>
#include <string>

namespace vrh {

// What the game server says about itself when it is pinged.
struct GameStatus {
  int32_t playersOnline = 0;
  int32_t newsMode = 0;
  std::string newsCaption;
  std::string newsHtml;
};

}  // namespace vrh
