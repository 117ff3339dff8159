#pragma once

#include <string>
#include <vector>

#include "app/LauncherDialogs.h"
#include "core/Settings.h"

namespace vrh {

// The address form, run right after a successful ping of the update server: unless
// OPTIONS/DISABLE_TCP_UDP_1 is exactly "TRUE", shows the notice when the internal address
// differs from the address the update server saw, and writes DISABLE_TCP_UDP_1 = "TRUE" when
// it closes with its check box checked.
void RunAddressForm(Settings& settings, LauncherDialogs& dialogs,
                    const std::string& internalAddress, const std::string& externalAddress);

// The slow-server form, run when the game server has not been found online 30 seconds after
// start: unless OPTIONS/DISABLE_TCP_UDP_2 is exactly "TRUE", shows the notice, and writes
// DISABLE_TCP_UDP_2 = "TRUE" when it closes with its check box checked.
void RunSlowServerForm(Settings& settings, LauncherDialogs& dialogs);

// The notice's text in a form, line by line; troubleshootingAddress is the web site's
// troubleshooting page.
std::vector<std::string> NetworkNoticeLines(NoticeForm form,
                                            const std::string& troubleshootingAddress);

}  // namespace vrh
