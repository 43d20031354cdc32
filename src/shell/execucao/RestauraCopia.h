#pragma once
// Putting a safety copy of the Quavino file back in the file's place.
//
// The safety copy of a local file (CopiaPeloMotor) is a whole database file
// beside it: the engine's backup of every page was turned back into a
// database when the copy was made. Putting it back is therefore no restore
// of a backup (a gbak restore would not even read it): its bytes go in under
// the file's name, while no program, server or embedded engine, has the file
// open. Through a server of this machine that is so once the server has no
// attachment on it (it lets go of the file then). When the settings send the
// file through that server, or the file is the server's own, the server
// writes the bytes that go in (its engine's backup of the copy turned back
// into a database, as the copy itself was made), so that the file put back
// is one it may open; the check afterwards goes the way the run goes.
//
// The converted file is kept aside under a dated name (never written over,
// never removed) and the copy stays where it is, to be used again.
//
// A file on another machine ("host:path") has its copy there, as the
// engine's backup file (<copy>.nbk), and nothing on this side reaches that
// machine's folder but its server. The server does it all then: it turns
// the copy back into a database beside the file first (the copy is whole
// and opens as a Quavino, or nothing moves), keeps the converted file as a
// backup file of its own under the dated name, removes the converted file
// once nobody has it open (as DROP DATABASE does) and turns the copy back
// into a database under the file's name. Which copies are there, the
// file's backup history tells: the server notes every backup it makes.
#include <QDateTime>
#include <QString>

#include "core/Ui.h"
#include "platform/FbDatabase.h"

// How a restore went, in the operator's words.
struct TRestauracao {
    bool Feita = false;
    QString Mensagem;
    // Where the converted file is kept, once it was moved aside.
    QString Guardado;
};

// The name the converted file `Arquivo` is kept under by a restore made at
// `Quando`: beside it, "-convertido-" and the date after its name; on
// another machine, the backup file of that name (".nbk" after it).
QString NomeDoGuardado(const QString& Arquivo, const QDateTime& Quando);

// Why `Copia` cannot be put back in place of `Arquivo` now: not a whole
// safety copy of that file by this tool's naming (beside it, its name
// followed by "-copia-" and the date; on another machine, one its backup
// history names), or either one open in another program. Empty text when
// it can. `Modelo` gives the login and the server of this machine asked who
// is attached; it must not hold the file itself.
QString RecusaRestauracao(const QString& Copia, const QString& Arquivo, const platform::FbDatabase& Modelo);

// Checks as RecusaRestauracao does, then: copies `Copia`'s bytes beside
// `Arquivo`, by this process or by the server (the gauge and the label show
// how far), moves the converted file to `Guardado` (which must not exist),
// gives the copy's bytes the file's name, and attaches the result as
// `Modelo` would and counts the rows of the run's tables. On another
// machine its server does the same in its own way (see above), `Guardado`
// being the backup file the converted file is kept as (NomeDoGuardado).
// Every failure says what happened and where the converted file is.
TRestauracao RestauraCopia(ui::Application& Frente, const platform::FbDatabase& Modelo, const QString& Copia,
                           const QString& Arquivo, const QString& Guardado, ui::Gauge& Barra, ui::Label& lblInfo);
