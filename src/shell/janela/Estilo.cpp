/*
 * Gives the application its style, Qt's translated texts, its fonts and its pictures. The
 * functions keep no state of their own, but the style and the translator are set on the
 * application object, which must exist first. TELMORA_FIGURAS_PNG decides at build time whether
 * pictures come from PNG or SVG resources; both ways fit and centre them alike.
 */
#include "shell/janela/Estilo.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QPainter>
#include <QStyleFactory>
#ifdef TELMORA_FIGURAS_PNG
#include <QImage>
#else
#include <QSvgRenderer>
#endif

#include "platform/FbError.h"

void AplicaEstiloTurquoiseGray(QApplication& Aplicacao)
{
    QFile folha(QStringLiteral(":/recursos/turquoise-gray.qss"));
    // Checked before anything is set, so a failure leaves the application's look as it was.
    if (!folha.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Não foi possível carregar o estilo \"Turquoise Gray\": ") +
                              folha.errorString());
    // create() gives null when the style is not available; the current style then stays under the
    // sheet. setStyle() takes ownership.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        Aplicacao.setStyle(fusion);
    Aplicacao.setStyleSheet(QString::fromUtf8(folha.readAll()));
}

bool InstalaTraducaoQt(QCoreApplication& Aplicacao)
{
    // Installing does not take ownership, so the application is made the parent and keeps the
    // translator alive.
    auto* Traducao = new QTranslator(&Aplicacao);
    // The first folder that loads wins. Each load also tries less specific names, such as
    // qtbase_pt after qtbase_pt_BR.
    for (const QString& Pasta : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/translations")})
        if (Traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                           Pasta))
            return QCoreApplication::installTranslator(Traducao);
    delete Traducao;
    return false;
}

// The substitutions hold for the whole program; names already listed are not added again, so
// repeated calls do no harm.
QFont FonteTahoma(int Pixels, bool Negrito)
{
    // Linux machines rarely have Tahoma; these are drawn at the same size.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Verdana")});
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(Pixels);
    f.setBold(Negrito);
    return f;
}

QPixmap Figura(const QString& Nome, const QSize& Tamanho)
{
    QPixmap figura(Tamanho);
    // A new pixmap's contents are undefined. This also makes a missing picture come back as a
    // transparent pixmap of the size asked.
    figura.fill(Qt::transparent);
#ifdef TELMORA_FIGURAS_PNG
    const QImage desenho(QStringLiteral(":/recursos/%1.png").arg(Nome));
    if (desenho.isNull())
        return figura;
    const QImage ajustado = desenho.scaled(Tamanho, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter pintor(&figura);
    // Dividing by 2.0 keeps the half pixel: a height of 15 in 32 starts at 8.5.
    pintor.drawImage(QPointF((Tamanho.width() - ajustado.width()) / 2.0, (Tamanho.height() - ajustado.height()) / 2.0),
                     ajustado);
#else
    QSvgRenderer desenho(QStringLiteral(":/recursos/%1.svg").arg(Nome));
    if (!desenho.isValid())
        return figura;
    // A 100x50 drawing asked at 32x32 becomes 32x16 and starts at (0, 8).
    QSizeF ajustado = desenho.defaultSize();
    ajustado.scale(Tamanho, Qt::KeepAspectRatio);
    QPainter pintor(&figura);
    pintor.setRenderHint(QPainter::Antialiasing);
    desenho.render(&pintor, QRectF(QPointF((Tamanho.width() - ajustado.width()) / 2,
                                           (Tamanho.height() - ajustado.height()) / 2),
                                   ajustado));
#endif
    return figura;
}
