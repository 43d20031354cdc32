#pragma once
// The look of the window: the "Turquoise Gray" style (turquoise accents on
// gray, flat buttons), its fonts, the pictures it draws from SVG resources
// and Qt's own words in Portuguese.
#include <QFont>
#include <QPixmap>
#include <QString>

class QApplication;
class QCoreApplication;

// Fusion as the base and the style sheet of the resources; raises a
// platform::Error when the style sheet cannot be read.
void AplicaEstiloTurquoiseGray(QApplication& Aplicacao);

// Tahoma, or the closest font of the system, at a height in pixels.
QFont FonteTahoma(int Pixels, bool Negrito = false);

// An SVG picture of the resources ("logo_telmora", "abrir", ...) drawn into a
// pixmap of this size, scaled proportionally and centred.
QPixmap Figura(const QString& Nome, const QSize& Tamanho);

// Qt's own words (its boxes' standard buttons, its file dialog) in Brazilian
// Portuguese: qtbase_pt_BR from Qt's translations folder (Debian's
// qt6-translations-l10n), or from the "translations" folder beside the
// program (the Windows installer's). False when neither has it: Qt then
// speaks English.
bool InstalaTraducaoQt(QCoreApplication& Aplicacao);
