#pragma once

#include <string>
#include <utility>

#include "net/Worker.h"

namespace vrh {

// GETs a small text file from the web server (HttpGet's rules, the deployment's body limit) and
// keeps its body, unchanged, in Text. With trusted keys in the deployment the file must carry a
// valid signature (PublishedSignature), or the fetch fails and Text stays empty.
class CGetWebTextThread final : public Worker {
 public:
  CGetWebTextThread(const LauncherState& state, std::string url)
      : Worker(state), m_url(std::move(url)) {}

  // Once IsDone and FailureText() is empty: the body.
  std::string Text;

 protected:
  void Execute() override;

 private:
  std::string m_url;
};

}  // namespace vrh
