#pragma once
// A first login to the Telmora server that cannot keep us waiting. Drivers
// honour their login timeout against a server that never answers, but not
// against one that sends a byte now and then (FreeTDS then waits for ever).
// This login runs on a helper thread with an ODBC connection of its own;
// past the timeout and a short margin, or when the caller gives it up, we
// stop waiting for it, whatever the driver does, and leave it behind: it
// ends on its own once the driver lets go, and what it got is dropped.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/FbError.h"

namespace platform {

// Called about twenty times a second on the caller's thread while the login
// is under way, with the whole seconds left of the login timeout (0 in the
// margin past it); false gives the login up at once.
using LoginWait = std::function<bool(int secondsLeft)>;

// Raises SourceError with the driver's text and what its codes say (see
// ClassifyLogin) when the login fails, or with "O servidor TELMORA não
// respondeu ao login em N segundos." (NoAnswer) when it does not end in
// time; Stopped when `wait` gave it up. With pumpEvents the caller's event
// loop keeps running meanwhile (the window keeps painting).
void ProbeSourceLogin(const QString& connectionString, int loginTimeout, bool pumpEvents,
                      const LoginWait& wait = {});

// What the codes of a failed login's diagnostic records say, each record's
// SQLSTATE and native code in order: FreeTDS's own codes (20003 timed out,
// 20009 no server on that port, 20013 unknown host) and those of SQL Server
// and Microsoft's drivers (18456 login failed, 4060 database refused, HYT00,
// 28000, ...). The lists are kept in the facts.
SourceErrorFacts ClassifyLogin(const QStringList& states, const QList<long>& natives);

// Whether a login given up is still inside the driver: the program should
// then end with a quick exit, not unload the driver under that thread's feet.
bool SourceLoginAbandoned();

}  // namespace platform
