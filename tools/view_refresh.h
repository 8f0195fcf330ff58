// Showing a built issue's text, piece or picture again whenever the build
// changes: vlma1-inspect view.
//
// The view runs in a child process with the reader's own viewer on the
// reader's display (a window, the terminal, or headless). This process
// watches the files the view reads (inotify on their folders); when one of
// them is written or renamed into place, as vlma1-build and its --watch do,
// and the writes have settled, it ends the child as an end signal does (the
// display is given back whole) and starts the view again on the new files.
// When the view ends by itself (Enter or Esc, the end of a key script),
// this process ends with its status. An end signal sent to this process is
// passed on to the view, and this process then ends with the view's status;
// should this process be killed outright, the view is ended all the same.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace vlma1::tools {

// `show` runs in the child and returns its exit status.
int ShowAgainOnRebuild(const std::vector<std::filesystem::path>& files, const std::function<int()>& show);

}  // namespace vlma1::tools
