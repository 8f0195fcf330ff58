// Live rebuilding. See content_watch.h.
#include "tools/content_watch.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "tools/menu_labels_source.h"
#include "tools/text_content.h"

namespace fs = std::filesystem;

// Declared here so posix_spawn can hand cmake this process's own environment.
extern char** environ;

namespace vlma1::tools {

namespace {

// Each poll in the settling loop that sees another event restarts this wait, so a build starts
// only after 200 ms with no events at all.
constexpr int kSettleMs = 200;  // quiet time after the last change before a build

// Gives "[HH:MM:SS] " in local time; the 16-byte buffer holds the eight characters and the
// terminating zero.
std::string Clock() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", std::localtime(&now));
  return std::string("[") + text + "] ";
}

// std::endl flushes, so each line shows at once even when output goes to a pipe.
void Say(const std::string& line) { std::cout << Clock() << line << std::endl; }

// Files editors write beside the one being saved.
bool IsEditorsOwn(const std::string& name) {
  // Empty names, dot files, names starting with '#', backups ending in '~', swap files and the
  // ".part" temporaries the tools write before renaming are all left out of the changed set.
  return name.empty() || name[0] == '.' || name[0] == '#' || name.ends_with("~") || name.ends_with(".swp") || name.ends_with(".swx") ||
         name == "4913" || name.ends_with(".part");
}

// Owns one non-blocking inotify descriptor with a watch per folder; the map from watch descriptor
// to folder lets Take turn an event's bare name back into a path.
class Watcher {
 public:
  // fd_ is set after content_ because of the order the fields are declared in; every folder that
  // exists at start gets a watch, and one whose watch cannot be added is passed over without a
  // word.
  explicit Watcher(fs::path content) : content_(std::move(content)), fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ < 0) throw ContentError("cannot watch " + content_.string() + ": inotify is not available");
    Add(content_);
    for (const auto& entry : fs::recursive_directory_iterator(content_)) {
      if (entry.is_directory()) Add(entry.path());
    }
  }
  // Copying is deleted because two copies would close the same descriptor.
  ~Watcher() { close(fd_); }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  int Fd() const { return fd_; }

  // Reads what waits; the changed files, relative to the content folder.
  void Take(std::set<std::string>& changed) {
    // The buffer is aligned for inotify_event; the loop reads until read returns nothing (the
    // descriptor is non-blocking), so one call empties the whole queue.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) return;
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        // The step past the header and its padded name comes before any skip, so a skipped event
        // never stalls the walk.
        at += sizeof(inotify_event) + event->len;
        const auto folder = folders_.find(event->wd);
        // An event with no name concerns the watched folder itself, and an unknown descriptor has
        // no folder to join the name to.
        if (folder == folders_.end() || event->len == 0) continue;
        const std::string name = event->name;
        if (IsEditorsOwn(name)) continue;
        const fs::path path = folder->second / name;
        // A folder created or moved in gets its own watch, so files saved inside it later are seen
        // too.
        if ((event->mask & IN_ISDIR) != 0 && (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) Add(path);
        // The set keeps one entry per file; a save that writes "poems/1.txt" twice lists it once.
        changed.insert(fs::relative(path, content_).string());
      }
    }
  }

 private:
  void Add(const fs::path& folder) {
    const int wd = inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE);
    if (wd >= 0) folders_[wd] = folder;
  }

  fs::path content_;
  int fd_;
  std::map<int, fs::path> folders_;
};

// What of the content is compiled into the reader: the screens' sources and
// the labels made from the titles and credits. Nothing readable when the
// content cannot give labels (the build says why).
std::optional<std::string> CompiledIn(const fs::path& content) {
  // The labels' source, then each screen sorted by path and preceded by its name and a line end,
  // so any edit, rename or reordering changes the string; any exception gives nothing.
  try {
    std::string all = MenuLabelsSource(content);
    std::vector<fs::path> screens;
    if (fs::is_directory(content / "screens")) {
      for (const auto& entry : fs::directory_iterator(content / "screens")) screens.push_back(entry.path());
    }
    std::sort(screens.begin(), screens.end());
    for (const fs::path& screen : screens) {
      std::ifstream in(screen, std::ios::binary);
      all += screen.filename().string() + "\n" + std::string((std::istreambuf_iterator<char>(in)), {});
    }
    return all;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Takes the first line starting with "KEY:" (the cache's KEY:TYPE=VALUE form) and returns what
// follows the first '='; a missing key or file gives an empty string.
std::string CacheValue(const fs::path& cache, const std::string& key) {
  std::ifstream in(cache);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(key + ":")) return line.substr(line.find('=') + 1);
  }
  return {};
}

// The build tree this program was built in, when it builds its reader from
// `content`.
std::optional<fs::path> ReaderTreeFor(const fs::path& content) {
#ifdef VLMA1_BUILD_TREE
  const fs::path tree = VLMA1_BUILD_TREE;
  std::error_code error;
  // Comparing canonical forms lets "content" and "./content/" match; a missing cache gives an
  // empty path, and so no tree.
  const fs::path built = fs::weakly_canonical(CacheValue(tree / "CMakeCache.txt", "VLMA1_CONTENT"), error);
  if (!error && !built.empty() && built == fs::weakly_canonical(content, error)) return tree;
#endif
  (void)content;
  return std::nullopt;
}

// Runs `cmake --build TREE --target vlma1` with the signals the watch holds
// back unblocked for it; true when it succeeded.
bool RebuildReader(const fs::path& tree) {
#ifdef VLMA1_CMAKE_COMMAND
  const std::string cmake = VLMA1_CMAKE_COMMAND;
  const std::string treeText = tree.string();
  std::vector<char*> argv = {const_cast<char*>(cmake.c_str()), const_cast<char*>("--build"), const_cast<char*>(treeText.c_str()),
                             const_cast<char*>("--target"), const_cast<char*>("vlma1"), nullptr};
  // The child would inherit the mask that holds the end signals back; an empty mask with
  // POSIX_SPAWN_SETSIGMASK lets Ctrl+C stop cmake itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  // posix_spawn does no PATH search, and it returns an error number rather than setting errno.
  const int failed = posix_spawn(&child, cmake.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return false;
  int status = 0;
  // waitpid is retried while a signal interrupts it, so status is only read once the child has
  // ended.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#else
  (void)tree;
  return false;
#endif
}

}  // namespace

int WatchContent(const fs::path& content, const fs::path& outDir, const std::function<std::vector<std::string>()>& build) {
  std::error_code error;
  if (!fs::is_directory(content, error)) {
    std::cerr << "vlma1-build: " << content.string() << ": no such folder\n";
    return 1;
  }
  // The end signals wait in a signalfd, so that a build is never cut off
  // halfway and leaves no .part file behind.
  sigset_t ends;
  sigemptyset(&ends);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ends, signal);
  // Blocking comes before signalfd so no end signal arrives in between; if signalfd fails, signals
  // is -1, poll ignores that entry, and the default action ends the program.
  sigprocmask(SIG_BLOCK, &ends, nullptr);
  const int signals = signalfd(-1, &ends, SFD_CLOEXEC);
  if (signals < 0) sigprocmask(SIG_UNBLOCK, &ends, nullptr);  // then Ctrl+C ends it as any program
  // Held in an optional so the uncopyable Watcher can be built in place inside the try.
  std::optional<Watcher> watcher;
  try {
    watcher.emplace(content);
  } catch (const std::exception& failure) {
    std::cerr << "vlma1-build: " << failure.what() << "\n";
    return 1;
  }
  const std::optional<fs::path> readerTree = ReaderTreeFor(content);
  // The baseline the first changed build is compared against; it is taken before the first build.
  std::optional<std::string> compiledIn = CompiledIn(content);

  // A refusal is caught and reported, so one bad save never ends the watch; summaries print only
  // after the first build.
  const auto buildOnce = [&](bool first) {
    const auto start = std::chrono::steady_clock::now();
    try {
      const std::vector<std::string> summaries = build();
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      Say((first ? "built " : "rebuilt ") + outDir.string() + " in " + std::to_string(ms) + " ms");
      if (first) {
        for (const std::string& summary : summaries) std::cout << "    " << summary << "\n";
      }
    } catch (const std::exception& refusal) {
      Say(std::string("refused: ") + refusal.what());
      Say("    " + outDir.string() + " keeps its last good build");
    }
    std::cout.flush();
  };

  std::cout << "vlma1-build: watching " << content.string() << " for changes; Ctrl+C stops\n";
  buildOnce(true);
  for (;;) {
    pollfd waits[2] = {{watcher->Fd(), POLLIN, 0}, {signals, POLLIN, 0}};
    if (poll(waits, 2, -1) < 0 && errno != EINTR) break;
    // A pending end signal is checked before file events, so it wins even when both are ready.
    if ((waits[1].revents & POLLIN) != 0) break;
    if ((waits[0].revents & POLLIN) == 0) continue;
    std::set<std::string> changed;
    watcher->Take(changed);
    // Let the changes settle: a save is often several writes and a rename.
    for (;;) {
      pollfd more[2] = {{watcher->Fd(), POLLIN, 0}, {signals, POLLIN, 0}};
      // poll gives 0 on a timeout, which ends the settling; an end signal also ends it, and the
      // outer loop then sees it.
      if (poll(more, 2, kSettleMs) <= 0 || (more[1].revents & POLLIN) != 0) break;
      watcher->Take(changed);
    }
    if (changed.empty()) continue;
    // A file gone by now was an editor's or a tool's own temporary one,
    // unless it is one of the content's kinds.
    std::string list;
    for (const std::string& file : changed) {
      const std::string extension = fs::path(file).extension().string();
      const bool ours = extension == ".txt" || extension == ".ans" || extension == ".gif" || extension == ".mod" || extension == ".screen";
      if (fs::exists(content / file, error)) {
        list += (list.empty() ? "" : ", ") + file;
      } else if (ours) {
        list += (list.empty() ? "" : ", ") + file + " (removed)";
      }
    }
    if (list.empty()) continue;
    Say("changed: " + list);
    buildOnce(false);

    std::optional<std::string> now = CompiledIn(content);
    // When the labels cannot be read, nothing counts as a change and the old baseline stays, so
    // the next readable change is still compared against it.
    if (now && now != compiledIn) {
      if (readerTree) {
        Say("the screens or the menu labels changed; they are compiled into the reader: rebuilding it in " + readerTree->string());
        Say(RebuildReader(*readerTree) ? "the reader is rebuilt; start it again to see them" : "the reader's rebuild failed (its output is above)");
      } else {
        Say("the screens or the menu labels changed; they are compiled into the reader: rebuild it with make CONTENT=" + content.string());
      }
      compiledIn = now;
    }
  }
  std::cout << "vlma1-build: stopped watching " << content.string() << "\n";
  close(signals);
  return 0;
}

}  // namespace vlma1::tools
