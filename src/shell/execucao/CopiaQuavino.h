#pragma once
// The ways a run copies the Quavino file: through the engine's backup
// service (whole as of one moment, while other programs use the file), byte
// for byte when nobody writes to it, or byte for byte with the file locked
// for a physical backup while others go on writing. All keep the window
// answering, show how far they have gone on the gauge and the label (`Texto`
// and the percent) and end with nothing left behind when the operator stops
// them. A copy, whole or half-made, gives no one a right to read it that the
// file itself does not give.
#include <QString>
#include <functional>
#include <optional>

#include "core/Ui.h"
#include "platform/FbDatabase.h"

// Runs `Trabalho` on a helper thread and keeps the window answering until
// it ends, calling `Mostra` at each turn (twenty times a second) to show how
// far it is. A stop the operator asks for (the window's messages raising
// it) reaches `Trabalho` through `Parar` when `Paravel`, and is raised once
// `Trabalho` has ended; otherwise the work goes on to its end. Then raises
// what `Trabalho` raised.
void EnquantoTrabalha(ui::Application& Frente, bool Paravel, const std::function<void()>& Mostra,
                      const std::function<void(const std::function<bool()>& Parar)>& Trabalho);

// The engine copies `Banco`'s file into `Copia` on a helper thread while the
// window's messages are processed. For a file on another machine the label
// counts seconds instead of a percent. `Feita` names what was made (the copy,
// or the backup file on a server), also when a stop came after it ended.
void CopiaPeloMotor(ui::Application& Frente, const platform::FbDatabase& Banco, const QString& Copia, QString& Feita, ui::Gauge& Barra,
                    ui::Label& lblInfo, const QString& Texto);

// The bytes of `Origem` into `Copia` (which must not exist), a few megabytes
// at a time. Raises a platform::Error on a read or write that fails.
void CopiaBytes(ui::Application& Frente, const QString& Origem, const QString& Copia, ui::Gauge& Barra, ui::Label& lblInfo,
                const QString& Texto);

// The bytes of `Banco`'s local file `Origem` into `Copia` while the file is
// locked for a physical backup: the programs on it go on working, their
// changes wait in the file's ".delta" and go back into it when the lock ends,
// and the copy is the file as of the moment it was locked. Unlike the
// engine's backup this leaves nothing in the file's backup history, on which
// a shop's own incremental backups are based. The lock ends whatever happens
// (a stop included); a lock left by a process that was killed is ended by the
// next run (TClassesConversaoController::ConfereModoBackup). Commits the
// default transaction of `Banco`.
void CopiaTravada(ui::Application& Frente, platform::FbDatabase& Banco, const QString& Origem, const QString& Copia, ui::Gauge& Barra,
                  ui::Label& lblInfo, const QString& Texto);

// Why a copy of `Precisa` bytes cannot go into the folder of `Copia`: the
// free and needed megabytes, for the operator's message; nothing when it can
// (or when the system cannot tell).
std::optional<QString> FaltaEspaco(const QString& Copia, qint64 Precisa);
