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

// From here on Ctrl+C and a request to terminate call `handler` (which may
// only set a flag); RestoreInterrupt puts the defaults back.
void CatchInterrupt(void (*handler)(int));
void RestoreInterrupt();

}  // namespace platform
