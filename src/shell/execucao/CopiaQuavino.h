#pragma once
// The two ways a run copies the Quavino file: through the engine's backup
// service (whole as of one moment, while other programs use the file) or, when
// nobody writes to it, byte for byte. Both keep the window answering, show how
// far they have gone on the gauge and the label (`Texto` and the percent) and
// end with nothing left behind when the operator stops them.
#include <QString>

#include "platform/FbDatabase.h"
#include "platform/Ui.h"

// The engine copies `Banco`'s file into `Copia` on a helper thread while the
// window's messages are processed. For a file on another machine the label
// counts seconds instead of a percent. `Feita` names what was made (the copy,
// or the backup file on a server), also when a stop came after it ended.
void CopiaPeloMotor(const platform::FbDatabase& Banco, const QString& Copia, QString& Feita, platform::Gauge& Barra,
                    platform::Label& lblInfo, const QString& Texto);

// The bytes of `Origem` into `Copia` (which must not exist), a few megabytes
// at a time. Raises a platform::Error on a read or write that fails.
void CopiaBytes(const QString& Origem, const QString& Copia, platform::Gauge& Barra, platform::Label& lblInfo,
                const QString& Texto);
