#pragma once

#include <string>
#include <string_view>

namespace vrh {

// The first line of the play status while the game server is online.
inline constexpr std::string_view kOnlinePlayStatus = "Enter the Land of Esmereth ";

// The play status: whether the game server monitor found the game server online, and the two
// lines that say so. Play Game acts only while online; the Play Game button's hover help shows
// the offline lines.
struct PlayStatus {
  std::string first;
  std::string second;
  bool online = false;

  static PlayStatus Offline() {
    return {"The 'Play Game' button has been disabled. ",
            "Try again later when the Server is Online. ", false};
  }
  static PlayStatus Online() { return {std::string(kOnlinePlayStatus), "", true}; }
  bool IsOnline() const { return online; }
};

}  // namespace vrh
