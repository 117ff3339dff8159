#include "app/NetworkNotice.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <memory>

#include "app/Launcher.h"

namespace vrh {
namespace {

constexpr size_t kHostNameBuffer = 255;

struct AddrInfoDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// The settings key that switches a form off for good.
const char* DisableKey(NoticeForm form) {
  return form == NoticeForm::kAddress ? "DISABLE_TCP_UDP_1" : "DISABLE_TCP_UDP_2";
}

bool FormSwitchedOff(Launcher& launcher, NoticeForm form) {
  return IsFlagSet(launcher.GetSettings().ReadText("OPTIONS", DisableKey(form), "FALSE"),
                   FlagCase::kExact);
}

void ShowForm(Launcher& launcher, NoticeForm form) {
  if (launcher.Dialogs().ShowNetworkNotice(form)) {
    launcher.GetSettings().WriteText("OPTIONS", DisableKey(form), "TRUE");
  }
}

}  // namespace

std::string GetInternalAddress() {
  std::array<char, kHostNameBuffer> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.data(), nullptr, &hints, &found) != 0) return {};
  const std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);
  std::array<char, INET_ADDRSTRLEN> text{};
  const auto* address = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
  if (!inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size())) return {};
  return text.data();
}

void RunAddressForm(Launcher& launcher) {
  if (FormSwitchedOff(launcher, NoticeForm::kAddress)) return;
  if (launcher.internalAddress() == launcher.State().ExternalAddress) return;
  ShowForm(launcher, NoticeForm::kAddress);
}

void RunSlowServerForm(Launcher& launcher) {
  if (FormSwitchedOff(launcher, NoticeForm::kSlowServer)) return;
  ShowForm(launcher, NoticeForm::kSlowServer);
}

}  // namespace vrh
