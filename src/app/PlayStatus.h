#pragma once

#include <string>
#include <string_view>

namespace vrh {

// The first line of the play status while the game server is online.
inline constexpr std::string_view kOnlinePlayStatus = "Enter the Land of Esmereth ";

// The play status: two lines saying whether the game server is online. Play Game acts only on
// the online pair; the Play Game button's hover help shows both lines.
struct PlayStatus {
  std::string first;
  std::string second;

  static PlayStatus Offline() {
    return {"The 'Play Game' button has been disabled. ",
            "Try again later when the Server is Online. "};
  }
  static PlayStatus Online() { return {std::string(kOnlinePlayStatus), ""}; }
  bool IsOnline() const { return first == kOnlinePlayStatus; }
};

}  // namespace vrh
