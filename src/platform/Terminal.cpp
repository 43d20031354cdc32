#include "platform/Terminal.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
bool IsTerminal(std::FILE* stream)
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}
}  // namespace

bool OutputIsTerminal() { return IsTerminal(stdout); }
bool InputIsTerminal() { return IsTerminal(stdin); }

std::optional<QString> ReadHiddenLine()
{
    if (!InputIsTerminal())
        return std::nullopt;
#ifdef Q_OS_WIN
    HANDLE entrada = GetStdHandle(STD_INPUT_HANDLE);
    DWORD antes = 0;
    const bool temModo = GetConsoleMode(entrada, &antes) != 0;
    if (temModo)
        SetConsoleMode(entrada, antes & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
#else
    termios antes{};
    const bool temModo = tcgetattr(STDIN_FILENO, &antes) == 0;
    if (temModo) {
        termios semEco = antes;
        semEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &semEco);
    }
#endif
    std::string linha;
    std::getline(std::cin, linha);
#ifdef Q_OS_WIN
    if (temModo)
        SetConsoleMode(entrada, antes);
#else
    if (temModo)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
#endif
    return QString::fromStdString(linha);
}

void IgnoreBrokenPipe()
{
#ifndef Q_OS_WIN
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

void CatchInterrupt(void (*handler)(int))
{
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
}

void RestoreInterrupt()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

}  // namespace platform
