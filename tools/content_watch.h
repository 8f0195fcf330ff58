// Live rebuilding: vlma1-build --watch CONTENT_DIR OUT_DIR.
//
// Builds once, then watches every folder of the content (inotify, new
// folders included) and builds again once the changes have settled (a save
// is often several writes and a rename), printing the files that changed,
// then the build's result: the time it took, or the refusal at once with
// its file and line, OUT_DIR keeping the last good build (a refused build
// writes nothing). Editors' own files (.swp, ~, #...#, dot files) are
// ignored.
//
// The built-in screens and the menu labels (the titles and credits) are
// compiled into the reader, not read from OUT_DIR: when they change, the
// output says so, and when this vlma1-build belongs to a build tree made
// for this very content folder, it rebuilds that tree's reader as well.
//
// Ctrl+C (or SIGTERM, SIGHUP) ends the watch between builds, with status 0.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vlma1::tools {

// `build` builds the issue and returns its summary lines, or throws
// (ContentError for a refusal). Returns the exit status.
int WatchContent(const std::filesystem::path& content, const std::filesystem::path& outDir,
                 const std::function<std::vector<std::string>()>& build);

}  // namespace vlma1::tools
