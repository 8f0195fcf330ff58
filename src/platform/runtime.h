// The run-time: how the program ends. Every way out goes through one place,
// FinishProgram, which puts the real display back first, stops what plays,
// then reports, so a user's terminal is never left in raw mode under a
// message.
//
// RunError and Halt unwind the stack to RunProgram (so every RAII owner gives
// back what it holds) by throwing ProgramEnd; nothing else catches it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vlma1 {

enum class EndKind {
  Normal,        // the program ended itself (exit code 1 on every normal path)
  RunTimeError,  // a file or heap failure: "Runtime error N at PLACE."
  ScriptEnded,   // a headless key script ran out while the program wanted a key
  Interrupted,   // a signal or a closed window
  Failure,       // a component's own failure report (graphics start-up), printed verbatim
};

struct ProgramEnd {
  EndKind kind;
  int code;
  std::string place;  // for run-time errors
  std::string message = {};  // for failures: printed as it stands
};

// Ends the program with exit code `code` (no report).
[[noreturn]] void Halt(int code);

// Ends the program with "Runtime error CODE at PLACE." and exit code CODE.
[[noreturn]] void RunError(int code, const std::string& place);

// Ends the program with `message` on standard output, printed once the
// display is back and the music stopped, and exit code `code`.
[[noreturn]] void FailWithMessage(int code, const std::string& message);

// Ends the program of the given kind (used by backends).
[[noreturn]] void EndProgram(EndKind kind, int code);

// Runs the program body and ends it through the exit path; returns the
// process exit code.
int RunProgram(const std::function<void()>& body);

// Does everything the exit path does for `end` and returns the exit code.
// Safe to call once per run; later calls only return the code.
int FinishProgram(const ProgramEnd& end);

// Work that must happen on every way out, before the report: stopping the
// music, releasing the audio device. Registered by the component that owns it.
void AtProgramEnd(std::function<void()> hook);

// Files this run created and has not deleted yet (the temporary screen
// files). They are removed on every way out but the normal one, so an
// interrupted run leaves nothing behind.
void NoteFileCreated(const std::string& name);
void NoteFileDeleted(const std::string& name);

// The command line's arguments after the program's name, as the run-time
// keeps them for the program to read at any time.
extern std::vector<std::string> ProgramArguments;

// Output to the real standard output, CP437 text shown as UTF-8.
void HostPrint(const std::string& cp437Text);

// Clears the exit path's state between tests.
void ResetRuntime();

}  // namespace vlma1
