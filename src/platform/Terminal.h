#pragma once
// What the command line needs of the terminal and of the process's signals,
// kept here so that nothing outside this folder calls the operating system.
#include <QString>
#include <optional>

namespace platform {

bool OutputIsTerminal();  // standard output
bool InputIsTerminal();   // standard input

// One line typed on the terminal with the echo off (the line break left
// out); nothing when standard input is no terminal.
std::optional<QString> ReadHiddenLine();

// A write to a closed pipe ("| head") fails instead of ending the process.
void IgnoreBrokenPipe();

// Ctrl+C, a request to terminate and a closed terminal (SIGINT, SIGTERM,
// SIGHUP) are taken by one thread of this program, before any other thread
// exists: the embedded engine's threads never see them (a signal that lands
// in one of them in the middle of a lock left the engine spinning). Until a
// handler is set they end the program at once, as by default. Call first
// thing in main.
void RouteStopSignals();

// What the process needs of its runtime before anything else runs: on
// Windows (MinGW), Qt's regular expressions without their JIT compiler,
// whose per-thread stack Qt frees as a thread ends after the run's own
// threads have gone, in freed memory (a crash at the end of every run under
// Wine). Call first thing in main.
void PrepareRuntime();

// From here on those signals call `handler` (on that thread, not in a
// signal context: it may do anything thread-safe); RestoreInterrupt puts the
// default back.
void CatchInterrupt(void (*handler)(int));
void RestoreInterrupt();

}  // namespace platform
