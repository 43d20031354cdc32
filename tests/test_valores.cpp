// The value cleaning every record setter leans on, the regional settings it
// reads, and the SQL literal forms the writers share.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <bit>
#include <cmath>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <random>

#include "core/RegionalSettings.h"
#include "core/classConversao.h"
#include "platform/RowStatement.h"
#include "platform/FbError.h"
#include "platform/NumberText.h"
#include "support/Fixtures.h"

using regional::RegionalSettings;
using testsupport::RegionalScope;

namespace {

// One row of a table test. The same expected text serves both ways of calling in Confere, so a row
// can't tell the two apart except by the note added to the failure message.
struct Caso {
    const char* nome;  // what the case catches
    QString entrada;
    QString esperado;
};

// Reads the literal as UTF-8 up to its first zero byte, so a case can hold control characters and
// accents but no embedded zero.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Each case twice: on a text the caller keeps, and on a text of its own handed
// over, which a rule changes where it stands.
template <class Funcao>
void Confere(Funcao funcao, const std::vector<Caso>& casos)
{
    // The function comes in as a template argument, so a name with several overloads can't be
    // passed here. FValidaData isn't checked through this helper because it changes its argument:
    // neither the const text of a row nor a temporary would do for it.
    for (const auto& c : casos) {
        EXPECT_EQ(funcao(c.entrada), c.esperado) << c.nome;
        // Built from the raw characters to get a buffer of its own. A plain QString copy would
        // share the row's buffer, and a change made in place would first detach, so the in-place
        // path would go untested.
        QString proprio(c.entrada.constData(), c.entrada.size());
        EXPECT_EQ(funcao(std::move(proprio)), c.esperado) << c.nome << " (a text handed over)";
    }
}

TEST(TiraMascara, KeepsDigitsAndTheExemptionWordAlone)
{
    // The exemption word is compared without regard to case and to what Apara trims, but the
    // surroundings come back as they were. A text with ISEN that is not the word alone loses even
    // its digits: "iE isenta 123" gives an empty text, not "123".
    Confere(&TConversao::TiraMascara,
            {
                {"CPF mask", "123.456.789-00", "12345678900"},
                {"exemption word, lower case", "isento", "ISENTO"},
                {"exemption word keeps its blanks", " Isento ", " ISENTO "},
                {"exemption word keeps control characters around it", U("\tisento\n"), U("\tISENTO\n")},
                {"other word with ISEN", "ISENTA", ""},
                {"exemption word among others", "Isento de IE", ""},
                {"ISEN after upper-casing", "iE isenta 123", ""},
                {"empty", "", ""},
                {"letters and blanks dropped", "IE 062.307.904/0081", "0623079040081"},
                {"digits outside 0-9 dropped", U("12\u0663"), "12"},
            });
}

TEST(FValidaData, NormalisesEveryFormTelmoraStores)
{
    // Separators are looked at before numbers: with a hyphen, slash or point the text is taken as
    // a date already and only its separators change, so "-1" gives ".1". Otherwise it is a day
    // count from 30/12/1899, so "2010" is 2010 days later, 02/07/1905, and not a year. A serial
    // comes out with slashes, which a second pass would turn into points.
    const std::vector<Caso> casos = {
        {"slashes become points", "25/12/2010", "25.12.2010"},
        {"hyphens become points, order kept", "2010-12-25", "2010.12.25"},
        {"points left alone", "25.12.2010", "25.12.2010"},
        {"serial number", "40537", "25/12/2010"},
        {"serial with blanks around", " 40537 ", "25/12/2010"},
        {"serial with a decimal comma: the time is dropped", "40537,75", "25/12/2010"},
        {"plain year is a day count", "2010", "02/07/1905"},
        {"serial zero", "0", "30/12/1899"},
        {"serial with exponent", "1E3", "26/09/1902"},
        {"last serial of 9999", "2958465", "31/12/9999"},
        {"beyond 9999", "2958466", ""},
        {"far too large", "99999999999999999999999", ""},
        {"not a number", "abc", ""},
        {"digits with letters", "12a", ""},
        {"hyphen wins over the serial rule", "-1", ".1"},
    };
    for (const auto& c : casos) {
        // A fresh copy, since FValidaData writes its answer into the argument as well as returning
        // it.
        QString data = c.entrada;
        EXPECT_EQ(TConversao::FValidaData(data), c.esperado) << c.nome;
        EXPECT_EQ(data, c.esperado) << c.nome << ": the argument changes with the result";
    }
}

TEST(FValidaData, EmptyDateIsTodayInTheShortDateFormat)
{
    // Taken before the calls and compared again after each one, so a run across midnight is
    // skipped instead of failing.
    const QDate hoje = QDate::currentDate();
    // The second text is a date mask with nothing typed in. It counts as empty although it has
    // hyphens, so the empty check has to come before the one that turns hyphens into points.
    for (const QString& vazio : {QString(), QStringLiteral("  -   -")}) {
        QString data = vazio;
        TConversao::FValidaData(data);
        if (QDate::currentDate() != hoje)
            GTEST_SKIP() << "the day changed during the test";
        // Day first whatever the locale of the machine (the tests run under C, which is month first).
        EXPECT_EQ(data, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    }
    // The settings are given in the order date form, date separator, decimal mark. In this form
    // "mm" is the month, which Qt writes as "MM" in the expected text below.
    const regional::RegionalSettings mesPrimeiro{QStringLiteral("mm-dd-yy"), u'-', u'.'};
    QString data;
    TConversao::FValidaData(data, mesPrimeiro);
    if (QDate::currentDate() == hoje) {
        EXPECT_EQ(data, hoje.toString(QStringLiteral("MM-dd-yy")));
    }
}

TEST(FValidaData, SerialsFollowTheOperatorsSeparators)
{
    // The point is the decimal mark here, yet "40537.5" comes back unchanged because a point
    // already marks a date. The comma is then no part of a number, so "40537,5" is refused with an
    // empty text.
    const regional::RegionalSettings ponto{QStringLiteral("dd/mm/yyyy"), u'-', u'.'};
    const std::vector<Caso> casos = {
        {"date separator from the settings", "40537", "25-12-2010"},
        {"a point is a date already, not a decimal", "40537.5", "40537.5"},
        {"a comma is no decimal mark here", "40537,5", ""},
    };
    for (const auto& c : casos) {
        QString data = c.entrada;
        EXPECT_EQ(TConversao::FValidaData(data, ponto), c.esperado) << c.nome;
    }
}

TEST(FRetiraAcento, UpperCasesAndTakesOffOnlyTheTableAccents)
{
    // Plain a to z are upper-cased, and only listed accented letters are replaced. The A row and
    // the cedilla go in both cases, while E, I, O and U go in upper case only, with Ë, Ï and Û
    // left as they are. Each replacement is one character for one, which the property test at the
    // end relies on for its length check.
    Confere(&TConversao::FRetiraAcento,
            {
                {"common name", U("São João"), "SAO JOAO"},
                {"lower-case e acute is not in the table", U("José"), U("JOSé")},
                {"colon and semicolon become points", "Rua: 5; casa", "RUA. 5. CASA"},
                {"every A", U("àáâãä ÀÁÂÃÄ"), "AAAAA AAAAA"},
                {"E, I, O, U rows", U("ÈÉÊË ÌÍÎÏ ÒÓÔÕÖ ÙÚÛÜ"), U("EEEË IIIÏ OOOOO UUÛU")},
                {"cedilla both cases", U("Çç"), "CC"},
                {"letters outside the table stay", U("ñÑýÝß€Œ"), U("ñÑýÝß€Œ")},
                {"lower-case vowels outside the table stay", U("èéêëìíîïòóôõöùúûü"), U("èéêëìíîïòóôõöùúûü")},
                {"quotes and control characters stay", U("d'a\t\"b\""), U("D'A\t\"B\"")},
                {"empty", "", ""},
            });
}

TEST(FRemoveCaracter, DropsTheFourCharactersWithTheHundredCharacterRule)
{
    // Exactly the number of characters kept behind a removed one. With "1-" and 150 twos the
    // result is "1" and 100 twos. The kinds are removed one after another, so whatever the cut for
    // the dash drops is no longer there for the point or the slash.
    const QString cem = QString(100, u'2');
    Confere(&TConversao::FRemoveCaracter,
            {
                {"postal code", "30.140-071", "30140071"},
                {"apostrophe", "O'Brien", "OBrien"},
                {"inner blanks stay", "a - b", "a  b"},
                {"nothing removed, nothing trimmed", " 12 ", " 12 "},
                {"trimmed after a removal", " 1/2 ", "12"},
                {"all four kinds", "a-b.c/d'e", "abcde"},
                {"only 100 characters behind a removed one", "1-" + QString(150, u'2'), "1" + cem},
                {"text before the removed one is never cut", QString(150, u'1') + "-2", QString(150, u'1') + "2"},
                {"a later kind beyond the cut is gone with it", "1-" + cem + "./", "1" + cem},
                {"empty", "", ""},
            });
}

TEST(FSoNumeroEOutros, SmallTextRules)
{
    EXPECT_EQ(TConversao::FSoNumero(U("(31) 3333-4444")), "3133334444");
    // U+0663 is a digit to Unicode, so a test with QChar::isDigit would let it through; only 0 to
    // 9 may stay.
    EXPECT_EQ(TConversao::FSoNumero(U("a1b2\u0663")), "12");
    EXPECT_EQ(TConversao::FSoNumero(QString()), "");
    EXPECT_EQ(TConversao::FRetiraTraco(U("12-34- x")), "1234 x");

    // The ends are trimmed of control characters too, but inside the text a tab goes only when it
    // follows a double blank. In "\ta \t b" the first tab falls to the trim and the second stays
    // between its single blanks.
    Confere(&TConversao::RemoveDuploEspaco,
            {
                {"spec example", "  a   b  c ", "a b c"},
                {"single blanks stay", "a b", "a b"},
                {"control character right after a double blank goes", "a  \tb", "a b"},
                {"tab between single blanks stays", U("\ta \t b"), U("a \t b")},
                {"empty", "", ""},
            });
    // Only the digits are kept and a leading zero is dropped before the length is judged: "031
    // 3333-4444" becomes 03133334444, then 3133334444. Eight digits get 31 in front, while nine
    // stay as they are.
    Confere(&TConversao::FValidaTelefone,
            {
                {"local number gets the area code", "3333-4444", "3133334444"},
                {"leading zero and blanks", " 0 3333 4444", "3133334444"},
                {"long-distance prefix", "031 3333-4444", "3133334444"},
                {"nine digits left alone", "9 8888-7777", "988887777"},
                {"empty", "", ""},
            });
    // Trimming happens only when a comma was replaced, so " 2,5 " loses its blanks and " 7 " keeps
    // them. At most 50 characters stay behind a comma, so of the 60 nines 50 are left.
    Confere(&TConversao::FVirgulaPonto,
            {
                {"empty is zero", "", "0.00"},
                {"decimal comma", "1,5", "1.5"},
                {"every comma", "1.234,56,7", "1.234.56.7"},
                {"trimmed after a change", " 2,5 ", "2.5"},
                {"no comma, untouched", " 7 ", " 7 "},
                {"50 characters behind a comma", "1," + QString(60, u'9'), "1." + QString(50, u'9')},
            });
    Confere(&TConversao::FPontoVirgula, {{"empty is zero", "", "0,00"}, {"decimal point", "2.5", "2,5"}});
    // The choice rests on length alone, with the border between 11 and 12 characters. An empty
    // text counts as F.
    Confere(&TConversao::FRetornaFJ, {{"CPF length", "12345678900", "F"},
                                      {"CNPJ length", "12345678000190", "J"},
                                      {"just over a CPF", "123456789001", "J"},
                                      {"empty", "", "F"}});
}

TEST(RegrasDeTexto, UpperCaseAndTrimAsTheDataKnowThem)
{
    // Only a to z change. QString::toUpper would also raise the accented letters and turn ß into
    // SS, which makes the text longer.
    EXPECT_EQ(TConversao::Maiusculo(U("abc xyz áé ß")), U("ABC XYZ áé ß"));
    // Everything up to character 32 is trimmed from the ends. QString::trimmed differs both ways:
    // it leaves \x01 and \x1f in place and takes off the no-break space of the next check.
    EXPECT_EQ(TConversao::Apara(U("\x01\t a b \r\n\x1f")), "a b");
    EXPECT_EQ(TConversao::Apara(U("\u00a0a\u00a0")), U("\u00a0a\u00a0")) << "no-break space is above 32";
}

// A character outside the basic plane is two UTF-16 units: every cut, pad and
// length counts it once and never splits it.
TEST(Cortes, CountCharactersAsAReaderSeesThem)
{
    // One character to the reader, but size() gives 2. Padding "1" behind it to 4 therefore needs
    // two zeros, where counting units would add only one.
    const QString emoji = QStringLiteral("\U0001F600");
    // With 29 letters in front, the pair is the thirtieth character and spans units 30 and 31,
    // right across a cut made by units.
    const QString a29 = QString(29, u'a');
    struct CasoCorte {
        const char* nome;
        QString obtido, esperado;
    } casos[] = {
        {"a pair at the end of the cut stays whole", TConversao::Primeiros(a29 + emoji + "b", 30), a29 + emoji},
        {"a pair past the cut goes whole", TConversao::Primeiros(a29 + "b" + emoji, 30), a29 + "b"},
        {"shorter text unchanged", TConversao::Primeiros(emoji, 5), emoji},
        {"the last three keep a pair whole", TConversao::Ultimos("12" + emoji + "34", 3), emoji + "34"},
        {"the last one is a whole pair", TConversao::Ultimos("12" + emoji, 1), emoji},
        {"zeros count a pair once", TConversao::StrZero(emoji + "1", 4), "00" + emoji + "1"},
        {"a lone half still counts", TConversao::Primeiros(QString(QChar(0xD83D)) + "ab", 2),
         QString(QChar(0xD83D)) + "a"},
        {"the 100 kept behind a removed dash end before a pair", TConversao::FRemoveCaracter("-" + QString(100, u'x') + emoji),
         QString(100, u'x')},
        {"eleven characters with a pair are a CPF", TConversao::FRetornaFJ(QString(10, u'1') + emoji), "F"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.obtido, c.esperado) << c.nome;
}

struct CasoNumero {
    double valor;
    const char* escrito;  // as the converter writes it
    char tipo;            // as dialect 1 reads that: 'I' an integer, 'N' a double
};

// A number reaches the database as the value dialect 1 reads from the way the
// converter writes it: the general form with a point (15 significant digits),
// an integer while it is whole and fits 32 bits, a double otherwise.
TEST(NumberValue, TheValueOfTheGeneralFormWithAPointWhateverTheSettings)
{
    // The rows sit on the borders of the written form: 15 digits stay plain and 1e15 takes an
    // exponent, as does 0.000001 while 0.00001 does not. The kind follows the written text and not
    // the double: 2147483648 no longer fits 32 bits and becomes a double, and negative nought is
    // written "0" and bound as the integer 0.
    const CasoNumero casos[] = {
        {12, "12", 'I'},
        {2.5, "2.5", 'N'},
        {0, "0", 'I'},
        {-0.0, "0", 'I'},
        {-1500.5, "-1500.5", 'N'},
        {100, "100", 'I'},
        {0.1 + 0.2, "0.3", 'N'},
        {1.0 / 3, "0.333333333333333", 'N'},
        {2147483647, "2147483647", 'I'},
        {-2147483648.0, "-2147483648", 'I'},
        {2147483648.0, "2147483648", 'N'},
        {123456789012345, "123456789012345", 'N'},
        {999999999999999, "999999999999999", 'N'},
        {1e15, "1E15", 'N'},
        {1234567890123456, "1.23456789012346E15", 'N'},
        {1e20, "1E20", 'N'},
        {0.00001, "0.00001", 'N'},
        {0.0000123, "0.0000123", 'N'},
        {0.000001, "1E-6", 'N'},
        {-1.5e-7, "-1.5E-7", 'N'},
        {9.9999999999999999, "10", 'I'},
    };
    for (const char* separador : {",", "."}) {
        for (const auto& c : casos) {
            EXPECT_EQ(platform::FormatGeneral(c.valor, u'.'), c.escrito) << c.valor << " with " << separador;
            const platform::ParamValue v = platform::NumberValue(c.valor);
            if (c.tipo == 'I') {
                EXPECT_EQ(v.kind, platform::ParamKind::Integer) << c.escrito;
                // The expected value is read back from the written text, so text and bound value
                // can't drift apart unnoticed.
                EXPECT_EQ(v.integer, QString::fromLatin1(c.escrito).toLongLong()) << c.escrito;
            } else {
                EXPECT_EQ(v.kind, platform::ParamKind::Number) << c.escrito;
                // Exact equality is meant here. For 1.0 / 3 the bound value is the double nearest
                // 0.333333333333333, which is not the double that went in.
                EXPECT_EQ(v.number, QString::fromLatin1(c.escrito).toDouble()) << c.escrito;
            }
        }
    }
    EXPECT_EQ(platform::FormatGeneral(2.5, u','), "2,5");
    // Not-a-number and the infinities have no numeral to bind, so they must raise an error and not
    // reach a statement.
    EXPECT_THROW(platform::NumberValue(std::numeric_limits<double>::quiet_NaN()), platform::Error);
    EXPECT_THROW(platform::NumberValue(std::numeric_limits<double>::infinity()), platform::Error);
}

// Whatever the number, its bound value is exactly what reading its written
// form gives: prices in cents, quantities, whole numbers at the 32-bit edges,
// and doubles of every size that round at their fifteenth digit.
TEST(NumberValue, EqualsReadingTheWrittenFormForAnyNumber)
{
    // The largest double rounds at 15 digits to 1.79769313486232E308, which is beyond what a
    // double can hold. It is here for the case where the written form can't be read back.
    std::vector<double> valores = {2147483647.4, 2147483647.6, -2147483648.4, -2147483648.6, 0.5, -0.5,
                                   99999999999999.9, 999999999999999.4, 4.35, 1e-5, 9.99999999999999e-6,
                                   1e300, 1e-300, 5e-324, 1.7976931348623157e308};
    // A fixed seed, so a failing value comes up again on the next run.
    QRandomGenerator acaso(23);
    for (int i = 0; i < 20000; ++i) {
        valores.push_back(static_cast<double>(acaso.bounded(10000000)) / 100);       // prices
        valores.push_back(static_cast<double>(acaso.bounded(1000000)) / 1000 - 500);  // quantities
        // Values between -0.5 and 0.5 scaled by powers of two from -80 to 79, which spreads them
        // over many sizes on both sides of zero.
        valores.push_back(std::ldexp(acaso.generateDouble() - 0.5, acaso.bounded(-80, 80)));
        // Any 64 bits taken as a double, which reaches subnormal and huge values but also
        // infinities and not-a-number. Those are skipped in the loop below, as the test before
        // this one covers them.
        valores.push_back(std::bit_cast<double>(acaso.generate64()));
    }
    int comparados = 0;
    for (const double valor : valores) {
        if (!std::isfinite(valor))
            continue;
        platform::ParamValue esperado;
        // The slow way through the text is the reference. Where it refuses a numeral, NumberValue
        // must refuse the number too, or the two ways would disagree on what can be stored.
        try {
            esperado = platform::NumeralValue(platform::FormatGeneral(valor, u'.'));
        } catch (const platform::Error&) {
            EXPECT_THROW(platform::NumberValue(valor), platform::Error) << valor;
            continue;
        }
        const platform::ParamValue v = platform::NumberValue(valor);
        // The kind is checked first because it decides which field is compared. ASSERT stops at
        // the first difference, so one mistake doesn't fill the log with thousands of lines.
        ASSERT_EQ(v.kind, esperado.kind) << valor;
        // The doubles are compared by their bits, since == would take -0.0 and 0.0 for the same
        // value.
        if (v.kind == platform::ParamKind::Integer)
            ASSERT_EQ(v.integer, esperado.integer) << valor;
        else
            ASSERT_EQ(std::bit_cast<quint64>(v.number), std::bit_cast<quint64>(esperado.number)) << valor;
        ++comparados;
    }
    // About 80,000 values go in. Without this floor the test would also pass if nearly all of them
    // were skipped or refused.
    EXPECT_GT(comparados, 70000);
}

// Numbers read from text are read exactly as QString::toDouble reads them,
// value, sign of nought and refusal alike, whether the text takes the quick
// way (a plain decimal) or not.
TEST(TextToDouble, ReadsEveryTextAsQStringDoes)
{
    QStringList textos = {QString(), "-", ".", "-.", "5.", ".5", "-.5", "1.2.3", "00012.3400", "-0", "-0.0",
                          "0", "0.000", "1e5", "1E-5", "+5", " 5", "5 ", "1,5", "inf", "-nan", "12a",
                          "--1", "0x10", "2147483648", "-9223372036854775809", "0.1", "0.30000000000000004",
                          "179769313486231570000000000000000000000000000000",  // 48 characters
                          "1797693134862315700000000000000000000000000000000",
                          U("\u0661\u0662"), U("\uff11")};
    QRandomGenerator acaso(41);
    for (int i = 0; i < 30000; ++i) {
        // Plain decimals of every length up to past the quick way's, with
        // leading zeros, many significant digits and halfway cases among them.
        const int digitos = acaso.bounded(1, 52);
        QString t = acaso.bounded(3) == 0 ? QStringLiteral("-") : QString();
        for (int d = 0; d < digitos; ++d)
            t += QChar(u'0' + (d == 0 && acaso.bounded(2) ? 0 : acaso.bounded(10)));
        // Three texts in four get a point, anywhere from just behind the sign to the very end.
        // Forms such as ".5" and "5." come up, but never a point before the minus.
        if (acaso.bounded(4) != 0)
            t.insert(acaso.bounded(t.startsWith(u'-') ? 1 : 0, t.size() + 1), u'.');
        textos << t;
    }
    // Counts the texts accepted as numbers, whichever way they were read; the test can't see which
    // way a text took.
    int rapidos = 0;
    for (const QString& t : textos) {
        bool okEsperado = false, ok = false;
        const double esperado = t.toDouble(&okEsperado);
        const double lido = platform::TextToDouble(t, &ok);
        ASSERT_EQ(ok, okEsperado) << t.toStdString();
        ASSERT_EQ(std::bit_cast<quint64>(lido), std::bit_cast<quint64>(esperado)) << t.toStdString();
        rapidos += ok;
    }
    EXPECT_GT(rapidos, 20000);  // most texts above were read
}

TEST(Configuracoes, DateSerialsCoverTheCalendarOfTheSettings)
{
    // The first day the settings can hold; one serial less gives no date at all. At the other end
    // the fraction is dropped, so 2958465.999 is still the last day of 9999.
    EXPECT_EQ(regional::DateFromSerial(-693593), QDate(1, 1, 1));
    EXPECT_EQ(regional::DateFromSerial(2958465.999), QDate(9999, 12, 31));
    EXPECT_FALSE(regional::DateFromSerial(-693594).has_value());
    EXPECT_FALSE(regional::DateFromSerial(std::nan("")).has_value());
    // Rounding down would give the 29th.
    EXPECT_EQ(regional::DateFromSerial(-0.5), QDate(1899, 12, 30)) << "the day is the whole part toward zero";
    // Single letters write no leading zero, "yy" keeps the last two digits of the year, and the
    // slashes of the form stand for the separator passed in. Letter case makes no difference, and
    // a four-digit year is padded, so 987 is written 0987.
    EXPECT_EQ(regional::FormatDate(QStringLiteral("d/m/yy"), QDate(2005, 3, 7), u'/'), "7/3/05");
    EXPECT_EQ(regional::FormatDate(QStringLiteral("YYYY/MM/DD"), QDate(987, 3, 7), u'/'), "0987/03/07");
    // The same date and form again, asked with another separator: the
    // answer follows the separator, not the one before.
    EXPECT_EQ(regional::FormatDate(QStringLiteral("YYYY/MM/DD"), QDate(987, 3, 7), u'-'), "0987-03-07");
    // Back to the first separator, so that an answer kept from the call with the hyphen would show
    // here.
    EXPECT_EQ(regional::FormatDate(QStringLiteral("YYYY/MM/DD"), QDate(987, 3, 7), u'/'), "0987/03/07");
    EXPECT_EQ(regional::FormatDate(QStringLiteral("DD/MM/YYYY"), QDate(987, 3, 7), u'/'), "07/03/0987");
}

// Bytes of a small dBASE-like file, with the table flags at offset 28.
QByteArray Cabecalho(int tamanho, char flags)
{
    // The filler is not zero, so a byte cleared at a wrong offset shows up when the whole file is
    // compared.
    QByteArray b(tamanho, '\x11');
    // Offset 28 needs at least 29 bytes. A shorter table is returned without any flag byte.
    if (tamanho > 28)
        b[28] = flags;
    return b;
}

TEST(PRemoveByteCDX, UnmarksOnlyAStructuralIndexFlag)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("PRODUTOS.DBF"));
    // Flags of 3 must stay 3: the byte is cleared only when it is exactly 1, and clearing just the
    // lowest bit would leave 2. The 28-byte file must not grow either.
    struct {
        const char* nome;
        QByteArray antes;
        QByteArray depois;
    } casos[] = {
        {"flag 1 becomes 0", Cabecalho(64, 1), Cabecalho(64, 0)},
        {"other flags stay", Cabecalho(64, 3), Cabecalho(64, 3)},
        {"exactly 29 bytes", Cabecalho(29, 1), Cabecalho(29, 0)},
        {"too short to hold the flag", Cabecalho(28, 0), Cabecalho(28, 0)},
    };
    for (const auto& c : casos) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.antes);
        // Closed before the call so that the bytes are out of the QFile buffer when the function
        // opens the file by its path.
        f.close();
        TConversao::PRemoveByteCDX(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.depois) << c.nome;
        f.close();
    }
}

TEST(PRemoveByteCDX, AMissingFileRaisesAndIsNotCreated)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("NAOEXISTE.DBF"));
    // Caught by hand because the message is checked too: it has to name the file that could not be
    // opened.
    try {
        TConversao::PRemoveByteCDX(arquivo);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.Message().contains(arquivo)) << e.what();
    }
    // Opening with QIODevice::ReadWrite would create a missing file, so the error alone doesn't
    // prove that nothing was left on disk.
    EXPECT_FALSE(QFile::exists(arquivo));
}

// Texts of every kind the source may hold: accents, quotes, separators,
// control characters, characters beyond Latin-1, long and empty texts.
QString TextoAleatorio(std::mt19937& gerador)
{
    // Every character here is a single UTF-16 unit, so picking by index never yields half a pair.
    // The character that needs two is added separately below.
    static const QString alfabeto =
        U("abcXYZ019 -./'\",:;\t\r\n\x01\x1f ÀÁÂÃÄÇÈÉÊÌÍÎÒÓÔÕÖÙÚÜàáâãäçèéñÑß€Œ\u0663ISENTOisento");
    std::uniform_int_distribution<int> tamanhos(0, 3);
    // Upper limits for the length, each equally likely. The first always gives an empty text, and
    // the last goes well past the cuts at 50 and 100 characters.
    const int faixas[] = {0, 8, 40, 400};
    std::uniform_int_distribution<int> tamanho(0, faixas[tamanhos(gerador)]);
    std::uniform_int_distribution<qsizetype> letra(0, alfabeto.size() - 1);
    std::uniform_int_distribution<int> raro(0, 40);
    QString t;
    const int n = tamanho(gerador);
    for (int i = 0; i < n; ++i) {
        if (raro(gerador) == 0)
            t += QString::fromUcs4(U"\U0001F600");  // a character that needs two UTF-16 units
        else
            t += alfabeto[letra(gerador)];
    }
    return t;
}

TEST(Propriedades, NoFunctionFailsAndEachKeepsItsPromise)
{
    // The seed is fixed, but how the distributions turn it into numbers is left to the standard
    // library, so the texts repeat only under the same one.
    std::mt19937 gerador(20261215);
    for (int i = 0; i < 4000; ++i) {
        const QString t = TextoAleatorio(gerador);
        const std::string visto = t.toStdString();

        const QString semCaracteres = TConversao::FRemoveCaracter(t);
        for (QChar c : {u'-', u'.', u'/', u'\''})
            EXPECT_FALSE(semCaracteres.contains(c)) << visto;

        const QString numeros = TConversao::FSoNumero(t);
        for (QChar c : numeros)
            ASSERT_TRUE(c >= u'0' && c <= u'9') << visto;

        // Holds because accents are replaced one for one; a rule that wrote two letters for one
        // would break it.
        EXPECT_EQ(TConversao::FRetiraAcento(t).size(), t.size()) << visto;

        const QString mascara = TConversao::TiraMascara(t);
        // Either the exemption word with its surroundings or digits alone. An empty result passes
        // through the second half.
        EXPECT_TRUE(TConversao::Apara(mascara) == u"ISENTO" || mascara == TConversao::FSoNumero(mascara)) << visto;

        const QString simples = TConversao::RemoveDuploEspaco(t);
        EXPECT_FALSE(simples.contains(QStringLiteral("  "))) << visto;
        EXPECT_EQ(simples, TConversao::Apara(simples)) << visto;

        EXPECT_FALSE(TConversao::FVirgulaPonto(t).contains(u',')) << visto;
        EXPECT_FALSE(TConversao::FPontoVirgula(t).contains(u'.')) << visto;

        QString data = t;
        // The argument is compared after the call has changed it. What the date should be isn't
        // known for a random text, so only the agreement of the two is checked.
        EXPECT_EQ(TConversao::FValidaData(data), data) << visto;
        // No result to compare; the call only has to return without raising an error.
        TConversao::FValidaTelefone(t);
        EXPECT_FALSE(TConversao::FRetiraTraco(t).contains(u'-')) << visto;
    }
}

}  // namespace
