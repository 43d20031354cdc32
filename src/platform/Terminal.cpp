#include "platform/Terminal.h"

#include <QtGlobal>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <pthread.h>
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
    // The mode is changed, and later put back, only if it could be read. TCSAFLUSH also drops
    // input typed before the switch.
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
    // End of input with nothing typed gives an empty text, as an empty line does, not nullopt.
    return QString::fromStdString(linha);
}

void PrepareRuntime()
{
#ifdef Q_OS_WIN
    // Read by Qt once, at the first regular expression.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif
}

void IgnoreBrokenPipe()
{
#ifndef Q_OS_WIN
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

#ifdef Q_OS_WIN

namespace {

std::atomic<void (*)(int)> stopHandler{nullptr};

// Windows tells a console program of Ctrl+C, Ctrl+Break, its window closed,
// the user logging off and the machine shutting down on a thread of its own:
// the same stops as the signals elsewhere.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    void (*handler)(int) = stopHandler.load();
    if (!handler)
        return FALSE;  // the default: the program ends at once
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        handler(SIGINT);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        handler(SIGTERM);
        // Windows ends the process as soon as this returns: the run gets the
        // few seconds the system allows to roll back and leave.
        Sleep(4500);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void RouteStopSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

void CatchInterrupt(void (*handler)(int))
{
    RouteStopSignals();
    stopHandler = handler;
}

void RestoreInterrupt() { stopHandler = nullptr; }

#else

namespace {

std::atomic<void (*)(int)> stopHandler{nullptr};
std::atomic<bool> routed{false};

sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, s);
    return set;
}

// Never runs (the signals stay blocked); it only keeps a signal that a
// parent set to be ignored from being thrown away before sigwait takes it.
extern "C" void Nothing(int) {}

void Wait()
{
    const sigset_t set = StopSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0)
            continue;
        // Loaded anew for each signal, so a handler set or removed during the wait counts from the
        // next one.
        if (void (*handler)(int) = stopHandler.load()) {
            handler(signal);
            continue;
        }
        // What the signal does by default: the program ends by it.
        std::signal(signal, SIG_DFL);
        // raise aims at this thread, where the signal is still blocked: without this it would stay
        // pending and the loop would go on.
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        raise(signal);
    }
}

}  // namespace

void RouteStopSignals()
{
    if (routed.exchange(true))
        return;
    const sigset_t set = StopSignals();
    // Must come before the thread starts: new threads inherit this mask, and sigwait needs the
    // signals blocked.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    struct sigaction action {};
    action.sa_handler = Nothing;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaction(s, &action, nullptr);
    std::thread(Wait).detach();
}

void CatchInterrupt(void (*handler)(int))
{
    RouteStopSignals();
    stopHandler = handler;
}

void RestoreInterrupt() { stopHandler = nullptr; }

#endif

}  // namespace platform
