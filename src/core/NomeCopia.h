#pragma once
// How the copies of a Quavino file are named: beside it, the safety copy
// "<name>-copia-<yyyyMMdd-HHmmss>[-n].<extension>", with ".nbk" after it
// while the engine's backup is being made, and the rehearsal's copy
// "<name>-simulacao-<yyyyMMdd-HHmmss>[-n].<extension>"; and the converted
// file kept aside when a safety copy is put back in its place,
// "<name>-convertido-<yyyyMMdd-HHmmss>[-n].<extension>". One place for the
// run that names them, the repair that looks for a cut-off one, the report
// that must never be written over one and the restore that knows a copy.
#include <QDateTime>
#include <QRegularExpression>
#include <QString>

// What follows the file's name in the name of its copy made at `Quando`.
QString MarcaCopia(const QDateTime& Quando);

// The same for the rehearsal's copy.
QString MarcaSimulacao(const QDateTime& Quando);

// The same for the converted file kept aside by a restore.
QString MarcaGuardado(const QDateTime& Quando);

// The names of the copies of a file whose name without its extension is
// `NomeBase`: whole or half-made, or (SoIncompletas) only the half-made ones.
// Letter case counts where the system's file names make it count.
QRegularExpression PadraoCopias(const QString& NomeBase, bool SoIncompletas);

// The names of the rehearsal's copies of that file, and of what the engine's
// backup of one leaves beside it (".nbk"). A rehearsal removes its copy when
// it ends, so one found with no program on it was cut off.
QRegularExpression PadraoSimulacoes(const QString& NomeBase);

#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity kCaixaNomesArquivo = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity kCaixaNomesArquivo = Qt::CaseSensitive;
#endif
