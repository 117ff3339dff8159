#pragma once

#include <string>

namespace vrh {

class Launcher;

// The main window's few calls besides its download panel.
class MainWindow {
 public:
  virtual ~MainWindow() = default;

  // Enables or disables the Play Game button.
  virtual void SetPlayGameEnabled(bool enabled) = 0;
  // The hourglass cursor over the window.
  virtual void SetBusyCursor() = 0;
  // Plays the click sound; a sound that cannot be played is silence.
  virtual void PlayClickSound() = 0;
  // Arms the one-shot timer whose handler runs the update sequence on the launcher.
  virtual void StartUpdateTimer() = 0;
  // Closing the main window ends the launcher once control is back in its event loop.
  virtual void CloseMainWindow() = 0;
  // Opens a web address or a mailto: address with the desktop's handler; the outcome is not
  // reported.
  virtual void OpenDocument(const std::string& address) = 0;
  // Shows the main window and handles its events until it closes; the window's handlers act on
  // launcher. A view without an event loop returns at once.
  virtual void RunEventLoop(Launcher& launcher) = 0;
};

}  // namespace vrh
