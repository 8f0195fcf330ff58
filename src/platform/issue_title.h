// The title of the issue the reader is built for ("Velmora Magazine #1"),
// from the content folder's issue file: the window shows it in its title bar.
#pragma once

namespace vlma1 {

extern const char kIssueTitle[];

}  // namespace vlma1
