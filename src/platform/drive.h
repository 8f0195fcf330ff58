// The drive: the host folders behind the program's plain file names.
//
// The magazine opens its data files by plain names in its current directory
// and writes its two screen files there. That directory is found once,
// before the program runs and before any display opens, the way a DOS drive
// is mounted before a program is started from it:
//
//   1. the current folder, when any of the issue's files is in it: then every
//      name means the current folder's file, exactly as it always did (an
//      issue that lacks a file still ends with the original's run-time error);
//   2. else the folder VLMA1_ISSUE names, which must hold every one of them;
//   3. else the issue folder beside the program, when it holds them all:
//      issue/ beside it in a build tree, ../share/vlma1/issue from the bin/
//      folder of an installed program;
//   4. else the current folder after all, where the first open fails with the
//      run-time error the original gave when started from a wrong folder.
//
// An issue found anywhere but in the current folder may be read-only and
// shared by every user, so the files the program creates go to a private
// folder instead (mkdtemp under $TMPDIR, else /tmp), made at the first create
// and removed with whatever it holds on every way out of the program (an end
// hook). A name is read from the private folder when the run made a file of
// that name there, else from the issue's folder. Trace lines keep the plain
// names; where the issue was found is traced once, when it is mounted.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace vlma1 {

// The files of an issue: the data files and the graphics driver.
inline constexpr std::array<const char*, 7> kIssueFiles = {
    "VLMA1ANS.DAT", "VLMA1ART.DAT", "VLMA1FIC.DAT", "VLMA1MUS.DAT", "VLMA1POE.DAT", "VLMA1VGA.DAT", "SVGA256.BGI",
};

// The installed issue's folder, relative to the folder of the installed program.
inline constexpr const char* kInstalledIssueFromProgram = "../share/vlma1/issue";

enum class IssueSource {
  CurrentFolder,  // any of the issue's files is in the current folder
  Named,          // VLMA1_ISSUE
  BesideProgram,  // issue/ or ../share/vlma1/issue beside the executable
  Nowhere,        // none of these: the current folder, as the original did
};

struct IssueLocation {
  IssueSource source = IssueSource::CurrentFolder;
  std::string folder;  // absolute; empty for the current folder
};

// Looks for the issue in the order above. `named` is VLMA1_ISSUE's value
// (empty when unset), `program` the executable's path (empty when unknown).
// Nothing, with `problem` saying which folder lacks which files, when `named`
// is not a folder holding every file of the issue.
std::optional<IssueLocation> LocateIssue(const std::string& named, const std::string& program, std::string& problem);

// The path of the running executable (/proc/self/exe); empty where the
// system does not tell it.
std::string ProgramPath();

// Makes `issue` the folder behind the program's names and traces where it was
// found: `issue from=current|VLMA1_ISSUE|program|nowhere [folder=PATH]`.
void MountIssue(const IssueLocation& issue);

// What is mounted: the issue's folder (empty: the current folder) and the
// private folder for the files the program creates (empty: the current
// folder when the issue is there; not made yet otherwise).
struct DriveState {
  std::string issueFolder;
  bool privateWrites = false;
  std::string privateFolder;
};
extern DriveState Drive;

// The host path at which the program reads, or deletes, `name` (a path
// relative to its current DOS folder; an absolute one stands as it is).
std::string PathToRead(const std::string& name);

// The host path at which the program creates `name`. The first call that
// needs the private folder makes it; when it cannot be made, the program ends
// with the DOS error for the folder at `place`.
std::string PathToCreate(const std::string& name, const std::string& place);

// Back to the current folder for every name, the private folder removed
// (between tests).
void ResetDrive();

}  // namespace vlma1
