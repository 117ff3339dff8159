/*
 * Decides whether to show each of the two network notices and builds their text. Each form has its
 * own OPTIONS switch, read with the default "FALSE". The address form also needs the internal and
 * external addresses to differ. The slow-server form checks only its switch. Closing a shown
 * notice with its check box checked writes "TRUE" to that form's switch, so later runs skip it.
 * NetworkNoticeLines joins the form's opening lines, the shared port list and a closing reference
 * to the troubleshooting address.
 */
#include "app/NetworkNotice.h"

#include <string>
#include <vector>

#include "app/SettingsKeys.h"

namespace vrh {
namespace {

// The ports to open, the same in both forms.
const std::vector<std::string> kPorts = {"6069", "7068", "7069", "7070", "7071", "9006"};

const std::vector<std::string> kAddressFormStart = {
    "We have detected that your internal IP address is different from ",
    "your external IP Address.",
    "This is possible if you are behind a firewall, router, or on a ",
    "network.",
    "This could possible cause you to connect via TCP.  You will only ",
    "be able to do real time battles against UPD players.",
    "",
    "For better performance you will want to open the ports mentioned ",
    "below so that you can connect via UDP.",
    "",
    "The following ports will need to be opened for incoming and ",
    "outgoing messages:",
};

const std::vector<std::string> kSlowServerFormStart = {
    "It has taken a while to contact the game server.  The server may ",
    "be down or your machine may have a problem communicating ",
    "with the game server.",
    "This is possible if you are behind a firewall, router, or on a ",
    "network.",
    "",
    "If you never have been able to contact the game server the ",
    "following ports will need to be opened for incoming and outgoing ",
    "messages:",
};

// The settings key that switches a form off for good.
const SettingsKey& DisableKey(NoticeForm form) {
  // The address form maps to DISABLE_TCP_UDP_1 and the slow-server form to DISABLE_TCP_UDP_2, so
  // switching one off leaves the other showing.
  return form == NoticeForm::kAddress ? keys::kDisableAddressNotice : keys::kDisableSlowServerNotice;
}

bool FormSwitchedOff(Settings& settings, NoticeForm form) {
  // A missing key reads as "FALSE", so a form shows until the player switches it off.
  return IsFlagSet(settings.ReadText(DisableKey(form), "FALSE"), FlagCase::kExact);
}

void ShowForm(Settings& settings, LauncherDialogs& dialogs, NoticeForm form) {
  // Only a checked box writes; closing with the box unchecked leaves the key as it was and never
  // writes "FALSE" back.
  if (dialogs.ShowNetworkNotice(form)) settings.WriteText(DisableKey(form), "TRUE");
}

}  // namespace

std::vector<std::string> NetworkNoticeLines(NoticeForm form,
                                            const std::string& troubleshootingAddress) {
  // Copies the form's opening lines, so the shared constants stay unchanged across calls.
  std::vector<std::string> lines =
      form == NoticeForm::kAddress ? kAddressFormStart : kSlowServerFormStart;
  lines.insert(lines.end(), kPorts.begin(), kPorts.end());
  // The reference spans three entries: for an address A they are "Please refer to ", "A for " and
  // "further assistance.", after one empty line.
  lines.insert(lines.end(),
               {"", "Please refer to ", troubleshootingAddress + " for ", "further assistance."});
  return lines;
}

void RunAddressForm(Settings& settings, LauncherDialogs& dialogs,
                    const std::string& internalAddress, const std::string& externalAddress) {
  // A switched-off form stays silent even when the addresses differ.
  if (FormSwitchedOff(settings, NoticeForm::kAddress)) return;
  if (internalAddress == externalAddress) return;
  ShowForm(settings, dialogs, NoticeForm::kAddress);
}

void RunSlowServerForm(Settings& settings, LauncherDialogs& dialogs) {
  // There is no address test here: the caller reaching this point is itself the trigger.
  if (FormSwitchedOff(settings, NoticeForm::kSlowServer)) return;
  ShowForm(settings, dialogs, NoticeForm::kSlowServer);
}

}  // namespace vrh
