#pragma once
// What the game asks of the application around it: open a web page in the desktop's browser and
// ask to quit.
//
// The opener is off until the frontend turns it on, so tests, the automation console and other
// headless runs never start a browser; the address asked for is still recorded.
#include <string>

namespace kb {

class App {
 public:
  // Only http and https addresses are accepted; anything else is refused with a message. The
  // accepted address is started with `xdg-open` as a process with an argument vector, never
  // through a shell. Returns whether the address was accepted.
  static bool openUrl(const std::string& url);
  static const std::string& lastOpenedUrl();
  static void setOpenerEnabled(bool enabled);
  static bool openerEnabled();

  static void quit();
  static bool quitRequested();
};

}  // namespace kb
