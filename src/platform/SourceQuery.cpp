#include "platform/SourceQuery.h"

#include <QDateTime>
#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/FbError.h"
#include "platform/OdbcApi.h"
#include "platform/NamedParameters.h"
#include "platform/RecentTexts.h"
#include "platform/SourceConnection.h"
#include "platform/SourceText.h"
#include "platform/StatementTrace.h"
#include "platform/ThreadName.h"

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must speak UTF-16");

namespace platform {
namespace {

const SQLWCHAR* Wide(const QString& text) { return reinterpret_cast<const SQLWCHAR*>(text.utf16()); }

// The driver's own words for what went wrong on a handle.
QString Diagnostico(SQLSMALLINT tipo, SQLHANDLE handle) { return LeDiagnostico(tipo, handle).Texto(); }

bool EhData(int tipo)
{
    return tipo == SQL_TYPE_TIMESTAMP || tipo == SQL_TIMESTAMP || tipo == SQL_TYPE_DATE || tipo == SQL_DATE ||
           tipo == SQL_DATETIME;
}

bool EhHora(int tipo) { return tipo == SQL_TYPE_TIME || tipo == SQL_TIME; }

// What the driver says of a statement after a stop is the stop: the
// statement failed because it was cancelled.
[[noreturn]] void FalhaDaOrigem(const SourceConnection& conexao, const QString& erro)
{
    if (conexao.StatementsCancelled())
        throw Stopped();
    throw SourceError(erro);
}

}  // namespace

// The reader runs ahead of the caller by at most this many rows: enough to
// keep the caller fed through the rows that take longer, few enough that a
// row is still in the processor's cache when the caller takes it (with two
// thousand, a customer row had gone cold and the customers took a tenth
// longer) and that memory stays flat.
constexpr std::size_t kLinhasAdiante = 256;

struct SourceQuery::Leitura {
    std::mutex trava;
    std::condition_variable temLinha, temEspaco;
    std::deque<Linha> fila;
    bool fim = false;          // the driver gave the last row
    std::exception_ptr erro;   // reading the row after those in fila failed
    bool parar = false;
    // Who sleeps: the caller on an empty queue, the reader on a full one,
    // until half of it is free (each wakes the other only then, not per row).
    bool leitorDorme = false, quemLeDorme = false;
    // terminou: the reader has made its last call of the driver on the
    // statement (the last row, an error, or a stop). Until then its query
    // may leave it the statement (deixada), which it then frees itself once
    // the driver lets go; saiu tells when it has gone.
    bool terminou = false, deixada = false;
    std::shared_ptr<std::atomic<bool>> saiu = std::make_shared<std::atomic<bool>>(false);
    std::thread leitor;
};


SourceQuery::SourceQuery(SourceConnection* connection) : connection_(connection)
{
    if (connection_)
        connection_->RegisterQuery(this);
}

SourceQuery::~SourceQuery()
{
    Close();
    DropPrepared();
    if (connection_)
        connection_->UnregisterQuery(this);
}

void SourceQuery::SetSQL(const QString& sql)
{
    Close();
    sql_ = sql;
    params_.clear();
    paramIndex_.clear();
}

void SourceQuery::SetParam(const QString& name, const QString& value)
{
    const QString key = (name.startsWith(u':') ? name.mid(1) : name).toUpper();
    // A batch sets hundreds of parameters: each is found by its name, not
    // by a walk through all those set before it.
    const auto [it, novo] = paramIndex_.try_emplace(key, params_.size());
    if (!novo) {
        params_[it->second].second = value;
        return;
    }
    params_.emplace_back(key, value);
}

void SourceQuery::CheckAlone(const QString& sql) const
{
    if (connection_->Strict())
        for (const SourceQuery* outra : connection_->queries_)
            if (outra != this && outra->Pending())
                throw SourceError(QStringLiteral(
                    "Outra consulta de origem ainda tem registros por ler nesta conexão; o SQL Server (FreeTDS) "
                    "admite um só resultado pendente por conexão. Consulta recusada: %1").arg(sql));
}

namespace {

// A new statement handle on `conexao` (the driver's lock held).
SQLHSTMT NovaInstrucao(SQLHANDLE conexao, int espera)
{
    SQLHSTMT stmt = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, conexao, &stmt)))
        throw SourceError(Diagnostico(SQL_HANDLE_DBC, conexao));
    // A server that stops answering ends the statement after this many
    // seconds of silence (FreeTDS counts each wait for data, so a long table
    // that keeps coming is never cut). Drivers that have no such timeout
    // ignore it.
    if (espera > 0)
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(espera)), 0);
    return stmt;
}

// The text with its ":name" markers turned into "?", and their names in
// order. A look-up asked again and again comes with the same shared text: its
// markers are found once.
std::shared_ptr<const ParsedSql> Analisado(const QString& sql)
{
    thread_local RecentTexts<std::shared_ptr<const ParsedSql>, 4> analisados;
    if (const auto* visto = analisados.Find(sql))
        return *visto;
    auto analisado = std::make_shared<const ParsedSql>(ParseNamedParameters(sql));
    analisados.Remember(sql, analisado);
    return analisado;
}

}  // namespace

const QString& SourceQuery::ValorDoParametro(const QString& nome, std::size_t posicao) const
{
    // Values are most often set in the order of their markers.
    if (posicao < params_.size() && params_[posicao].first == nome)
        return params_[posicao].second;
    if (const auto it = paramIndex_.find(nome); it != paramIndex_.end())
        return params_[it->second].second;
    throw SourceError(QStringLiteral("O parâmetro :%1 da consulta de origem não tem valor.").arg(nome));
}

void* SourceQuery::Run(const QString& sql)
{
    if (connection_->StatementsCancelled())
        throw Stopped();
    CheckAlone(sql);
    SQLHANDLE conexao = connection_->Handle();
    const std::lock_guard<std::mutex> vez(connection_->driver_);
    connection_->CountStatement();
    connection_->Trace().Notify(StatementSide::Source, sql);
    SQLHSTMT stmt = NovaInstrucao(conexao, connection_->ReadTimeout());
    const std::shared_ptr<const ParsedSql> analisado = Analisado(sql);
    const std::vector<QString>& nomes = analisado->params;
    // The bound texts must live until the statement has run.
    std::vector<QString> valores;
    std::vector<SQLLEN> tamanhos(nomes.size());
    valores.reserve(nomes.size());
    try {
        for (std::size_t i = 0; i < nomes.size(); ++i) {
            valores.push_back(ValorDoParametro(nomes[i], i));
            tamanhos[i] = static_cast<SQLLEN>(valores.back().size() * sizeof(SQLWCHAR));
            const SQLULEN largura = std::max<SQLULEN>(1, valores.back().size());
            if (!SQL_SUCCEEDED(SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                                                SQL_WVARCHAR, largura, 0,
                                                const_cast<SQLWCHAR*>(Wide(valores.back())), tamanhos[i],
                                                &tamanhos[i])))
                throw SourceError(Diagnostico(SQL_HANDLE_STMT, stmt));
        }
        SQLRETURN r;
        {
            const SourceConnection::WaitingOnServer espera(*connection_, stmt);
            r = SQLExecDirectW(stmt, const_cast<SQLWCHAR*>(Wide(analisado->text)), SQL_NTS);
        }
        if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA)
            FalhaDaOrigem(*connection_, Diagnostico(SQL_HANDLE_STMT, stmt));
    } catch (...) {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        throw;
    }
    return stmt;
}

// A parameter of a statement kept prepared: bound once to this room, which
// each run fills with its value. The room grows (and the parameter is bound
// again) only for a value longer than it; its declared width is the room's,
// so that it stays the same from run to run.
struct SourceQuery::Ligacao {
    std::unique_ptr<char16_t[]> texto;
    qsizetype largura = 0;
    SQLLEN tamanho = 0;
};

void* SourceQuery::RunPrepared(const QString& sql)
{
    if (connection_->StatementsCancelled())
        throw Stopped();
    CheckAlone(sql);
    SQLHANDLE conexao = connection_->Handle();
    if (preparada_ && preparadaSql_ != sql)
        DropPrepared();
    const std::lock_guard<std::mutex> vez(connection_->driver_);
    connection_->CountStatement();
    connection_->Trace().Notify(StatementSide::Source, sql);
    const std::shared_ptr<const ParsedSql> analisado = Analisado(sql);
    const std::vector<QString>& nomes = analisado->params;
    SQLHSTMT stmt = preparada_;
    try {
        if (!stmt) {
            stmt = preparada_ = NovaInstrucao(conexao, connection_->ReadTimeout());
            preparadaSql_ = sql;
            ligacoes_.clear();
            if (!SQL_SUCCEEDED(SQLPrepareW(stmt, const_cast<SQLWCHAR*>(Wide(analisado->text)), SQL_NTS)))
                throw SourceError(Diagnostico(SQL_HANDLE_STMT, stmt));
        }
        for (std::size_t i = 0; i < nomes.size(); ++i) {
            const QString& valor = ValorDoParametro(nomes[i], i);
            if (ligacoes_.size() <= i)
                ligacoes_.push_back(std::make_unique<Ligacao>());
            Ligacao& l = *ligacoes_[i];
            if (!l.texto || valor.size() > l.largura) {
                // Room for the value, rounded up so that values of about the
                // same length share it; up to SQL Server's widest nvarchar,
                // and beyond it only as long as the value.
                constexpr qsizetype kLarguraMaxima = 4000;
                const qsizetype n = valor.size();
                l.largura = n > kLarguraMaxima ? n
                                               : std::min(kLarguraMaxima, std::max<qsizetype>(64, std::bit_ceil(
                                                                               static_cast<std::size_t>(n))));
                l.texto = std::make_unique<char16_t[]>(static_cast<std::size_t>(l.largura));
                if (!SQL_SUCCEEDED(SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                                    SQL_C_WCHAR, SQL_WVARCHAR, static_cast<SQLULEN>(l.largura), 0,
                                                    reinterpret_cast<SQLWCHAR*>(l.texto.get()),
                                                    static_cast<SQLLEN>(l.largura * sizeof(SQLWCHAR)), &l.tamanho)))
                    throw SourceError(Diagnostico(SQL_HANDLE_STMT, stmt));
            }
            std::copy_n(valor.utf16(), valor.size(), l.texto.get());
            l.tamanho = static_cast<SQLLEN>(valor.size() * sizeof(SQLWCHAR));
        }
        SQLRETURN r;
        {
            const SourceConnection::WaitingOnServer espera(*connection_, stmt);
            r = SQLExecute(stmt);
        }
        if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA)
            FalhaDaOrigem(*connection_, Diagnostico(SQL_HANDLE_STMT, stmt));
    } catch (...) {
        // A statement that failed is not trusted again: the next run prepares anew.
        ForgetPrepared();
        throw;
    }
    return stmt;
}

void SourceQuery::DropPrepared()
{
    if (!preparada_)
        return;
    if (statement_ == preparada_)
        FreeStatement();
    const std::lock_guard<std::mutex> vez(connection_->driver_);
    ForgetPrepared();
}

void SourceQuery::ForgetPrepared()
{
    if (preparada_)
        SQLFreeHandle(SQL_HANDLE_STMT, preparada_);
    preparada_ = nullptr;
    preparadaSql_.clear();
    ligacoes_.clear();
}

void SourceQuery::Open()
{
    Close();
    // Counted first and to the end: some drivers (FreeTDS) allow one
    // pending result per connection.
    SQLHSTMT contagem = Run(QStringLiteral("SELECT COUNT(*) FROM (%1) T_CONTAGEM").arg(sql_));
    std::unique_lock<std::mutex> vez(connection_->driver_);
    SQLBIGINT total = 0;
    SQLLEN indicador = 0;
    bool ok = false;
    QString erro;
    {
        const SourceConnection::WaitingOnServer espera(*connection_, contagem);
        ok = SQL_SUCCEEDED(SQLFetch(contagem)) &&
             SQL_SUCCEEDED(SQLGetData(contagem, 1, SQL_C_SBIGINT, &total, sizeof total, &indicador));
        erro = ok ? QString() : Diagnostico(SQL_HANDLE_STMT, contagem);
        // Read to the end, so the server is not asked to cancel what is left.
        if (ok)
            while (SQL_SUCCEEDED(SQLFetch(contagem)) || SQL_SUCCEEDED(SQLMoreResults(contagem))) {
            }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, contagem);
    vez.unlock();
    if (!ok)
        FalhaDaOrigem(*connection_, erro);
    if (total > std::numeric_limits<int>::max())
        throw SourceError(QStringLiteral("A consulta de origem tem %1 registros, mais do que uma conversão comporta.")
                              .arg(total));
    const int contados = static_cast<int>(total);
    adiantar_ = connection_->ReadsAhead();
    preparar_ = false;
    Execute();
    recordCount_ = contados;
}

void SourceQuery::OpenUncounted()
{
    Close();
    adiantar_ = false;
    preparar_ = guardaPreparada_;
    Execute();
    recordCount_ = -1;
}

void SourceQuery::Execute()
{
    FreeStatement();
    statement_ = preparar_ ? RunPrepared(sql_) : Run(sql_);
    std::unique_lock<std::mutex> vez(connection_->driver_);
    SQLSMALLINT quantas = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement_, &quantas))) {
        const QString erro = Diagnostico(SQL_HANDLE_STMT, statement_);
        vez.unlock();
        FreeStatement();
        throw SourceError(erro);
    }
    colunas_.assign(quantas, {});
    indices_.clear();
    atalhos_.clear();
    ultimoAtalho_ = 0;
    for (SQLSMALLINT i = 0; i < quantas; ++i) {
        SQLWCHAR nome[256] = {};
        SQLSMALLINT tamanho = 0, tipo = 0, decimais = 0, nulo = 0;
        SQLULEN largura = 0;
        SQLDescribeColW(statement_, i + 1, nome, 256, &tamanho, &tipo, &largura, &decimais, &nulo);
        colunas_[i].nome = QString::fromUtf16(reinterpret_cast<const char16_t*>(nome), std::min<qsizetype>(tamanho, 255));
        colunas_[i].tipo = tipo;
        colunas_[i].nomeLatin1 = colunas_[i].nome.toLatin1();
        indices_.insert(colunas_[i].nome.toUpper(), i);
    }
    vez.unlock();
    position_ = 0;
    adiante_.clear();
    fimLido_ = false;
    if (adiantar_)
        IniciaLeitura();
    Next();
}

void SourceQuery::IniciaLeitura()
{
    auto leitura = std::make_shared<Leitura>();
    // The reader keeps what it shares with the query alive itself: a stop may
    // leave it running after the query has gone (never after the connection,
    // which waits for it before it closes).
    leitura->leitor = std::thread([&l = *leitura, guarda = leitura, conexao = connection_, statement = statement_,
                                   colunas = colunas_] {
        NameThisThread("telmora-leitor");
        for (;;) {
            Linha linha;
            bool lida = false;
            std::exception_ptr erro;
            try {
                const std::lock_guard<std::mutex> vez(conexao->driver_);
                const SourceConnection::WaitingOnServer espera(*conexao, statement);
                lida = LeLinha(statement, colunas, linha);
            } catch (...) {
                erro = std::current_exception();
            }
            std::unique_lock<std::mutex> trava(l.trava);
            if (!l.parar && !erro && lida) {
                if (l.fila.size() >= kLinhasAdiante) {
                    l.leitorDorme = true;
                    l.temEspaco.wait(trava, [&] { return l.parar || !l.leitorDorme; });
                }
                if (!l.parar) {
                    l.fila.push_back(std::move(linha));
                    if (l.quemLeDorme)
                        l.temLinha.notify_one();
                    continue;
                }
            }
            if (!l.parar) {
                l.erro = erro;
                l.fim = !erro;
                l.temLinha.notify_one();
            }
            l.terminou = true;
            const bool libera = l.deixada;
            trava.unlock();
            if (libera) {
                const std::lock_guard<std::mutex> vez(conexao->driver_);
                SQLFreeHandle(SQL_HANDLE_STMT, statement);
            }
            *l.saiu = true;
            return;
        }
    });
    const std::lock_guard<std::mutex> trava(connection_->cancel_);
    leitura_ = std::move(leitura);
}

void SourceQuery::WakeWaiting()
{
    if (!leitura_)
        return;
    const std::lock_guard<std::mutex> trava(leitura_->trava);
    leitura_->temLinha.notify_all();
}

bool SourceQuery::ParaLeitura()
{
    if (!leitura_)
        return false;
    std::shared_ptr<Leitura> leitura;
    {
        const std::lock_guard<std::mutex> trava(connection_->cancel_);
        leitura.swap(leitura_);
    }
    Leitura& l = *leitura;
    {
        const std::lock_guard<std::mutex> trava(l.trava);
        l.parar = true;
        // After a stop the reader may be waiting on a server that will never
        // answer: it is not waited for, and frees the statement itself.
        l.deixada = connection_->StatementsCancelled() && !l.terminou;
    }
    l.temEspaco.notify_one();
    if (l.deixada) {
        connection_->KeepLeftReader(std::move(l.leitor), l.saiu);
        return true;
    }
    // A row being read is finished first (the driver's read timeout bounds
    // it), so the statement is freed with no call of the driver still on it.
    l.leitor.join();
    return false;
}

void SourceQuery::First()
{
    if (!statement_)
        throw SourceError(QStringLiteral("A consulta de origem não está aberta."));
    if (position_ > 1)
        Execute();
}

void SourceQuery::Next()
{
    if (!statement_) {
        eof_ = true;
        return;
    }
    if (!adiante_.empty()) {
        linha_ = std::move(adiante_.front());
        adiante_.pop_front();
        eof_ = false;
        ++position_;
        return;
    }
    Linha linha;
    if (!FetchRow(linha)) {
        eof_ = true;
        linha_.clear();
        return;
    }
    linha_ = std::move(linha);
    eof_ = false;
    ++position_;
}

QStringList SourceQuery::UpcomingTexts(const QString& name, int count)
{
    const int i = Column(name);
    while (static_cast<int>(adiante_.size()) + 1 < count && !fimLido_) {
        Linha linha;
        if (!FetchRow(linha))
            break;
        adiante_.push_back(std::move(linha));
    }
    QStringList textos{SourceValueText(ValueOf(linha_, i), colunas_[i].tipo)};
    for (const Linha& linha : adiante_) {
        if (textos.size() >= count)
            break;
        textos << SourceValueText(ValueOf(linha, i), colunas_[i].tipo);
    }
    return textos;
}

bool SourceQuery::FetchRow(Linha& linha)
{
    if (fimLido_)
        return false;
    const auto parado = [&] { return connection_->StatementsCancelled(); };
    if (parado()) {
        eof_ = true;
        throw Stopped();
    }
    if (leitura_) {
        Leitura& l = *leitura_;
        std::unique_lock<std::mutex> trava(l.trava);
        if (l.fila.empty() && !l.fim && !l.erro) {
            l.quemLeDorme = true;
            l.temLinha.wait(trava, [&] { return !l.fila.empty() || l.fim || l.erro || parado(); });
            l.quemLeDorme = false;
        }
        if (parado()) {
            eof_ = true;
            throw Stopped();
        }
        if (!l.fila.empty()) {
            linha = std::move(l.fila.front());
            l.fila.pop_front();
            if (l.leitorDorme && l.fila.size() <= kLinhasAdiante / 2) {
                l.leitorDorme = false;
                trava.unlock();
                l.temEspaco.notify_one();
            }
            return true;
        }
        if (l.erro) {
            eof_ = true;
            std::rethrow_exception(l.erro);
        }
        fimLido_ = true;
        return false;
    }
    try {
        const std::lock_guard<std::mutex> vez(connection_->driver_);
        const SourceConnection::WaitingOnServer espera(*connection_, statement_);
        if (LeLinha(statement_, colunas_, linha))
            return true;
    } catch (const SourceError& e) {
        eof_ = true;
        FalhaDaOrigem(*connection_, e.Message());
    } catch (...) {
        eof_ = true;
        throw;
    }
    fimLido_ = true;
    return false;
}

bool SourceQuery::LeLinha(void* statement, const std::vector<Coluna>& colunas, Linha& linha)
{
    const SQLRETURN r = SQLFetch(statement);
    if (r == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(r))
        throw SourceError(Diagnostico(SQL_HANDLE_STMT, statement));
    // Every column of the row, in order, as the driver writes it in text;
    // long values come in pieces. Room for a little more than the row this
    // thread read before (rows of a table are alike), so that a row is
    // mostly one allocation; a row of long texts does not make the rows
    // after it keep room they do not use.
    thread_local std::size_t anterior = 0;
    linha.textos.clear();
    linha.textos.reserve(std::min<std::size_t>(anterior + anterior / 8 + 64, 8192));
    linha.valores.resize(colunas.size());
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        const qsizetype inicio = static_cast<qsizetype>(linha.textos.size());
        bool nulo = false;
        // Each piece after the first is larger (the rest of the value when
        // the driver says how much that is, at most four times the piece
        // before): SQLite's driver goes over the whole rest of a value for
        // every piece it is asked, so pieces of one size would make a long
        // value cost its length squared, seconds for a few megabytes.
        SQLWCHAR pedaco[2048];
        std::vector<SQLWCHAR> maior;
        SQLWCHAR* destino = pedaco;
        qsizetype tamanho = static_cast<qsizetype>(std::size(pedaco));
        for (;;) {
            SQLLEN indicador = 0;
            const SQLRETURN g = SQLGetData(statement, static_cast<SQLUSMALLINT>(i + 1), SQL_C_WCHAR, destino,
                                           static_cast<SQLLEN>(tamanho * sizeof(SQLWCHAR)), &indicador);
            if (g == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(g))
                throw SourceError(QStringLiteral("Coluna %1: %2")
                                      .arg(colunas[i].nome, Diagnostico(SQL_HANDLE_STMT, statement)));
            if (indicador == SQL_NULL_DATA) {
                nulo = true;
                break;
            }
            const qsizetype cabe = tamanho - 1;
            const qsizetype veio = (indicador == SQL_NO_TOTAL || indicador / static_cast<SQLLEN>(sizeof(SQLWCHAR)) > cabe)
                                       ? cabe
                                       : indicador / static_cast<SQLLEN>(sizeof(SQLWCHAR));
            // Taken as the units they are, a leading U+FEFF too (no byte
            // order mark is read into a value).
            linha.textos.append(reinterpret_cast<const char16_t*>(destino), static_cast<std::size_t>(veio));
            if (g == SQL_SUCCESS)
                break;
            qsizetype proximo = 4 * tamanho;
            if (indicador != SQL_NO_TOTAL)
                proximo = std::min(proximo, static_cast<qsizetype>(indicador / static_cast<SQLLEN>(sizeof(SQLWCHAR))) - veio + 1);
            if (proximo > tamanho) {
                maior.resize(static_cast<std::size_t>(proximo));
                destino = maior.data();
                tamanho = proximo;
            }
        }
        // A fixed-width text (char(n), nchar(n)) comes padded with blanks to
        // its width; SQL Server adds them and ignores them when it compares,
        // so they are not data and go. Blanks inside a varchar are kept.
        if (colunas[i].tipo == SQL_CHAR || colunas[i].tipo == SQL_WCHAR)
            while (static_cast<qsizetype>(linha.textos.size()) > inicio && linha.textos.back() == u' ')
                linha.textos.pop_back();
        linha.valores[i] = {inicio, nulo ? -1 : static_cast<qsizetype>(linha.textos.size()) - inicio};
    }
    anterior = linha.textos.size();
    return true;
}

void SourceQuery::FreeStatement()
{
    if (ParaLeitura())
        statement_ = nullptr;  // its reader's to free now
    if (statement_) {
        const std::lock_guard<std::mutex> vez(connection_->driver_);
        if (statement_ == preparada_) {
            // Kept prepared: only its result goes, read to its end first
            // (the server's last words for the call come after the rows), so
            // that the connection is free and the server not asked to cancel.
            {
                const SourceConnection::WaitingOnServer espera(*connection_, statement_);
                while (SQL_SUCCEEDED(SQLMoreResults(statement_))) {
                }
            }
            SQLFreeStmt(statement_, SQL_CLOSE);
        } else {
            SQLFreeHandle(SQL_HANDLE_STMT, statement_);
        }
        statement_ = nullptr;
    }
}

void SourceQuery::Close()
{
    FreeStatement();
    colunas_.clear();
    indices_.clear();
    linha_.clear();
    eof_ = true;
    position_ = 0;
    adiante_.clear();
    fimLido_ = false;
    recordCount_ = 0;
}

int SourceQuery::Column(const QString& name) const
{
    if (!statement_ || eof_)
        throw SourceError(QStringLiteral("Não há registro corrente para ler a coluna %1.").arg(name));
    // The readers name their columns as the server does, in upper case:
    // only another spelling costs an upper-case copy.
    auto it = indices_.constFind(name);
    if (it == indices_.constEnd())
        it = indices_.constFind(name.toUpper());
    if (it == indices_.constEnd())
        throw SourceError(QStringLiteral("Coluna %1 não encontrada na consulta de origem.").arg(name));
    return it.value();
}

int SourceQuery::Column(const char* name) const
{
    // The shortcut after the last one asked is tried first.
    auto atalho = atalhos_.end();
    if (const std::size_t proximo = ultimoAtalho_ + 1; proximo < atalhos_.size() && atalhos_[proximo].first == name)
        atalho = atalhos_.begin() + static_cast<std::ptrdiff_t>(proximo);
    else
        atalho = std::find_if(atalhos_.begin(), atalhos_.end(), [&](const auto& a) { return a.first == name; });
    if (atalho != atalhos_.end())
        ultimoAtalho_ = static_cast<std::size_t>(atalho - atalhos_.begin());
    if (atalho != atalhos_.end() && statement_ && !eof_) {
        // The readers spell the column as the server does: the exact
        // comparison answers first, at a fraction of the other's cost.
        const char* nome = colunas_[atalho->second].nomeLatin1.constData();
        if (std::strcmp(name, nome) == 0 || qstricmp(name, nome) == 0)
            return atalho->second;
    }
    const int indice = Column(QString::fromLatin1(name));
    // One shortcut per address: a caller's buffer that names another column
    // now takes its entry over instead of adding one.
    if (atalho != atalhos_.end()) {
        atalho->second = indice;
    } else {
        atalhos_.emplace_back(name, indice);
        ultimoAtalho_ = atalhos_.size() - 1;
    }
    return indice;
}

// The value in the form SourceText reads: dates and times parsed from the
// driver's ISO text, everything else the text itself.
QVariant SourceQuery::Value(int column) const { return ValueOf(linha_, column); }

QVariant SourceQuery::ValueOf(const Linha& linha, int column) const
{
    if (linha.Nulo(column))
        return QVariant();
    const int tipo = colunas_[column].tipo;
    // Drivers write dates as "yyyy-mm-dd hh:mm:ss" and a fraction of as many
    // digits as the column keeps (seven for datetime2); the forms shown keep
    // whole seconds, so the fraction is not read.
    if (!EhData(tipo) && !EhHora(tipo))
        return linha.Texto(column);
    const QString limpo = linha.Vista(column).trimmed().toString();
    if (EhData(tipo)) {
        const QDateTime quando = QDateTime::fromString(limpo.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (quando.isValid())
            return quando;
        const QDate dia = QDate::fromString(limpo.left(10), QStringLiteral("yyyy-MM-dd"));
        if (dia.isValid() && limpo.size() == 10)
            return dia;
    } else if (EhHora(tipo)) {
        const QTime hora = QTime::fromString(limpo.left(8), QStringLiteral("HH:mm:ss"));
        if (hora.isValid())
            return hora;
    }
    return linha.Texto(column);
}

QStringList SourceQuery::FieldNames() const
{
    QStringList nomes;
    for (const Coluna& c : colunas_)
        nomes << c.nome;
    return nomes;
}

QString SourceQuery::FieldText(const QString& name) const { return FieldTextAt(Column(name)); }

QString SourceQuery::FieldText(const char* name) const { return FieldTextAt(Column(name)); }

double SourceQuery::FieldNumber(const char* name) const
{
    const int i = Column(name);
    // A value that is no number is told by the name the caller used.
    const Coluna& c = colunas_[i];
    return SourceValueNumber(Value(i), c.nomeLatin1 == name ? c.nome : QString::fromLatin1(name), c.tipo);
}

QString SourceQuery::FieldTextAt(int i) const
{
    const int tipo = colunas_[i].tipo;
    // Text, and numbers the driver wrote whole, are their own text form.
    if (linha_.Nulo(i))
        return QString();
    if (tipo == SQL_CHAR || tipo == SQL_VARCHAR || tipo == SQL_LONGVARCHAR || tipo == SQL_WCHAR ||
        tipo == SQL_WVARCHAR || tipo == SQL_WLONGVARCHAR || tipo == SQL_INTEGER || tipo == SQL_SMALLINT ||
        tipo == SQL_TINYINT || tipo == SQL_BIGINT)
        return linha_.Texto(i);
    // A date or a time in the driver's usual form is read straight into its
    // text form; any other goes the long way round.
    if (EhData(tipo) || EhHora(tipo))
        if (auto texto = SourceIsoText(linha_.Vista(i), EhHora(tipo)))
            return *std::move(texto);
    return SourceValueText(Value(i), tipo);
}

double SourceQuery::FieldNumber(const QString& name) const
{
    const int i = Column(name);
    return SourceValueNumber(Value(i), name, colunas_[i].tipo);
}

}  // namespace platform
