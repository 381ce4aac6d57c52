#include "platform/app/App.h"

#include "platform/core/Engine.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace kb {
namespace {

struct AppState {
  std::string lastOpened;
  bool openerEnabled = false;
  bool quitRequested = false;
};

AppState& state() {
  static AppState s;
  return s;
}

void say(const std::string& line) {
  std::fprintf(stderr, "kickbout: %s\n", line.c_str());
  Log::write(line);
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// A web address with a host and nothing a terminal or an opener could read as something else.
bool isWebAddress(const std::string& url) {
  std::size_t rest = 0;
  if (startsWithNoCase(url, "https://")) rest = 8;
  else if (startsWithNoCase(url, "http://")) rest = 7;
  else return false;
  if (url.size() == rest || url[rest] == '/' || url.size() > 4096) return false;
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

#ifdef __EMSCRIPTEN__
// In a browser the address opens in a new tab; the page cannot start processes.
bool spawnOpener(const std::string& url) {
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
  return true;
}
#else
bool spawnOpener(const std::string& url) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The opener should not inherit the game's blocked or ignored signals.
  sigset_t none;
  sigemptyset(&none);
  sigset_t reset;
  sigemptyset(&reset);
  for (const int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&reset, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &reset);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &files, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) {
    say("could not start xdg-open to open " + url + ": " + std::strerror(rc));
    return false;
  }
  // Reap the opener whenever it ends, so it never lingers as a zombie.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}
#endif

}  // namespace

bool App::openUrl(const std::string& url) {
  if (!isWebAddress(url)) {
    say("refused to open \"" + url + "\": only http and https addresses are opened");
    return false;
  }
  state().lastOpened = url;
  if (!state().openerEnabled) {
    Log::write("open " + url + " (opener off in this run)");
    return true;
  }
  Log::write("open " + url);
  spawnOpener(url);
  return true;
}

const std::string& App::lastOpenedUrl() { return state().lastOpened; }
void App::setOpenerEnabled(bool enabled) { state().openerEnabled = enabled; }
bool App::openerEnabled() { return state().openerEnabled; }
void App::quit() {
  state().quitRequested = true;
  // The running engine ends its frame loop too: one quit for the whole game.
  if (Engine* e = Engine::currentOrNull()) e->quit();
}
bool App::quitRequested() { return state().quitRequested; }

}  // namespace kb
