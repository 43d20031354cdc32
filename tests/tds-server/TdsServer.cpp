/*
 * Speaks the server side of TDS, SQL Server's wire protocol, over a SQLite file, so that a client
 * such as FreeTDS can log in and query it through a socket. Each connection runs Atende on its own
 * thread with its own Conexao: Recebe joins packets into a request, Executa or Rpc answers it, and
 * the token writers append bytes to a string that EnviaPacotes cuts into packets. Login has to
 * come before any statement, because it settles the width of several fields and is followed by the
 * opening of the database. Contagem is shared by the connections and guards its clocks with a
 * mutex.
 */
#include "tds-server/TdsServer.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sqlite3.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tdsserver {
namespace {

// Texts as they are: QString::fromUtf16 and QString::fromUtf8 take a U+FEFF
// at the start for a byte order mark and drop it, which SQL Server never does.
QString DeUtf16(const std::string& bytes, std::size_t caracteres)
{
    // `bytes` must hold at least 2 * caracteres bytes. They are taken in the machine's own byte
    // order, which is the wire's on a little-endian host.
    return QString(reinterpret_cast<const QChar*>(bytes.data()), static_cast<qsizetype>(caracteres));
}

QString DeUtf8(const char* texto)
{
    // One decoder a thread saves building it for each value. Stateless keeps a sequence cut off at
    // the end of one text from leaking into the next, and ConvertInitialBom keeps a leading U+FEFF
    // as a character.
    thread_local QStringDecoder utf8(QStringDecoder::Utf8,
                                     QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(QByteArrayView(texto));
}

// --- The wire ------------------------------------------------------------------

constexpr unsigned char kTabular = 0x04;
// The message types a client sends, on which Atende chooses; kTabular above is the type of every
// packet sent back.
constexpr unsigned char kBatch = 0x01, kRpc = 0x03, kAtencao = 0x06, kLogin7 = 0x10, kPreLogin = 0x12;

void U8(std::string& b, unsigned v) { b += char(v & 0xFF); }
// Least significant byte first, as in most TDS fields: 0x1234 goes out as 34 12. Bits above the
// sixteenth are dropped.
void U16(std::string& b, unsigned v)
{
    U8(b, v);
    U8(b, v >> 8);
}
void U32(std::string& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        U8(b, v >> (8 * i));
}
void U64(std::string& b, quint64 v)
{
    for (int i = 0; i < 8; ++i)
        U8(b, static_cast<unsigned>(v >> (8 * i)));
}
void Ucs2(std::string& b, const QString& t)
{
    // Written in place: a result of many rows is mostly text.
    const std::size_t inicio = b.size();
    // Two bytes for each UTF-16 unit. A character outside the basic plane is two units, and counts
    // as two in the lengths written before a text.
    b.resize(inicio + 2 * static_cast<std::size_t>(t.size()));
    char* p = b.data() + inicio;
    for (QChar c : t) {
        *p++ = char(c.unicode() & 0xFF);
        *p++ = char(c.unicode() >> 8);
    }
}
void BVarchar(std::string& b, const QString& t)  // a byte of length in characters, then the text
{
    // The length has one byte, so the text must have at most 255 characters: a longer one would
    // wrap the length and the client would read the rest as other fields.
    U8(b, static_cast<unsigned>(t.size()));
    Ucs2(b, t);
}
void UsVarchar(std::string& b, const QString& t)
{
    // The length counts characters, not bytes: "abc" is 03 00 and then six bytes.
    U16(b, static_cast<unsigned>(t.size()));
    Ucs2(b, t);
}

// Windows-1252 as far as Latin-1 goes (every accented letter of Portuguese).
void Cp1252(std::string& b, const QString& t)
{
    const std::size_t inicio = b.size();
    b.resize(inicio + static_cast<std::size_t>(t.size()));
    char* p = b.data() + inicio;
    // One byte for each unit whatever it holds, so the length Valor writes beforehand stays right.
    // "Ł" (U+0141) does not fit and goes out as "?".
    for (QChar c : t)
        *p++ = c.unicode() <= 0xFF ? char(c.unicode()) : '?';
}

// The length is given because one of the bytes is zero, which would otherwise end the string
// early.
const std::string kCollation("\x09\x04\xd0\x00\x34", 5);  // Latin1_General, code page 1252

// Sends a message as packets of at most 4096 bytes; the last one is marked
// the end of the message unless more of it is still to come (`fim` false).
bool EnviaPacotes(int cliente, const std::string& corpo, bool fim = true)
{
    std::size_t feito = 0;
    do {
        // Eight bytes of each packet are its header, so 4088 are left for the body. A body of 5000
        // bytes goes as 4088 and 912. The loop tests at its end so that an empty body still sends
        // one packet.
        const std::size_t parte = std::min<std::size_t>(corpo.size() - feito, 4096 - 8);
        const bool ultimo = fim && feito + parte == corpo.size();
        std::string pacote;
        U8(pacote, kTabular);
        U8(pacote, ultimo ? 0x01 : 0x00);
        // The packet's length, header included, goes most significant byte first, unlike the
        // fields of the body: 4096 is 10 00.
        U8(pacote, (parte + 8) >> 8);
        U8(pacote, parte + 8);
        pacote += std::string("\0\0\1\0", 4);
        pacote += corpo.substr(feito, parte);
        // MSG_NOSIGNAL turns a write to a client that has gone into an error; the signal sent
        // otherwise would end the whole test process. A send of fewer bytes than asked also counts
        // as a failure.
        if (::send(cliente, pacote.data(), pacote.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(pacote.size()))
            return false;
        feito += parte;
    } while (feito < corpo.size());
    return true;
}

// Joins packets until one is marked the end of the message, so callers see whole requests. False
// means no request: the server is stopping, the client closed, the read failed or a header was
// malformed.
bool Recebe(int cliente, const std::atomic<bool>& parar, unsigned char& tipo, std::string& corpo)
{
    corpo.clear();
    for (;;) {
        unsigned char cabecalho[8];
        std::size_t lidos = 0;
        // recv may return fewer bytes than asked, so it is repeated until all are there. Waiting
        // at most 100 ms at a time lets a silent client's thread notice `parar` and be joined.
        const auto le = [&](unsigned char* destino, std::size_t quantos) {
            std::size_t feitos = 0;
            while (feitos < quantos) {
                if (parar)
                    return false;
                pollfd p{cliente, POLLIN, 0};
                if (::poll(&p, 1, 100) <= 0)
                    continue;
                const ssize_t n = ::recv(cliente, destino + feitos, quantos - feitos, 0);
                if (n <= 0)
                    return false;
                feitos += static_cast<std::size_t>(n);
            }
            return true;
        };
        if (!le(cabecalho, 8))
            return false;
        // The length counts the header itself, so anything below 8 is impossible and would make
        // the subtraction below wrap around to a huge size.
        lidos = ((cabecalho[2] << 8) | cabecalho[3]);
        if (lidos < 8)
            return false;
        tipo = cabecalho[0];
        std::string parte(lidos - 8, '\0');
        if (!parte.empty() && !le(reinterpret_cast<unsigned char*>(parte.data()), parte.size()))
            return false;
        corpo += parte;
        if (cabecalho[1] & 0x01)
            return true;
    }
}

// Reads the client's bytes front to back.
class Leitor {
public:
    // Holds a reference and no copy: the string must outlive the reader. A start beyond the end is
    // accepted here, and the first read then throws.
    explicit Leitor(const std::string& b, std::size_t inicio = 0) : b_(b), p_(inicio) {}
    bool Fim() const { return p_ >= b_.size(); }
    unsigned U8()
    {
        Precisa(1);
        return static_cast<unsigned char>(b_[p_++]);
    }
    unsigned U16()
    {
        // The low half is read in a statement of its own because C++ does not fix which operand of
        // | is evaluated first, and each read moves the position. U32 and U64 do the same.
        const unsigned a = U8();
        return a | (U8() << 8);
    }
    quint32 U32()
    {
        const quint32 a = U16();
        return a | (quint32(U16()) << 16);
    }
    quint64 U64()
    {
        const quint64 a = U32();
        return a | (quint64(U32()) << 32);
    }
    std::string Bytes(std::size_t n)
    {
        Precisa(n);
        std::string s = b_.substr(p_, n);
        p_ += n;
        return s;
    }
    QString Ucs2(std::size_t caracteres)
    {
        // A count of characters, two bytes each; Bytes checks that they are all there before any
        // is read.
        const std::string s = Bytes(caracteres * 2);
        return DeUtf16(s, caracteres);
    }

private:
    // Every read passes through here, so a length or offset that points past the request ends in
    // an exception. Atende catches it and closes the connection.
    void Precisa(std::size_t n) const
    {
        if (p_ + n > b_.size())
            throw std::runtime_error("pedido TDS truncado");
    }
    const std::string& b_;
    std::size_t p_;
};

// --- Tokens --------------------------------------------------------------------

struct Conexao {
    int socket = -1;
    quint32 versao = 0x71000001;  // the client's TDS version, as LOGIN7 carries it
    // Only the top byte decides: 0x72090002 gives 0x72 and is true, 0x71000001 is false. From 7.2
    // on, row counts take 8 bytes instead of 4, and user types and an error's line number 4
    // instead of 2.
    bool Pos72() const { return (versao >> 24) >= 0x72; }
    // Null until a login succeeds. Atende opens it and closes it, after finalising the statements
    // that belong to it.
    sqlite3* banco = nullptr;
    // Statements already compiled, by their text, the most recent first: as
    // SQL Server keeps the plan of a parameterised statement, a text asked
    // again is not compiled again (the products' bar-code batch is 200
    // branches long, asked every 200 products).
    std::vector<std::pair<QByteArray, sqlite3_stmt*>> preparados;
    // The statements prepared by sp_prepexec, by the handle the client got.
    std::map<qint32, QString> manuseios;
    // Grows by one for each sp_prepexec and is not reused after sp_unprepare. Handles belong to
    // their connection, so two connections may both hold a handle 1.
    qint32 proximoManuseio = 1;
    // How many rows a result may send before the server breaks off; negative for no limit, 0 to
    // stop before the first row.
    int paraApos = -1;
    // After breaking off, keeps the socket open without a word instead of dropping the connection
    // at once.
    bool silencia = false;
    // Matters only together with `silencia`: whether the silence is ended by the client's cancel.
    bool ouveCancelamento = false;
    const std::atomic<bool>* parar = nullptr;
    Contagem* contagem = nullptr;
};

// Ends a statement (0xFD), a procedure (0xFE) or a statement inside a procedure (0xFF). In
// `status`, 0x10 says that `linhas` is valid, 0x02 reports an error, 0x20 acknowledges a cancel
// and 0x01 announces more to come.
std::string Done(const Conexao& c, unsigned status, quint64 linhas, unsigned token = 0xFD)
{
    std::string b;
    U8(b, token);
    U16(b, status);
    U16(b, 0xC1);
    if (c.Pos72())
        U64(b, linhas);
    else
        U32(b, static_cast<quint32>(linhas));
    return b;
}

// Only the error token itself: it does not end the answer, so callers put a Done with 0x02 after
// it. The body is built first because the length in front of it counts everything that follows.
std::string Erro(const Conexao& c, int numero, int classe, const QString& texto)
{
    std::string corpo;
    U32(corpo, static_cast<quint32>(numero));
    U8(corpo, 1);  // state
    U8(corpo, classe);
    UsVarchar(corpo, texto);
    BVarchar(corpo, QStringLiteral("TDSTESTE"));
    BVarchar(corpo, QString());
    if (c.Pos72())
        U32(corpo, 1);
    else
        U16(corpo, 1);
    std::string b;
    U8(b, 0xAA);
    U16(b, static_cast<unsigned>(corpo.size()));
    return b + corpo;
}

// Sends back the version the client asked for, so both sides go on with the field widths that
// Pos72 chooses.
std::string LoginAck(const Conexao& c)
{
    std::string corpo;
    U8(corpo, 1);
    // The version goes most significant byte first here.
    for (int i = 3; i >= 0; --i)
        U8(corpo, c.versao >> (8 * i));
    BVarchar(corpo, QStringLiteral("Microsoft SQL Server"));
    corpo += std::string("\x0f\x00\x07\xd0", 4);
    std::string b;
    U8(b, 0xAD);
    U16(b, static_cast<unsigned>(corpo.size()));
    return b + corpo;
}

// Tells the client that its database changed: the new name first, then the old one. The names are
// fixed, as there is only the one SQLite file behind the server.
std::string EnvDatabase()
{
    std::string corpo;
    U8(corpo, 1);  // database
    BVarchar(corpo, QStringLiteral("TELMORA"));
    BVarchar(corpo, QStringLiteral("master"));
    std::string b;
    U8(b, 0xE3);
    U16(b, static_cast<unsigned>(corpo.size()));
    return b + corpo;
}

std::string PreLoginResposta()
{
    std::string b;
    // The data starts after two entries of 5 bytes and the byte 0xFF that closes the table, at
    // offset 11. Each entry is a token, a two-byte offset and a two-byte length, high byte first:
    // the version is at 11 for 6 bytes, the encryption at 17 for 1. One more option would shift
    // both offsets.
    const unsigned dados = 5 + 5 + 1;
    b += char(0x00); b += char(0); b += char(dados); b += char(0); b += char(6);
    b += char(0x01); b += char(0); b += char(dados + 6); b += char(0); b += char(1);
    b += char(0xFF);
    b += std::string("\x0f\x00\x07\xd0\x00\x00", 6);
    b += char(0x02);  // encryption not supported
    return b;
}

// --- Column types ----------------------------------------------------------------

enum class Tipo { Int, BigInt, Decimal, Money, Float, Bit, DateTime, Char, NChar, VarChar, NVarChar };

struct Coluna {
    QString nome;
    Tipo tipo = Tipo::NVarChar;
    int largura = 0;  // characters of text types
    int precisao = 18, escala = 0;
};

// Chooses the wire type from the type the column was declared with in SQLite. "DECIMAL(15,4)"
// splits into DECIMAL, 15 and 4; a null declaration, which SQLite gives for an expression, leaves
// the base empty.
Coluna DoTipoDeclarado(const QString& nome, const char* declarado, int tipoValor)
{
    Coluna c;
    c.nome = nome;
    const QString d = QString::fromUtf8(declarado ? declarado : "").trimmed().toUpper();
    static const QRegularExpression comTamanho(QStringLiteral("^(\\w+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?"));
    const auto m = comTamanho.match(d);
    const QString base = m.captured(1);
    // -1 stands for a size that was not declared, and each type below then takes its own default.
    const int n1 = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
    const int n2 = m.captured(3).isEmpty() ? -1 : m.captured(3).toInt();
    if (base.isEmpty()) {  // a computed column: the type of its first value
        // Without a first row, or with a null in it, the column goes as NVARCHAR. The choice holds
        // for the whole result, since the columns are described once, before the rows.
        c.tipo = tipoValor == SQLITE_INTEGER ? Tipo::Int : tipoValor == SQLITE_FLOAT ? Tipo::Float : Tipo::NVarChar;
        c.largura = 4000;
    } else if (base == u"INT" || base == u"INTEGER" || base == u"SMALLINT" || base == u"TINYINT") {
        c.tipo = Tipo::Int;
    } else if (base == u"BIGINT") {
        c.tipo = Tipo::BigInt;
    } else if (base.startsWith(u"DECIMAL") || base.startsWith(u"NUMERIC")) {
        // (DECIMAL_TEXT(p,s) too: SQLite keeps such a column's values as
        // text, every digit of them, where DECIMAL would round them to a double)
        c.tipo = Tipo::Decimal;
        // DECIMAL without sizes is 18 digits and no decimals, as in SQL Server.
        c.precisao = n1 > 0 ? n1 : 18;
        c.escala = n2 >= 0 ? n2 : 0;
    } else if (base == u"MONEY") {
        c.tipo = Tipo::Money;
    } else if (base == u"FLOAT" || base == u"REAL" || base == u"DOUBLE") {
        c.tipo = Tipo::Float;
    } else if (base == u"BIT") {
        c.tipo = Tipo::Bit;
    } else if (base == u"DATETIME" || base == u"DATE" || base == u"TIMESTAMP") {
        c.tipo = Tipo::DateTime;
    } else if (base == u"CHAR") {
        c.tipo = Tipo::Char;
        c.largura = n1 > 0 ? n1 : 1;
    } else if (base == u"NCHAR") {
        c.tipo = Tipo::NChar;
        c.largura = n1 > 0 ? n1 : 1;
    } else if (base == u"NVARCHAR") {
        c.tipo = Tipo::NVarChar;
        c.largura = n1 > 0 ? n1 : 4000;
    } else {  // VARCHAR, TEXT and whatever else holds text
        c.tipo = Tipo::VarChar;
        // 8000 is the longest VARCHAR that can be sent with a two-byte length outside the (max)
        // form.
        c.largura = n1 > 0 ? n1 : 8000;
    }
    return c;
}

// Describes the columns ahead of the rows. The client reads each value by this description, so the
// types and sizes here and the bytes Valor writes must change together.
void Metadados(std::string& b, const Conexao& con, const std::vector<Coluna>& colunas)
{
    U8(b, 0x81);
    U16(b, static_cast<unsigned>(colunas.size()));
    for (const Coluna& c : colunas) {
        if (con.Pos72())
            U32(b, 0);
        else
            U16(b, 0);
        U16(b, 0x0001 | 0x0008);  // nullable, updatable unknown
        switch (c.tipo) {
        // The nullable form of the integer types: the size here is the largest, and each value
        // carries its own length, where 0 means null.
        case Tipo::Int: U8(b, 0x26); U8(b, 4); break;
        case Tipo::BigInt: U8(b, 0x26); U8(b, 8); break;
        // 17 bytes are one for the sign and 16 for the number, the size Valor writes whatever the
        // precision.
        case Tipo::Decimal: U8(b, 0x6A); U8(b, 17); U8(b, c.precisao); U8(b, c.escala); break;
        case Tipo::Money: U8(b, 0x6E); U8(b, 8); break;
        case Tipo::Float: U8(b, 0x6D); U8(b, 8); break;
        case Tipo::Bit: U8(b, 0x68); U8(b, 1); break;
        case Tipo::DateTime: U8(b, 0x6F); U8(b, 8); break;
        case Tipo::Char: U8(b, 0xAF); U16(b, c.largura); b += kCollation; break;
        case Tipo::VarChar: U8(b, 0xA7); U16(b, c.largura); b += kCollation; break;
        case Tipo::NChar: U8(b, 0xEF); U16(b, c.largura * 2); b += kCollation; break;
        // Unicode widths are in bytes, two a character. The cap of 4000 characters gives 8000
        // bytes, and Valor cuts the text at the same 4000.
        case Tipo::NVarChar: U8(b, 0xE7); U16(b, std::min(c.largura, 4000) * 2); b += kCollation; break;
        }
        BVarchar(b, c.nome);
    }
}

// "yyyy-MM-dd HH:mm:ss" (and whatever follows) read by hand, as the local
// date and time Qt's parser would make of it. Qt's parser for a format costs
// tens of thousands of instructions a value, all spent in the benchmark's own
// process, where a real server's work would not be; any other form is left
// to it.
std::optional<QDateTime> DataHoraIso(const QString& t)
{
    const bool soData = t.size() == 10;  // "yyyy-MM-dd": the start of that day
    // The size is tested first, so the positions read here and in the next test exist: past this
    // point the text has exactly 10 characters or at least 19.
    if (!soData && (t.size() < 19 || t[10] != u' ' || t[13] != u':' || t[16] != u':'))
        return std::nullopt;
    if (t[4] != u'-' || t[7] != u'-')
        return std::nullopt;
    // -1 for anything but ASCII digits, signs and blanks included. A number read here is never
    // negative, so one std::min over all the fields finds a bad one.
    const auto Numero = [&](qsizetype i, int digitos) {
        int v = 0;
        for (int k = 0; k < digitos; ++k) {
            const char16_t c = t[i + k].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    const int ano = Numero(0, 4), mes = Numero(5, 2), dia = Numero(8, 2);
    if (soData) {
        const QDate d = std::min({ano, mes, dia}) < 0 ? QDate() : QDate(ano, mes, dia);
        // startOfDay rather than 00:00, because in some time zones the clock skips midnight on the
        // day it changes.
        return d.isValid() ? std::optional<QDateTime>(d.startOfDay()) : std::nullopt;
    }
    const int hora = Numero(11, 2), minuto = Numero(14, 2), segundo = Numero(17, 2);
    if (std::min({ano, mes, dia, hora, minuto, segundo}) < 0)
        return std::nullopt;
    const QDate d(ano, mes, dia);
    const QTime h(hora, minuto, segundo);
    if (!d.isValid() || !h.isValid())
        return std::nullopt;
    // A local time the clock skips (a daylight-saving gap) is left to Qt.
    const QDateTime quando(d, h);
    if (quando.date() != d || quando.time() != h)
        return std::nullopt;
    return quando;
}

// A value SQLite holds, as the column's type sends it.
void Valor(std::string& b, const Coluna& c, sqlite3_stmt* st, int i)
{
    const bool nulo = sqlite3_column_type(st, i) == SQLITE_NULL;
    // Numbers are read as numbers: their text is made only for the types
    // that send text (SQLite would otherwise write every number out first).
    const bool numerico = c.tipo == Tipo::Int || c.tipo == Tipo::BigInt || c.tipo == Tipo::Float || c.tipo == Tipo::Bit;
    const QString texto = nulo || numerico
                              ? QString()
                              : DeUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    // A null is the length 0xFFFF, distinct from an empty text, whose length is 0. `largura`
    // counts characters: "ab" in a CHAR(5) goes as 05 00 and "ab" with three blanks, in an
    // NCHAR(5) as 0A 00 and ten bytes.
    const auto textoVariavel = [&](bool unicode, int largura, bool fixo) {
        if (nulo) {
            U16(b, 0xFFFF);
            return;
        }
        QString t = texto.left(largura);
        if (fixo)
            t = t.leftJustified(largura, u' ');
        if (unicode) {
            U16(b, static_cast<unsigned>(t.size() * 2));
            Ucs2(b, t);
        } else {
            U16(b, static_cast<unsigned>(t.size()));
            Cp1252(b, t);
        }
    };
    switch (c.tipo) {
    case Tipo::Int:
    case Tipo::BigInt:
        if (nulo) {
            U8(b, 0);
        } else if (c.tipo == Tipo::Int) {
            U8(b, 4);
            // Keeps the low 32 bits, which for a negative number are its two's complement form, as
            // the wire wants it.
            U32(b, static_cast<quint32>(sqlite3_column_int64(st, i)));
        } else {
            U8(b, 8);
            U64(b, static_cast<quint64>(sqlite3_column_int64(st, i)));
        }
        return;
    case Tipo::Float: {
        if (nulo) {
            U8(b, 0);
            return;
        }
        const double v = sqlite3_column_double(st, i);
        quint64 bits;
        // The double's bits are copied unchanged, so the client gets the very value SQLite holds,
        // with no rounding through text.
        std::memcpy(&bits, &v, 8);
        U8(b, 8);
        U64(b, bits);
        return;
    }
    case Tipo::Bit:
        if (nulo) {
            U8(b, 0);
        } else {
            U8(b, 1);
            U8(b, sqlite3_column_int64(st, i) != 0 ? 1 : 0);
        }
        return;
    case Tipo::Decimal:
    case Tipo::Money: {
        if (nulo) {
            U8(b, 0);
            return;
        }
        // The stored text, scaled exactly: "12.5" with scale 4 is 125000.
        const int escala = c.tipo == Tipo::Money ? 4 : c.escala;
        QString t = texto.trimmed();
        if (sqlite3_column_type(st, i) == SQLITE_FLOAT)
            t = QString::number(sqlite3_column_double(st, i), 'f', escala);
        // The sign is kept apart from the digits, since "-0.5" has the whole part "0", which could
        // not carry it.
        const bool negativo = t.startsWith(u'-');
        if (negativo || t.startsWith(u'+'))
            t.remove(0, 1);
        QString inteira = t.section(u'.', 0, 0), fracao = t.section(u'.', 1, 1);
        // Filled with zeros or cut to the scale, without rounding: at scale 4, "2" becomes "2000"
        // and "23456" becomes "2345".
        fracao = fracao.leftJustified(escala, u'0', true);
        // SQL Server's longest decimal has 38 digits, which 128 bits hold and 64 do not.
        unsigned __int128 n = 0;
        for (QChar d : inteira + fracao)
            if (d.isDigit())
                n = n * 10 + static_cast<unsigned>(d.digitValue());
        if (c.tipo == Tipo::Money) {
            const qint64 m = negativo ? -static_cast<qint64>(n) : static_cast<qint64>(n);
            U8(b, 8);
            // Money goes as two halves, the high one first, each with its low byte first. -3.5 is
            // -35000 ten-thousandths: FFFFFFFF, then FFFF7748.
            U32(b, static_cast<quint32>(static_cast<quint64>(m) >> 32));
            U32(b, static_cast<quint32>(static_cast<quint64>(m) & 0xFFFFFFFFu));
            return;
        }
        U8(b, 17);
        // Here 1 means positive and 0 negative. The magnitude follows, low byte first.
        U8(b, negativo ? 0 : 1);
        for (int k = 0; k < 16; ++k)
            U8(b, static_cast<unsigned>((n >> (8 * k)) & 0xFF));
        return;
    }
    case Tipo::DateTime: {
        QDateTime d;
        if (!nulo) {
            const auto iso = DataHoraIso(texto);
            // From the fastest reading to the most lenient: by hand, then Qt's parser on the first
            // 19 characters, then the date alone.
            d = iso ? *iso : QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!d.isValid())
                d = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
        }
        // A null and a text that none of the readings accepts both go out as null.
        if (!d.isValid()) {
            U8(b, 0);
            return;
        }
        // Days from 1 January 1900, negative before it: 31 December 1899 is -1, sent in two's
        // complement.
        const qint64 dias = QDate(1900, 1, 1).daysTo(d.date());
        const qint64 ms = d.time().msecsSinceStartOfDay();
        U8(b, 8);
        U32(b, static_cast<quint32>(dias));
        // The time goes in three-hundredths of a second, rounded to the nearest: noon is 43200000
        // ms and goes as 12960000.
        U32(b, static_cast<quint32>((ms * 300 + 500) / 1000));
        return;
    }
    case Tipo::Char: textoVariavel(false, c.largura, true); return;
    case Tipo::NChar: textoVariavel(true, c.largura, true); return;
    case Tipo::VarChar: textoVariavel(false, c.largura, false); return;
    case Tipo::NVarChar: textoVariavel(true, std::min(c.largura, 4000), false); return;
    }
}

// --- Statements ------------------------------------------------------------------

struct Parametro {
    QString nome;  // "@P1"
    // No value stands for SQL's NULL; an empty text is a value.
    std::optional<QString> valor;
};

// Runs one statement and sends its answer; false when the connection is to
// be dropped.
bool Executa(Conexao& con, const QString& sql, const std::vector<Parametro>& parametros,
             const std::optional<std::string>& fimDoProcedimento = std::nullopt)
{
    const QString limpo = sql.trimmed();
    const QString inicio = limpo.left(4).toUpper();
    // Session commands that mean nothing to SQLite are answered as done without being run, so that
    // a client's opening commands succeed. An empty batch is answered the same way.
    if (inicio.startsWith(u"SET ") || inicio.startsWith(u"USE ") || limpo.isEmpty())
        return EnviaPacotes(con.socket, Done(con, 0, 0));

    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = limpo.toUtf8();
    // Taken out of the cache while it runs; back in only when it ran to its end.
    const auto guardado = std::find_if(con.preparados.begin(), con.preparados.end(),
                                       [&](const auto& p) { return p.first == utf8; });
    if (guardado != con.preparados.end()) {
        st = guardado->second;
        // Once out of the list the statement belongs to this call alone, and each way out below
        // either finalises it or puts it back.
        con.preparados.erase(guardado);
        // Resetting a statement keeps its bound values, so without this a parameter missing from
        // this call would run with the value of an earlier one.
        sqlite3_clear_bindings(st);
    } else if (sqlite3_prepare_v2(con.banco, utf8.constData(), static_cast<int>(utf8.size()), &st, nullptr) !=
               SQLITE_OK) {
        // Copied before the finalise, as SQLite may overwrite its message on the next call on the
        // same connection.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(con.banco));
        sqlite3_finalize(st);
        return EnviaPacotes(con.socket, Erro(con, 208, 16, msg) + Done(con, 0x02, 0));
    }
    for (const Parametro& p : parametros) {
        const int indice = sqlite3_bind_parameter_index(st, p.nome.toUtf8().constData());
        // A value the statement does not name is skipped, not refused.
        if (indice <= 0)
            continue;
        if (p.valor) {
            const QByteArray v = p.valor->toUtf8();
            // Bound as text whatever its type was; SQLite converts it when it is compared with a
            // numeric column. SQLITE_TRANSIENT makes SQLite copy the bytes, as `v` is gone before
            // the statement runs.
            sqlite3_bind_text(st, indice, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(st, indice);
        }
    }
    const int colunas = sqlite3_column_count(st);
    std::string b;
    // The first step comes before the column description, because the type of a computed column is
    // taken from the first row's value.
    int r = sqlite3_step(st);
    quint64 linhas = 0;
    bool vivo = true;
    if (colunas > 0) {
        std::vector<Coluna> tipos;
        for (int i = 0; i < colunas; ++i)
            tipos.push_back(DoTipoDeclarado(QString::fromUtf8(sqlite3_column_name(st, i)),
                                            sqlite3_column_decltype(st, i),
                                            r == SQLITE_ROW ? sqlite3_column_type(st, i) : SQLITE_NULL));
        Metadados(b, con, tipos);
        for (; r == SQLITE_ROW; r = sqlite3_step(st)) {
            // Tested before a row is written, so exactly `paraApos` rows go out. A result with no
            // more rows than that ends normally.
            if (con.paraApos >= 0 && static_cast<int>(linhas) >= con.paraApos) {
                vivo = false;  // the server goes away in the middle of the result
                break;
            }
            U8(b, 0xD1);
            for (int i = 0; i < colunas; ++i)
                Valor(b, tipos[static_cast<std::size_t>(i)], st, i);
            ++linhas;
            // The parts are not marked as the end of the message, so the client sees a single
            // answer however many there are. A failed send means the client has gone, and the
            // statement stops.
            if (b.size() > 32768) {  // send as it comes, as a server streams a big result
                std::string parte;
                parte.swap(b);
                if (!EnviaPacotes(con.socket, parte, false))
                    vivo = false;
                if (!vivo)
                    break;
            }
        }
    } else {
        while (r == SQLITE_ROW)
            r = sqlite3_step(st);
        linhas = static_cast<quint64>(sqlite3_changes(con.banco));
    }
    // SQLite failed part of the way. The description and the rows not yet sent go ahead of the
    // error, so the client sees them and then the failure.
    if (vivo && r != SQLITE_DONE && r != SQLITE_ROW) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(con.banco));
        sqlite3_finalize(st);
        return EnviaPacotes(con.socket, b + Erro(con, 50000, 16, msg) + Done(con, 0x02, linhas));
    }
    if (vivo) {
        constexpr std::size_t kGuardados = 16;
        // The reset ends SQLite's read at once; otherwise the cached statement would hold the
        // file's lock while idle.
        sqlite3_reset(st);
        // Each use puts the statement back at the front, so the one dropped when there are 17 is
        // the one unused for longest.
        con.preparados.insert(con.preparados.begin(), {utf8, st});
        if (con.preparados.size() > kGuardados) {
            sqlite3_finalize(con.preparados.back().second);
            con.preparados.pop_back();
        }
    } else {
        sqlite3_finalize(st);
    }
    if (!vivo) {
        // The rows made so far still leave, without an end mark: the client is left in the middle
        // of a result, expecting more.
        if (!b.empty())
            EnviaPacotes(con.socket, b, false);
        const auto fim = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // Without `silencia` the loop is not entered, and the false below drops the connection at
        // once. With it, the silence lasts until the server stops, two minutes pass or a request
        // arrives that is listened for.
        while (con.silencia && !*con.parar && std::chrono::steady_clock::now() < fim) {
            pollfd p{con.socket, POLLIN, 0};
            // When cancels are not heard the socket is left unread and the sleep paces the loop;
            // when they are, poll's own wait does it.
            if (!con.ouveCancelamento || ::poll(&p, 1, 100) <= 0) {
                if (!con.ouveCancelamento)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            // The result the client gave up ends with SQL Server's answer to
            // a cancel, and the connection takes requests again.
            unsigned char tipo = 0;
            std::string pedido;
            // Only a cancel is accepted in the middle of a result; any other request, or a client
            // that has closed, ends the connection.
            if (!Recebe(con.socket, *con.parar, tipo, pedido) || tipo != kAtencao)
                return false;
            return EnviaPacotes(con.socket, Done(con, 0x20, 0));
        }
        return false;
    }
    // Status 0x11 is a valid row count and more to come: without the second bit the client would
    // take the answer as finished and not read the procedure's ending.
    if (fimDoProcedimento)  // a statement inside a call: the call's own ending follows
        return EnviaPacotes(con.socket, b + Done(con, 0x11, linhas, 0xFF) + *fimDoProcedimento);
    return EnviaPacotes(con.socket, b + Done(con, 0x10, linhas));
}

// The end of a system procedure's call, as SQL Server sends it: its return
// status, its output parameters (RETURNVALUE tokens), DONEPROC.
std::string FimDoProcedimento(const Conexao& con, std::optional<qint32> manuseio)
{
    // With `manuseio` the answer also carries the new handle, for sp_prepexec; sp_execute and
    // sp_unprepare pass none.
    std::string b;
    U8(b, 0x79);  // RETURNSTATUS
    U32(b, 0);
    if (manuseio) {  // the handle of a statement just prepared, an int output parameter
        U8(b, 0xAC);
        U16(b, 0);  // ordinal
        BVarchar(b, QStringLiteral("@handle"));
        U8(b, 0x01);  // an output parameter
        if (con.Pos72())
            U32(b, 0);  // user type
        else
            U16(b, 0);
        U16(b, 0x0001);  // flags: nullable
        U8(b, 0x26);     // INTN
        // The type's largest size, then the length of this value, then the value itself.
        U8(b, 4);
        U8(b, 4);
        U32(b, static_cast<quint32>(*manuseio));
    }
    return b + Done(con, 0, 0, 0xFE);
}

// Where a batch's text or an RPC call begins: after the ALL_HEADERS that
// TDS 7.2 and later put first (their total length is their first field).
std::size_t InicioDoPedido(const Conexao& con, const std::string& pedido)
{
    // The total counts its own four bytes, so it is also the offset where the headers end: a total
    // of 22 puts the request at byte 22. Before 7.2 the request starts at 0.
    return con.Pos72() ? Leitor(pedido).U32() : 0;
}

// A parameter's value as RPC carries it, for the types FreeTDS sends.
std::optional<QString> ValorParametro(Leitor& l)
{
    // Consumes exactly one parameter's type, sizes and value, nulls included, so that the reader
    // stops at the next parameter's name. An unknown type throws, as its length cannot be known
    // and nothing after it could be read.
    const unsigned tipo = l.U8();
    switch (tipo) {
    case 0xE7:    // NVARCHAR
    case 0xEF:    // NCHAR
    case 0xA7:    // VARCHAR
    case 0xAF: {  // CHAR
        const unsigned maximo = l.U16();
        l.Bytes(5);  // collation
        const bool unicode = tipo == 0xE7 || tipo == 0xEF;
        if (maximo == 0xFFFF) {  // (max): chunks
            const quint64 total = l.U64();
            // All bits set mean null. Any other total is not relied on: the chunks are joined
            // until one of length 0.
            if (total == ~quint64(0))
                return std::nullopt;
            std::string dados;
            for (quint32 pedaco; (pedaco = l.U32()) != 0;)
                dados += l.Bytes(pedaco);
            return unicode ? DeUtf16(dados, dados.size() / 2)
                           : QString::fromLatin1(dados.data(), static_cast<qsizetype>(dados.size()));
        }
        // The length is in bytes, so a Unicode text has half as many characters.
        const unsigned n = l.U16();
        if (n == 0xFFFF)
            return std::nullopt;
        const std::string dados = l.Bytes(n);
        return unicode ? DeUtf16(dados, n / 2)
                       : QString::fromLatin1(dados.data(), static_cast<qsizetype>(n));
    }
    case 0x63:    // NTEXT
    case 0x23: {  // TEXT
        l.U32();
        l.Bytes(5);
        // The old long types carry a four-byte length, so null is 0xFFFFFFFF here and not 0xFFFF.
        const quint32 n = l.U32();
        if (n == 0xFFFFFFFFu)
            return std::nullopt;
        const std::string dados = l.Bytes(n);
        return tipo == 0x63 ? DeUtf16(dados, n / 2)
                            : QString::fromLatin1(dados.data(), static_cast<qsizetype>(n));
    }
    case 0x26: {  // INTN
        l.U8();
        const unsigned n = l.U8();
        if (n == 0)
            return std::nullopt;
        qint64 v = 0;
        for (unsigned k = 0; k < n; ++k)
            v |= qint64(l.U8()) << (8 * k);
        // Extends the sign of a short integer: one byte FF reads as 255, its bit 7 is set, and 255
        // - 256 is -1. Eight bytes fill the number already, and shifting by 64 would be undefined.
        if (n < 8 && (v >> (8 * n - 1)) & 1)
            v -= qint64(1) << (8 * n);
        return QString::number(v);
    }
    default:
        throw std::runtime_error("tipo de parâmetro RPC não suportado: " + std::to_string(tipo));
    }
}

// An RPC request: the system procedures FreeTDS calls, by number or by
// name. sp_executesql runs its statement with its parameters; sp_prepexec
// prepares one, runs it and gives its handle back; sp_execute runs a
// prepared one again by its handle, with new values; sp_unprepare forgets
// it. Anything else is refused with SQL Server's error.
bool Rpc(Conexao& con, const std::string& pedido)
{
    constexpr unsigned kExecuteSql = 10, kExecute = 12, kPrepExec = 13, kUnprepare = 15;
    Leitor l(pedido, InicioDoPedido(con, pedido));
    const unsigned tamanhoNome = l.U16();
    unsigned procedimento = 0;
    // 0xFFFF in place of a name's length says that the procedure comes as a number.
    if (tamanhoNome == 0xFFFF) {
        procedimento = l.U16();
    } else {
        const QString nome = l.Ucs2(tamanhoNome).toLower();
        procedimento = nome == u"sp_executesql" ? kExecuteSql
                       : nome == u"sp_execute"  ? kExecute
                       : nome == u"sp_prepexec" ? kPrepExec
                       : nome == u"sp_unprepare" ? kUnprepare
                                                 : 0;
    }
    l.U16();  // option flags
    if (procedimento != kExecuteSql && procedimento != kExecute && procedimento != kPrepExec &&
        procedimento != kUnprepare)
        return EnviaPacotes(con.socket, Erro(con, 2812, 16, QStringLiteral("Could not find stored procedure.")) +
                                            Done(con, 0x02, 0));
    std::vector<Parametro> parametros;
    // The parameters run to the end of the request, and all of them are read before anything is
    // run: a request cut short has no effect.
    while (!l.Fim()) {
        const unsigned n = l.U8();
        Parametro p;
        p.nome = l.Ucs2(n);
        l.U8();  // status flags
        p.valor = ValorParametro(l);
        parametros.push_back(p);
    }
    // The statement's values after the procedure's own parameters: @P1, @P2, ...
    const auto Valores = [&](std::size_t primeiro) {
        std::vector<Parametro> valores;
        for (std::size_t i = primeiro; i < parametros.size(); ++i) {
            Parametro p = parametros[i];
            // A value without a name is numbered from the first one: for sp_prepexec, where
            // `primeiro` is 3, the parameter at index 3 becomes @P1.
            if (p.nome.isEmpty())
                p.nome = QStringLiteral("@P%1").arg(i - primeiro + 1);
            valores.push_back(p);
        }
        return valores;
    };
    // Nothing when the handle is missing, null or no 32-bit integer.
    const auto Manuseio = [&]() -> std::optional<qint32> {
        if (parametros.empty() || !parametros[0].valor)
            return std::nullopt;
        bool ok = false;
        const qint32 h = parametros[0].valor->toInt(&ok);
        return ok ? std::optional<qint32>(h) : std::nullopt;
    };
    switch (procedimento) {
    case kExecuteSql:
        // @stmt, @params, then the values
        if (parametros.empty() || !parametros[0].valor)
            return EnviaPacotes(con.socket, Erro(con, 8144, 16, QStringLiteral("sp_executesql sem @stmt.")) +
                                                Done(con, 0x02, 0));
        // The declarations in @params are passed over: the values are bound as text, so their
        // declared types are not needed.
        return Executa(con, *parametros[0].valor, Valores(2));
    case kPrepExec: {
        // @handle (output), @params, @stmt, then the values
        if (parametros.size() < 3 || !parametros[2].valor)
            return EnviaPacotes(con.socket, Erro(con, 8144, 16, QStringLiteral("sp_prepexec sem @stmt.")) +
                                                Done(con, 0x02, 0));
        const qint32 manuseio = con.proximoManuseio++;
        ++con.contagem->preparacoes;
        // Kept before the statement runs. If it fails, the client gets the error without the
        // procedure's ending, and so does not learn the handle.
        con.manuseios[manuseio] = *parametros[2].valor;
        return Executa(con, *parametros[2].valor, Valores(3), FimDoProcedimento(con, manuseio));
    }
    case kExecute: {
        // @handle, then the values
        const auto manuseio = Manuseio();
        // A handle that cannot be read and one that is not known, or was forgotten by
        // sp_unprepare, end in the same error.
        const auto it = manuseio ? con.manuseios.find(*manuseio) : con.manuseios.end();
        if (it == con.manuseios.end())
            return EnviaPacotes(con.socket,
                                Erro(con, 8179, 16,
                                     QStringLiteral("Could not find prepared statement with handle %1.")
                                         .arg(manuseio.value_or(0))) +
                                    Done(con, 0x02, 0));
        ++con.contagem->execucoesPorManuseio;
        // Only the text is kept by handle; Executa finds the compiled statement by that text, or
        // compiles it again if it has left the cache.
        return Executa(con, it->second, Valores(1), FimDoProcedimento(con, std::nullopt));
    }
    default:  // kUnprepare
        // An unknown handle is no error. The compiled statement may stay in the cache, since
        // another handle or a plain batch may use the same text.
        if (const auto manuseio = Manuseio())
            con.manuseios.erase(*manuseio);
        return EnviaPacotes(con.socket, FimDoProcedimento(con, std::nullopt));
    }
}

// LOGIN7: the client's TDS version, and whether its user and password are
// the server's.
bool Login(Conexao& con, const std::string& pedido, const Opcoes& opcoes, QString& usuario)
{
    Leitor l(pedido);
    // Skips the record's total length, to reach the version at byte 4.
    l.U32();
    con.versao = l.U32();
    // LOGIN7 has a fixed part with a pair of numbers for each text: where it starts, in bytes from
    // the start of the record, and its length in characters.
    const auto campo = [&](std::size_t posicao) {
        Leitor c(pedido, posicao);
        const unsigned inicio = c.U16(), tamanho = c.U16();
        return std::pair<unsigned, unsigned>(inicio, tamanho);
    };
    const auto [inicioUsuario, tamanhoUsuario] = campo(40);
    const auto [inicioSenha, tamanhoSenha] = campo(44);
    usuario = Leitor(pedido, inicioUsuario).Ucs2(tamanhoUsuario);
    std::string senha = Leitor(pedido, inicioSenha).Bytes(tamanhoSenha * 2);
    for (char& ch : senha) {  // each byte's halves swapped and XOR 0xA5: undone
        // The XOR comes first and then the swap, the reverse of the client's order: "a" (0x61)
        // arrives as 0xB3, the XOR gives 0x16, and the swap 0x61.
        unsigned char b = static_cast<unsigned char>(ch) ^ 0xA5;
        ch = static_cast<char>(((b & 0x0F) << 4) | (b >> 4));
    }
    const QString texto = DeUtf16(senha, tamanhoSenha);
    return usuario == opcoes.usuario && texto == opcoes.senha;
}

void Atende(int cliente, const std::atomic<bool>& parar, const Opcoes& opcoes)
{
    Conexao con;
    con.socket = cliente;
    con.paraApos = opcoes.paraAposLinhas;
    con.silencia = opcoes.silencia;
    con.ouveCancelamento = opcoes.ouveCancelamento;
    con.contagem = opcoes.contagem.get();
    con.parar = &parar;
    // Limits the connection as a whole and is looked at between requests; a wait for a request
    // already begun is ended by `parar` or by the client.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    unsigned char tipo = 0;
    std::string pedido;
    try {
        while (std::chrono::steady_clock::now() < fim && Recebe(cliente, parar, tipo, pedido)) {
            if (tipo == kPreLogin) {
                EnviaPacotes(cliente, PreLoginResposta());
            } else if (tipo == kLogin7) {
                QString usuario;
                // Login stores the client's version before it judges the password, so the refusal
                // too is written with the widths that client reads.
                if (!Login(con, pedido, opcoes, usuario)) {
                    EnviaPacotes(cliente, Erro(con, 18456, 14, QStringLiteral("Login failed for user '%1'.").arg(usuario)) +
                                              Done(con, 0x02, 0));
                    break;
                }
                // Read-only, so a statement from the client cannot change the file. SQLite may
                // give a handle even when the opening fails, and the close at the end covers that
                // case too.
                if (sqlite3_open_v2(opcoes.arquivoSqlite.toUtf8().constData(), &con.banco, SQLITE_OPEN_READONLY,
                                    nullptr) != SQLITE_OK) {
                    EnviaPacotes(cliente, Erro(con, 4060, 11, QStringLiteral("Cannot open database.")) +
                                              Done(con, 0x02, 0));
                    break;
                }
                EnviaPacotes(cliente, EnvDatabase() + LoginAck(con) + Done(con, 0, 0));
            } else if (tipo == kBatch) {
                const std::size_t inicio = InicioDoPedido(con, pedido);
                // All that is left of the request is the statement, in UTF-16, with no length of
                // its own.
                const QString sql = Leitor(pedido, inicio).Ucs2((pedido.size() - inicio) / 2);
                if (!Executa(con, sql, {}))
                    break;
            } else if (tipo == kRpc) {
                if (!Rpc(con, pedido))
                    break;
            } else if (tipo == kAtencao) {
                // While Executa is sending rows it reads nothing, so a cancel sent meanwhile is
                // met here, after the result, and still gets the answer the client waits for.
                EnviaPacotes(cliente, Done(con, 0x20, 0));
            } else {
                EnviaPacotes(cliente, Erro(con, 50000, 16, QStringLiteral("pedido TDS não suportado")) +
                                          Done(con, 0x02, 0));
            }
        }
    } catch (const std::exception&) {
        // a request this server cannot read: the connection ends
    }
    // The statements go first: sqlite3_close refuses to close a database that still has any.
    for (const auto& [texto, st] : con.preparados)
        sqlite3_finalize(st);
    if (con.banco)
        sqlite3_close(con.banco);
}

}  // namespace

namespace {

// The processor time a thread's clock shows, in nanoseconds (0 when it
// cannot be read).
long long Nanossegundos(clockid_t relogio)
{
    timespec t{};
    if (clock_gettime(relogio, &t) != 0)
        return 0;
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

void Contagem::Comeca()
{
    // The clock is that of the calling thread, so Comeca and Termina must be called on the thread
    // being counted.
    clockid_t relogio{};
    if (pthread_getcpuclockid(pthread_self(), &relogio) != 0)
        return;
    std::lock_guard lock(mutex_);
    abertas_.push_back(relogio);
}

void Contagem::Termina()
{
    clockid_t relogio{};
    if (pthread_getcpuclockid(pthread_self(), &relogio) != 0)
        return;
    // Read while the thread still runs, because its clock can no longer be read once it has ended.
    const long long gastos = Nanossegundos(relogio);
    std::lock_guard lock(mutex_);
    if (const auto it = std::find(abertas_.begin(), abertas_.end(), relogio); it != abertas_.end()) {
        // The clock leaves the list and its time joins the total under one lock, so a reading at
        // the same moment counts the thread once, neither twice nor not at all.
        abertas_.erase(it);
        encerradas_ += gastos;
    }
}

double Contagem::SegundosDeProcessador()
{
    std::lock_guard lock(mutex_);
    // Time of the threads that ended plus that of those still running, so it can be asked while
    // connections are open.
    long long total = encerradas_;
    for (const clockid_t relogio : abertas_)
        total += Nanossegundos(relogio);
    return static_cast<double>(total) / 1e9;
}

TdsServer::TdsServer(Opcoes opcoes)
    : LoopbackServer([opcoes](int cliente, const std::atomic<bool>& parar) {
          // Set on the connection's own thread before it does any work; with an empty list the
          // system places the thread.
          if (!opcoes.processadores.empty()) {
              cpu_set_t conjunto;
              CPU_ZERO(&conjunto);
              for (const int p : opcoes.processadores)
                  CPU_SET(p, &conjunto);
              pthread_setaffinity_np(pthread_self(), sizeof conjunto, &conjunto);
          }
          // Counted until the thread leaves, whichever way it leaves.
          struct Contada {
              // A reference, so `opcoes.contagem` must be set even by those who do not read the
              // counts.
              Contagem& contagem;
              explicit Contada(Contagem& c) : contagem(c) { contagem.Comeca(); }
              ~Contada() { contagem.Termina(); }
          } contada(*opcoes.contagem);
          Atende(cliente, parar, opcoes);
      })
{
}

QString StringConexao(int porta, const QString& usuario, const QString& senha, const QString& versao)
{
    // The braces keep a semicolon in the password from ending the value. With an empty password
    // the whole PWD key is left out.
    const QString pwd = senha.isEmpty() ? QString() : QStringLiteral("PWD={%1};").arg(senha);
    // The three texts go in one call, so a "%4" inside a password is not taken for a place to fill
    // in.
    return QStringLiteral("Driver=FreeTDS;Server=127.0.0.1;Port=%1;Database=TELMORA;UID=%2;%3TDS_Version=%4;")
        .arg(porta)
        .arg(usuario, pwd, versao);
}

}  // namespace tdsserver
