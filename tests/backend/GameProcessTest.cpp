// The game as a process: what only a whole run shows (locks, signals, exit codes).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/core/JsonText.h"

extern char** environ;

namespace ns {
namespace {

namespace fs = std::filesystem;

std::string Folder(const std::string& name) {
  auto d = fs::temp_directory_path() / ("nosignal-proc-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d.string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts the game headless on its own data folder; its stderr goes to <folder>/stderr.
pid_t StartGame(const std::string& dataDir, std::vector<std::string> extra,
                const std::string& errFile) {
  std::vector<std::string> args = {NOSIGNAL_GAME_BINARY, "--headless", "--data-dir", dataDir};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The test runner may block signals; the game must start as a shell would start it.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &files, &attr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  return pid;
}

int WaitExit(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 600; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ADD_FAILURE() << "the game did not end";
  return -1;
}

// Waits until the launch has stored its record.
bool WaitForStore(const std::string& dir) {
  for (int i = 0; i < 300; ++i) {
    if (fs::exists(dir + "/store.json")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int64_t StoredTimePlayed(const std::string& dir) {
  auto store = JsonText::Parse(ReadFile(dir + "/store.json"));
  if (!store.is_object() || !store.contains("GAME_DATA")) return -1;
  auto record = JsonText::Parse(store["GAME_DATA"].get<std::string>());
  return record.is_object() ? record.value("timePlayed", int64_t(-1)) : -1;
}

TEST(GameProcessTest, ASecondCopyOnTheSameDataFolderSaysSoAndExitsWithOne) {
  const std::string dir = Folder("shared"), own = Folder("own");
  pid_t first = StartGame(dir, {"--max-seconds", "1000000"}, own + "/first.err");
  ASSERT_TRUE(WaitForStore(dir));
  const std::string before = ReadFile(dir + "/store.json");

  const std::string err = own + "/second.err";
  EXPECT_EQ(WaitExit(StartGame(dir, {"--frames", "5"}, err)), 1);
  EXPECT_NE(ReadFile(err).find("already running with the data folder " + dir), std::string::npos)
      << ReadFile(err);
  // Another folder is another player: that copy runs.
  EXPECT_EQ(WaitExit(StartGame(own, {"--frames", "5"}, own + "/third.err")), 0);

  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  // Killed, the first copy leaves no lock behind.
  EXPECT_EQ(WaitExit(StartGame(dir, {"--frames", "5"}, err)), 0) << ReadFile(err);
  EXPECT_FALSE(before.empty());
}

TEST(GameProcessTest, QuitSignalsSaveWhatWasPlayedSinceTheLastSave) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const std::string dir = Folder("signal" + std::to_string(sig));
    // The menu saves only at launch: everything after that is lost unless the exit saves it.
    pid_t game = StartGame(dir, {"--max-seconds", "1000000"}, dir + "/err");
    ASSERT_TRUE(WaitForStore(dir));
    const int64_t atLaunch = StoredTimePlayed(dir);
    EXPECT_LE(atLaunch, 2);
    // The virtual clock runs far faster than real time: a moment is minutes of play.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    kill(game, sig);
    EXPECT_EQ(WaitExit(game), 0);
    EXPECT_GT(StoredTimePlayed(dir), atLaunch + 10);
    const std::string log = ReadFile(dir + "/nosignal.log");
    EXPECT_NE(log.find(std::string("Quitting on ") + (sig == SIGTERM  ? "SIGTERM"
                                                      : sig == SIGINT ? "SIGINT"
                                                                      : "SIGHUP")),
              std::string::npos);
    EXPECT_NE(log.find("Saving before exit\nLocal data saved"), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace ns
