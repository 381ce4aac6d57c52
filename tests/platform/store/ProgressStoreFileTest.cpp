// The store on disk: values outlive the process (even a SIGKILL right after a write), a damaged
// file is set aside for a fresh store, an unwritable place falls back to memory with a warning,
// and a failing write keeps the previous value.
#include <gtest/gtest.h>
#include <signal.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "TempDir.h"
#include "platform/store/ProgressStore.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Runs `body` in a forked child that has its own store connection; returns its exit status.
// The parent must not hold an open store across the fork.
int inChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A store holding Level2 = 1, written by a child of its own.
int savedInChild(const fs::path& file) {
  return inChild([&] {
    ProgressStore::open(file);
    ProgressStore::setInt("Level2", 1);
    ProgressStore::close();
    return 0;
  });
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> setAsideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("progress.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) found.push_back(e.path());
  }
  return found;
}

struct StoreFile : ::testing::Test {
  test::TempDir dir;
  fs::path file = dir.path() / "data" / "progress.db";
  void TearDown() override { ProgressStore::close(); }
};

TEST_F(StoreFile, ValuesWrittenByOneProcessAreReadByTheNext) {
  EXPECT_EQ(inChild([&] {
              ProgressStore::open(file);
              ProgressStore::setInt("Level2", 1);
              ProgressStore::setString("0", "37");
              ProgressStore::setInt("Level3", 1);
              ProgressStore::deleteKey("Level3");
              return 0;  // _exit: no destructors, no close
            }),
            0);
  ProgressStore::open(file);
  EXPECT_TRUE(ProgressStore::isOpen());
  EXPECT_EQ(ProgressStore::getInt("Level2"), 1);
  EXPECT_EQ(ProgressStore::getString("0"), "37");
  EXPECT_FALSE(ProgressStore::hasKey("Level3"));
  ProgressStore::deleteAll();
  ProgressStore::close();

  EXPECT_EQ(inChild([&] {
              ProgressStore::open(file);
              return ProgressStore::all().empty() ? 0 : 1;
            }),
            0);
}

TEST_F(StoreFile, AWriteThatReturnedSurvivesSigkill) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    ProgressStore::open(file);
    for (std::int32_t i = 1;; ++i) {
      ProgressStore::setInt("counter", i);
      if (::write(report[1], &i, sizeof i) != sizeof i) ::_exit(3);
    }
  }
  ::close(report[1]);
  std::int32_t last = 0;
  std::int32_t got = 0;
  while (last < 300 && ::read(report[0], &got, sizeof got) == sizeof got) last = got;
  ::kill(pid, SIGKILL);
  while (::read(report[0], &got, sizeof got) == sizeof got) last = got;
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(last, 300);

  ProgressStore::open(file);
  // Every reported write had returned, so it is there; the child may have finished one more.
  EXPECT_GE(ProgressStore::getInt("counter"), last);
  EXPECT_LE(ProgressStore::getInt("counter"), last + 1);
}

// A file that is not a store the game can read, made from a good one where it helps.
struct Damage {
  const char* name;
  std::function<void(const fs::path&)> make;
};

void makeGoodStore(const fs::path& file) {
  ASSERT_EQ(inChild([&] {
              ProgressStore::open(file);
              for (int i = 0; i < 400; ++i) ProgressStore::setString("key" + std::to_string(i), std::string(300, 'x'));
              ProgressStore::close();  // checkpoints the log into the main file
              return 0;
            }),
            0);
  ASSERT_FALSE(fs::exists(file.string() + "-wal"));
}

TEST_F(StoreFile, ADamagedFileIsSetAsideAndAFreshStoreStarts) {
  const Damage cases[] = {
      {"garbage", [](const fs::path& f) { writeFile(f, std::string(5000, '\x5a') + "not a database"); }},
      {"header cut short", [](const fs::path& f) { makeGoodStore(f); fs::resize_file(f, 60); }},
      {"pages cut off", [](const fs::path& f) { makeGoodStore(f); fs::resize_file(f, fs::file_size(f) / 2); }},
      {"pages overwritten",
       [](const fs::path& f) {
         makeGoodStore(f);
         std::string bytes = readFile(f);
         for (std::size_t i = 4096 + 8; i < bytes.size(); i += 4096) bytes.replace(i, 64, std::string(64, '\xff'));
         writeFile(f, bytes);
       }},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressStore::close();
    fs::remove_all(file.parent_path());
    fs::create_directories(file.parent_path());
    c.make(file);
    const std::string damaged = readFile(file);

    ::testing::internal::CaptureStderr();
    ProgressStore::open(file);
    const std::string err = ::testing::internal::GetCapturedStderr();

    const auto aside = setAsideFiles(file.parent_path());
    ASSERT_EQ(aside.size(), 1u) << err;
    EXPECT_EQ(readFile(aside[0]), damaged);
    EXPECT_NE(err.find("could not be read"), std::string::npos) << err;
    EXPECT_NE(err.find(aside[0].string()), std::string::npos) << err;
    // The name carries the time it was set aside: progress.db.corrupt-YYYYmmdd-HHMMSS.
    EXPECT_EQ(aside[0].filename().string().size(), std::string("progress.db.corrupt-20260101-120000").size());

    EXPECT_TRUE(ProgressStore::all().empty());
    ProgressStore::setInt("Level2", 1);
    ProgressStore::close();
    ProgressStore::open(file);
    EXPECT_EQ(ProgressStore::getInt("Level2"), 1);
  }
}

TEST_F(StoreFile, AnEmptyFileIsANewStore) {
  fs::create_directories(file.parent_path());
  writeFile(file, "");
  ::testing::internal::CaptureStderr();
  ProgressStore::open(file);
  ProgressStore::setInt("Level1", 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(setAsideFiles(file.parent_path()).empty());
  EXPECT_EQ(ProgressStore::getInt("Level1"), 1);
}

// File permissions bind everyone but root; as root, the body runs as "nobody" in a child
// (which then owns the test folder), so the read-only cases are tested on every machine.
constexpr int kCannotDropRoot = 77;
int asPlainUser(const fs::path& dir, const std::function<int()>& body) {
  if (::geteuid() == 0) {
    for (const auto& e : fs::recursive_directory_iterator(dir)) (void)::lchown(e.path().c_str(), 65534, 65534);
    (void)::chown(dir.c_str(), 65534, 65534);
  }
  return inChild([&] {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      return kCannotDropRoot;
    }
    return body();
  });
}

TEST_F(StoreFile, AReadOnlyPlaceKeepsWhatWasSavedReadableButSavesNothing) {
  struct Case {
    const char* name;
    bool folderReadOnly;
  };
  for (const Case c : {Case{"read-only folder", true}, Case{"read-only file", false}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file.parent_path());
    ASSERT_EQ(inChild([&] {
                ProgressStore::open(file);
                ProgressStore::setInt("Level2", 1);
                ProgressStore::close();
                return 0;
              }),
              0);
    const std::string before = readFile(file);
    fs::permissions(c.folderReadOnly ? file.parent_path() : file, fs::perms::owner_read | fs::perms::owner_exec);

    const int status = asPlainUser(dir.path(), [&] {
      ::testing::internal::CaptureStderr();
      ProgressStore::open(file);
      ProgressStore::setInt("Level3", 1);
      const std::string err = ::testing::internal::GetCapturedStderr();
      if (err.find("will NOT be saved") == std::string::npos) return 1;
      if (ProgressStore::getInt("Level2") != 1) return 2;  // what was saved is still shown
      if (ProgressStore::getInt("Level3") != 1) return 3;  // and the session goes on in memory
      return 0;
    });
    if (status == kCannotDropRoot) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(status, 0) << "1: no warning, 2: saved progress not readable, 3: writes lost in the session";
    fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(setAsideFiles(file.parent_path()).empty());
  }
}

TEST_F(StoreFile, AFileThatCannotBeReadIsLeftAloneAndTheGamePlaysOnInMemory) {
  fs::create_directories(file.parent_path());
  ASSERT_EQ(savedInChild(file), 0);
  const std::string before = readFile(file);
  fs::permissions(file, fs::perms::none);
  const int status = asPlainUser(dir.path(), [&] {
    ::testing::internal::CaptureStderr();
    ProgressStore::open(file);
    const bool saved = ProgressStore::setInt("Level3", 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (err.find("cannot be read") == std::string::npos || err.find("will NOT be saved") == std::string::npos) return 1;
    if (saved || ProgressStore::status().kind != ProgressStore::Status::Kind::NotSaved) return 2;
    if (ProgressStore::getInt("Level3") != 1) return 3;
    return 0;
  });
  if (status == kCannotDropRoot) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(status, 0) << "1: no message, 2: the write was reported saved, 3: the session lost its write";
  EXPECT_TRUE(setAsideFiles(file.parent_path()).empty());
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readFile(file), before);
}

// As on a full disk: the session goes on with its writes, each one reported unsaved, with one
// warning; what the file held stays; the next launch finds the file as it was.
TEST_F(StoreFile, AFailingWriteIsReportedKeptForTheSessionAndWarnedOnce) {
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const int status = inChild([&] {
    ProgressStore::open(file);
    ProgressStore::setInt("Level2", 1);
    ProgressStore::setString("0", "10");
    ::dup2(err[1], 2);  // a pipe, which the file size limit below does not touch
    // No file may grow any more: every write the store tries now fails as on a full disk.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_FSIZE, &none) != 0) return 10;
    for (int i = 0; i < 5; ++i) {
      if (ProgressStore::setInt("Level2", 2)) return 11;
      ProgressStore::setString("0", "99");
      ProgressStore::setInt("Level9", 1);
    }
    if (ProgressStore::getInt("Level2") != 2) return 12;
    if (ProgressStore::getString("0") != "99") return 13;
    if (!ProgressStore::hasKey("Level9")) return 14;
    if (ProgressStore::status().kind != ProgressStore::Status::Kind::NotSaved) return 15;
    ::_exit(0);  // no space came back: what waits is lost with the process
  });
  ::close(err[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(err[0]);
  EXPECT_EQ(status, 0) << "11: reported saved, 12-14: the session lost its writes, 15: status says saved";
  std::size_t warnings = 0;
  for (auto at = text.find("could not save"); at != std::string::npos; at = text.find("could not save", at + 1)) ++warnings;
  EXPECT_EQ(warnings, 1u) << text;

  ProgressStore::open(file);
  EXPECT_EQ(ProgressStore::getInt("Level2"), 1);
  EXPECT_EQ(ProgressStore::getString("0"), "10");
  EXPECT_FALSE(ProgressStore::hasKey("Level9"));
  EXPECT_EQ(ProgressStore::status().kind, ProgressStore::Status::Kind::Saved);
}

}  // namespace
}  // namespace kb
