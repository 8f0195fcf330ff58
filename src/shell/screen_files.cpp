// The temporary screen files: the whole text screen saved to a 4000-byte
// file and later put back, the file deleted. The shell keeps the user's DOS
// screen in "1.tmp" for the whole run and the main menu's screen in "2.tmp"
// while a section menu is open.
//
// Every file operation is checked: a failure ends the program through the
// run-time error path. A load changes the screen only after the whole file
// has been read and deleted, so a failing load never leaves half a screen.
#include <algorithm>

#include "shell/shell.h"

namespace vlma1 {

namespace {
std::string Place(const char* operation, const std::string& name) { return std::string(operation) + "(\"" + name + "\")"; }
}  // namespace

void SaveScreenFile(const std::string& name) {
  std::string place = Place("SaveScreenFile", name);
  HeapBuffer buffer(kTextScreenBytes, place);
  DosFile file = DosFile::Create(name, place);
  std::copy(Video.text.begin(), Video.text.end(), buffer.data());
  file.Write(buffer.data(), buffer.size());
  file.Close();
}

void LoadScreenFile(const std::string& name) {
  std::string place = Place("LoadScreenFile", name);
  HeapBuffer buffer(kTextScreenBytes, place);
  DosFile file = DosFile::Open(name, place);
  file.Read(buffer.data(), buffer.size());
  file.Close();
  DeleteDosFile(name, place);
  std::copy(buffer.data(), buffer.data() + buffer.size(), Video.text.begin());
}

}  // namespace vlma1
