// The run-time: how the program ends. Every way out goes through one place,
// FinishProgram, which puts the real display back first, stops what plays,
// then reports, so a user's terminal is never left in raw mode under a
// message.
//
// RunError and Halt unwind the stack to RunProgram (so every RAII owner gives
// back what it holds) by throwing ProgramEnd; nothing else catches it.
//
// Signals whose default action ends the process (crash signals aside) end
// the program through the same path: the handler only notes the signal and
// wakes the backend's wait, and the wait ends the program with exit code
// 128 + the signal, as the shell reports a process that the signal killed.
// So the display comes back, the music stops and the temporary files go
// whatever the signal.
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

// The folder those files are made in when it is the run's own (the private
// folder of an issue read from elsewhere), for a crash to remove it too.
void NoteFolderCreated(const std::string& path);
void NoteFolderRemoved(const std::string& path);

// Removes those files, then that folder once empty, from a crash signal's
// handler (a fault, or SIGSEGV or SIGABRT sent from outside), where the exit
// path cannot run. Only async-signal-safe calls; only regular files, as the
// exit path does.
void RemoveCreatedFilesInCrash();

// The command line's arguments after the program's name, as the run-time
// keeps them for the program to read at any time.
extern std::vector<std::string> ProgramArguments;

// Catches every signal that would end the process by default and says
// nothing about the program's own state: SIGHUP, SIGINT, SIGQUIT, SIGTERM,
// SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
// SIGIO, SIGPWR, SIGSTKFLT and the real-time signals. (The faults, SIGSEGV
// and its kind, cannot wait for the program to look: the terminal backend
// deals with them in their handler.) Only signals found at their default
// action are caught: one ignored when the program started (nohup, a
// background job) stays ignored, and a handler someone else installed (a
// profiler's SIGPROF) stays in place. Calling it again changes nothing.
// StartPlatform calls it once the backend is chosen; FinishProgram and
// ResetRuntime put the actions found back.
void CatchEndSignals();
void ReleaseEndSignals();

// The file descriptor the handler writes one byte to for each end signal,
// so that a backend asleep in poll() or on another thread wakes up; -1 for
// none. The backend that sleeps sets it and clears it when it closes.
void WakeOnEndSignal(int fd);

// Ends the program (exit code 128 + N) when end signal N has arrived. The
// backends call it whenever the program waits or looks for a key.
void EndIfSignalled();

// Output to the real standard output, CP437 text shown as UTF-8.
void HostPrint(const std::string& cp437Text);

// Where no terminal is under the program (the browser page), what HostPrint
// prints also appears on the DOS screen at the cursor, as DOS wrote a
// program's last words. Set by the backend; ResetRuntime clears it.
void ShowHostPrintOnScreen(bool shown);

// Clears the exit path's state between tests.
void ResetRuntime();

}  // namespace vlma1
