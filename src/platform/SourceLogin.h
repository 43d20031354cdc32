#pragma once
// A first login to the Telmora server that cannot keep us waiting. Drivers
// honour their login timeout against a server that never answers, but not
// against one that sends a byte now and then (FreeTDS then waits for ever).
// This login runs on a helper thread with a connection of its own; past the
// timeout and a short margin we stop waiting for it, whatever the driver does,
// and leave it behind (it ends with the process).
#include <QString>

namespace platform {

// Raises SourceError with the driver's text when the login fails, or with
// "O servidor TELMORA não respondeu ao login em N segundos." when it does not
// end in time. With pumpEvents the caller's event loop keeps running
// meanwhile (the window keeps painting).
void ProbeSourceLogin(const QString& connectionString, int loginTimeout, bool pumpEvents);

// Whether a login was left behind unfinished: the program should then end
// with a quick exit, not unload the driver under that thread's feet.
bool SourceLoginAbandoned();

}  // namespace platform
