// The value cleaning of TConversao: pure text functions the record setters
// and the readers call on raw Telmora text. None of them raises on any text.
#include <QFile>
#include <algorithm>

#include "core/RegionalSettings.h"
#include "core/classConversao.h"
#include "platform/Caracteres.h"
#include "platform/FbError.h"


namespace {

// Telmora's empty date mask, as its date fields store a date never typed in.
const QString kMascaraDataVazia = QStringLiteral("  -   -");

// Behind each character that FRemoveCaracter or FVirgulaPonto takes out, at
// most this much of the text is kept (these functions were made for short codes).
constexpr qsizetype kRestoRemoveCaracter = 100;
constexpr qsizetype kRestoVirgulaPonto = 50;

bool Digito(QChar c) { return c >= u'0' && c <= u'9'; }

// The text without what Apara takes off its ends.
QStringView Aparado(QStringView Texto)
{
    qsizetype Inicio = 0, Fim = Texto.size();
    while (Inicio < Fim && Texto[Inicio].unicode() <= 32)
        ++Inicio;
    while (Fim > Inicio && Texto[Fim - 1].unicode() <= 32)
        --Fim;
    return Texto.sliced(Inicio, Fim - Inicio);
}

// Replaces every Antes by Depois, keeping at most Resto characters behind each
// replaced one, and trims after each step.
QString TrocaComCorte(QString Texto, QChar Antes, QStringView Depois, qsizetype Resto)
{
    // Nothing before the last replacement holds Antes any more (Depois never
    // does): each search goes on from there, not from the start again.
    qsizetype Desde = 0, p;
    while ((p = Texto.indexOf(Antes, Desde)) >= 0) {
        Texto.replace(p, 1, Depois.data(), Depois.size());
        const qsizetype Apos = p + Depois.size();
        Texto.truncate(Apos + platform::FirstCharactersEnd(QStringView(Texto).sliced(Apos), Resto));
        const qsizetype Tirados = Aparado(Texto).data() - Texto.constData();  // blanks the trim takes off the front
        Texto = TConversao::Apara(std::move(Texto));
        Desde = std::max<qsizetype>(0, Apos - Tirados);
    }
    return Texto;
}

}  // namespace

QString TConversao::Maiusculo(QString Valor)
{
    // A text with nothing to change is handed back as it is, not copied.
    const auto Minuscula = [](QChar c) { return c >= u'a' && c <= u'z'; };
    const qsizetype Primeira = std::find_if(Valor.cbegin(), Valor.cend(), Minuscula) - Valor.cbegin();
    if (Primeira == Valor.size())
        return Valor;
    for (auto c = Valor.begin() + Primeira; c != Valor.end(); ++c)
        if (Minuscula(*c))
            *c = QChar(c->unicode() - (u'a' - u'A'));
    return Valor;
}

QString TConversao::Apara(QString Valor)
{
    const QStringView Fica = Aparado(Valor);
    if (Fica.size() == Valor.size())
        return Valor;
    const qsizetype Inicio = Fica.data() - Valor.constData();
    Valor.truncate(Inicio + Fica.size());
    Valor.remove(0, Inicio);
    return Valor;
}

QString TConversao::Primeiros(QString Valor, qsizetype N)
{
    Valor.truncate(platform::FirstCharactersEnd(Valor, N));
    return Valor;
}

QString TConversao::Ultimos(const QString& Valor, qsizetype N) { return platform::LastCharacters(Valor, N); }

QString TConversao::DataComPontos(QString Data, const regional::RegionalSettings& Regionais)
{
    Data.replace(u'/', u'.');
    Data.replace(Regionais.DateSeparator, u'.');
    return Data;
}

QString TConversao::TiraMascara(QString Valor)
{
    Valor = Maiusculo(std::move(Valor));
    if (Aparado(Valor) == u"ISENTO")
        return Valor;
    if (Valor.contains(u"ISEN"))
        return QString();
    return FSoNumero(std::move(Valor));
}

QString TConversao::FValidaData(QString& Data, const regional::RegionalSettings& Regionais)
{
    if (Data.isEmpty() || Data == kMascaraDataVazia) {
        Data = regional::FormatDate(Regionais.ShortDateFormat, regional::Today(), Regionais.DateSeparator);
    } else if (Data.contains(u'/')) {
        Data.replace(u'/', u'.');
    } else if (Data.contains(u'-')) {
        Data.replace(u'-', u'.');
    } else if (!Data.contains(u'.')) {
        // A bare number is a date serial, as spreadsheets and the Windows clock count days.
        const auto Numero = regional::ReadNumber(Data, Regionais.DecimalSeparator);
        const auto Dia = Numero ? regional::DateFromSerial(*Numero) : std::nullopt;
        Data = Dia ? regional::FormatDate(QStringLiteral("DD/MM/YYYY"), *Dia, Regionais.DateSeparator) : QString();
    }
    return Data;
}

QString TConversao::FRetiraAcento(QString Valor)
{
    // The letter each accented one becomes (and the point for ':' and ';');
    // nothing for a character that stays.
    const auto Troca = [](char16_t u) -> char16_t {
        if ((u >= 0xC0 && u <= 0xC4) || (u >= 0xE0 && u <= 0xE4))
            return u'A';
        if (u >= 0xC8 && u <= 0xCA)
            return u'E';
        if (u >= 0xCC && u <= 0xCE)
            return u'I';
        if (u >= 0xD2 && u <= 0xD6)
            return u'O';
        if (u == 0xD9 || u == 0xDA || u == 0xDC)
            return u'U';
        if (u == 0xC7 || u == 0xE7)
            return u'C';
        if (u == u':' || u == u';')
            return u'.';
        return 0;
    };
    QString r = Maiusculo(std::move(Valor));
    const auto Muda = [&](QChar c) { return Troca(c.unicode()) != 0; };
    const qsizetype Primeira = std::find_if(r.cbegin(), r.cend(), Muda) - r.cbegin();
    if (Primeira == r.size())
        return r;
    for (auto c = r.begin() + Primeira; c != r.end(); ++c)
        if (const char16_t t = Troca(c->unicode()))
            *c = QChar(t);
    return r;
}

QString TConversao::FRemoveCaracter(QString Valor)
{
    for (QChar c : {QChar(u'-'), QChar(u'.'), QChar(u'/'), QChar(u'\'')})
        Valor = TrocaComCorte(std::move(Valor), c, {}, kRestoRemoveCaracter);
    return Valor;
}

QString TConversao::FSoNumero(QString MNumero)
{
    // The digits move up over what goes, in the text itself.
    const qsizetype Primeiro = std::find_if_not(MNumero.cbegin(), MNumero.cend(), Digito) - MNumero.cbegin();
    if (Primeiro == MNumero.size())
        return MNumero;
    QChar* Fim = MNumero.data() + Primeiro;
    for (const QChar* c = Fim + 1; c != MNumero.constData() + MNumero.size(); ++c)
        if (Digito(*c))
            *Fim++ = *c;
    MNumero.truncate(Fim - MNumero.constData());
    return MNumero;
}

QString TConversao::FRetiraTraco(const QString& Valor)
{
    QString r = Valor;
    r.remove(u'-');
    return r;
}

QString TConversao::RemoveDuploEspaco(const QString& S)
{
    // Keeps the text up to the first blank of a double blank, trims what
    // follows and goes on with it; so whatever control characters stand
    // between such blanks and the next word go too.
    // The rest is a view of S: nothing is copied but what is kept.
    QStringView Resto = Aparado(S);
    QString r;
    qsizetype p;
    while ((p = Resto.indexOf(u"  ")) >= 0) {
        r += Resto.left(p + 1);
        Resto = Aparado(Resto.sliced(p + 1));
    }
    r += Resto;
    return r;
}

QString TConversao::FValidaTelefone(const QString& Tel)
{
    QString r = FRemoveCaracter(Apara(Tel));
    qsizetype zeros = 0;
    while (zeros < r.size() && r[zeros] == u'0')
        ++zeros;
    r.remove(0, zeros);
    r.remove(u' ');
    if (r.size() == 8)
        r.prepend(QStringLiteral("31"));  // a local number of Belo Horizonte's area
    if (r.startsWith(u'0'))
        r.remove(0, 1);
    return r;
}

QString TConversao::FVirgulaPonto(const QString& Valor)
{
    return TrocaComCorte(Valor.isEmpty() ? QStringLiteral("0,00") : Valor, u',', u".", kRestoVirgulaPonto);
}

QString TConversao::FPontoVirgula(const QString& Valor)
{
    return TrocaComCorte(Valor.isEmpty() ? QStringLiteral("0.00") : Valor, u'.', u",", kRestoVirgulaPonto);
}

QString TConversao::FRetornaFJ(const QString& sCNPJ_CPF)
{
    return platform::CharacterCount(sCNPJ_CPF) > 11 ? QStringLiteral("J") : QStringLiteral("F");
}

void TConversao::PRemoveByteCDX(const QString& NomeArquivo)
{
    // Byte 28 of a dBASE header holds the table flags; 1 says a structural
    // CDX index belongs to the table, and the table will not open without it.
    constexpr qint64 kFlags = 28;
    QFile Arquivo(NomeArquivo);
    if (!Arquivo.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        throw platform::Error(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                  .arg(NomeArquivo, Arquivo.errorString()));
    if (Arquivo.size() <= kFlags)
        return;  // too short to be a table: nothing to unmark
    char Flags = 0;
    if (!Arquivo.seek(kFlags) || Arquivo.read(&Flags, 1) != 1)
        throw platform::Error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                  .arg(NomeArquivo, Arquivo.errorString()));
    if (Flags != 1)
        return;
    const char Zero = 0;
    if (!Arquivo.seek(kFlags) || Arquivo.write(&Zero, 1) != 1 || !Arquivo.flush())
        throw platform::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                  .arg(NomeArquivo, Arquivo.errorString()));
}
