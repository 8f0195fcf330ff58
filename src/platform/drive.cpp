// The drive: where the program's names are read and created. See drive.h.
#include "platform/drive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/trace.h"

namespace vlma1 {

DriveState Drive;

namespace {

namespace fs = std::filesystem;

// Whether `path` names an entry of any kind (a link is not followed).
bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Whether `path` is a regular file in its own name, as DosFile opens one.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The issue's files that `folder` lacks, separated by ", ".
std::string MissingFiles(const fs::path& folder) {
  std::string missing;
  for (const char* name : kIssueFiles) {
    if (IsRegularFile((folder / name).string())) continue;
    missing += (missing.empty() ? "" : ", ") + std::string(name);
  }
  return missing;
}

std::string Absolute(const std::string& folder) {
  std::error_code ignored;
  const fs::path absolute = fs::absolute(folder, ignored);
  return (absolute.empty() ? fs::path(folder) : absolute).lexically_normal().string();
}

// `name` under `folder`; the name as it stands for the current folder or an
// absolute name.
std::string Under(const std::string& folder, const std::string& name) {
  if (folder.empty() || fs::path(name).is_absolute()) return name;
  return (fs::path(folder) / name).string();
}

void RemovePrivateFolder() {
  if (Drive.privateFolder.empty()) return;
  std::error_code ignored;
  fs::remove_all(Drive.privateFolder, ignored);
  TraceEvent("rmdir " + Drive.privateFolder);
  NoteFolderRemoved(Drive.privateFolder);
  Drive.privateFolder.clear();
}

}  // namespace

std::optional<IssueLocation> LocateIssue(const std::string& named, const std::string& program, std::string& problem) {
  for (const char* name : kIssueFiles) {
    if (Exists(name)) return IssueLocation{IssueSource::CurrentFolder, {}};
  }

  if (!named.empty()) {
    std::error_code error;
    if (!fs::is_directory(named, error)) {
      problem = "VLMA1_ISSUE=" + named + " is not a folder";
      return std::nullopt;
    }
    if (const std::string missing = MissingFiles(named); !missing.empty()) {
      problem = "VLMA1_ISSUE=" + named + ": the folder lacks the issue's " + missing;
      return std::nullopt;
    }
    return IssueLocation{IssueSource::Named, Absolute(named)};
  }

  if (!program.empty()) {
    // The program's path is its real one (/proc/self/exe resolves links), so
    // ".." is taken lexically.
    const fs::path folder = fs::path(program).parent_path();
    for (const fs::path& candidate : {folder / "issue", (folder / kInstalledIssueFromProgram).lexically_normal()}) {
      if (MissingFiles(candidate).empty()) return IssueLocation{IssueSource::BesideProgram, Absolute(candidate.string())};
    }
  }
  return IssueLocation{IssueSource::Nowhere, {}};
}

std::string ProgramPath() {
  std::error_code error;
  const fs::path path = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

void MountIssue(const IssueLocation& issue) {
  ResetDrive();
  Drive.issueFolder = issue.folder;
  Drive.privateWrites = !issue.folder.empty();
  switch (issue.source) {
    case IssueSource::CurrentFolder: TraceEvent("issue from=current"); break;
    case IssueSource::Named: TraceEvent("issue from=VLMA1_ISSUE folder=" + issue.folder); break;
    case IssueSource::BesideProgram: TraceEvent("issue from=program folder=" + issue.folder); break;
    case IssueSource::Nowhere: TraceEvent("issue from=nowhere"); break;
  }
}

std::string PathToRead(const std::string& name) {
  // Only a file the run made is in the private folder, and it hides the
  // issue's file of the same name, as a file written over it would.
  if (!Drive.privateFolder.empty()) {
    const std::string own = Under(Drive.privateFolder, name);
    if (IsRegularFile(own)) return own;
  }
  return Under(Drive.issueFolder, name);
}

std::string PathToCreate(const std::string& name, const std::string& place) {
  if (!Drive.privateWrites) return Under(Drive.issueFolder, name);
  if (Drive.privateFolder.empty()) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = (fs::path(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") / "vlma1-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) RunError(DosErrorFor(errno, pattern), place);
    Drive.privateFolder = pattern;
    NoteFolderCreated(pattern);
    TraceEvent("mkdir " + pattern);
    AtProgramEnd(RemovePrivateFolder);
  }
  return Under(Drive.privateFolder, name);
}

void ResetDrive() {
  RemovePrivateFolder();
  Drive = DriveState{};
}

}  // namespace vlma1
