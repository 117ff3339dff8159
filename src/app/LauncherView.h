#pragma once

#include "app/DownloadPanel.h"
#include "app/EventPump.h"
#include "app/LauncherDialogs.h"
#include "app/MainWindow.h"
#include "app/MessageBoxes.h"

namespace vrh {

// Every way the launcher's behaviour reaches the player, in one object. The windows implement
// it with widgets, `vrhtool update` on a terminal, the tests with a scripted fake. Every call is
// made on the thread that runs the launcher's behaviour. Functions take only the part they use.
class LauncherView : public DownloadPanel,
                     public EventPump,
                     public MessageBoxes,
                     public LauncherDialogs,
                     public MainWindow {};

}  // namespace vrh
