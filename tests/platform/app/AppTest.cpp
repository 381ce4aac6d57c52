// Opening the privacy-policy page and quitting: only web addresses reach the opener, the opener
// gets the address as one argument (no shell in between), and headless runs start nothing.
#include "platform/app/App.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "../store/TempDir.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Puts a stand-in `xdg-open` first on PATH that writes its arguments, one a line, to a file.
struct FakeOpener : ::testing::Test {
  test::TempDir dir;
  fs::path record = dir.path() / "opened.txt";

  void SetUp() override {
    const fs::path script = dir.path() / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                          << ".tmp'\nmv '" << record.string() << ".tmp' '" << record.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("PATH", (dir.path().string() + ":" + std::getenv("PATH")).c_str(), 1);
  }

  // What the opener was given, waiting a little for it to run.
  std::string opened(std::chrono::milliseconds patience = std::chrono::milliseconds(3000)) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!fs::exists(record) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(record);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(FakeOpener, HeadlessRunsRecordTheAddressButStartNothing) {
  EXPECT_FALSE(App::openerEnabled());
  EXPECT_TRUE(App::openUrl("https://kickbout.example/privacy"));
  EXPECT_EQ(App::lastOpenedUrl(), "https://kickbout.example/privacy");
  EXPECT_EQ(opened(std::chrono::milliseconds(300)), "");
}

TEST_F(FakeOpener, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  App::setOpenerEnabled(true);
  // Through a shell this would run `touch`; as one argument it is just an odd address.
  const std::string url = "https://kickbout.example/p?a=1;touch${IFS}" + (dir.path() / "pwned").string() + "&b=$(id)";
  EXPECT_TRUE(App::openUrl(url));
  EXPECT_EQ(opened(), url + "\n");
  EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
}

TEST_F(FakeOpener, OnlyWebAddressesAreOpened) {
  App::setOpenerEnabled(true);
  const char* refused[] = {
      "file:///etc/passwd", "javascript:alert(1)", "", "https://", "http:///path", "ftp://kickbout.example/",
      "-https://kickbout.example", " https://kickbout.example", "https://kickbout.example/a b",
      "https://kickbout.example/\nsecond", "kickbout.example/privacy",
  };
  ASSERT_TRUE(App::openUrl("http://kickbout.example/first"));
  EXPECT_EQ(opened(), "http://kickbout.example/first\n");
  fs::remove(record);
  for (const char* url : refused) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(App::openUrl(url)) << url;
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("refused"), std::string::npos) << url;
    EXPECT_EQ(App::lastOpenedUrl(), "http://kickbout.example/first") << url;
  }
  EXPECT_TRUE(App::openUrl("HTTPS://Kickbout.Example/Privacy"));
  EXPECT_EQ(opened(), "HTTPS://Kickbout.Example/Privacy\n");
}

TEST(AppQuit, SetsTheQuitFlag) {
  EXPECT_FALSE(App::quitRequested());
  App::quit();
  EXPECT_TRUE(App::quitRequested());
}

}  // namespace
}  // namespace kb
