#include "core/MotorLinhas.h"

#include <QHash>
#include <QSet>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "core/PercorreOrigem.h"
#include "core/classConversao.h"
#include "platform/FbError.h"
#include "platform/RowsInBlocks.h"
#include "platform/WriteObserver.h"
#include "platform/SourceQuery.h"
#include "platform/SourceText.h"

using namespace platform;
using namespace regional;
using namespace ui;

namespace motor {

namespace {

// The converter the engine writes through: the run's queries and its
// look-ups, with the clearing and the refusal the description asks for.
class TMotor : public TConversao {
public:
    explicit TMotor(FbDatabase& Banco) : TConversao(&Banco) {}

    void Esvazia(const TDescricaoLinhas& d, const std::function<void()>& AoEsvaziar = {})
    {
        if (d.Limpeza.SeFalha == TRecusa::Passa) {
            PLimpaTabela(QString::fromLatin1(d.Destino));
            return;
        }
        const auto Executa = [&](const QString& Comando) {
            QAuxiliar->Close();
            QAuxiliar->SetSQL(Comando);
            QAuxiliar->ExecSQL();
        };
        Executa(d.Limpeza.Apaga ? QString::fromLatin1(d.Limpeza.Apaga)
                                : QStringLiteral("DELETE FROM ") + QString::fromLatin1(d.Destino));
        for (const char* Tabela : d.Limpeza.Tambem)
            Executa(QStringLiteral("DELETE FROM ") + QString::fromLatin1(Tabela));
        if (AoEsvaziar)
            AoEsvaziar();
        Executa(d.Limpeza.Confirma ? QString::fromLatin1(d.Limpeza.Confirma) : QStringLiteral("COMMIT"));
    }

    // At once, or handed to the writer while the rows are written behind.
    void Grava(BoundStatement Linha) { QDestino->ExecRow(std::move(Linha)); }
};

// How many rows ahead a look-up asked in lots asks for (SQLite takes at most
// 500 branches in one compound SELECT, SQL Server 2,100 parameters).
constexpr int kLote = 200;

QString TextoDaPergunta(const TConsulta& c)
{
    QStringList Respostas;
    for (const char* r : c.Respostas)
        Respostas << QString::fromLatin1(r);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :%3")
        .arg(Respostas.join(QStringLiteral(", ")), QLatin1StringView(c.Tabela), QLatin1StringView(c.Chave));
}

QStringList Respostas(const TConsulta& c, const SourceQuery& Consulta)
{
    QStringList Valores;
    for (const char* r : c.Respostas)
        Valores << (Consulta.Eof() ? QString() : Consulta.FieldText(r));
    return Valores;
}

// The look-ups of one step, each question asked once: the answers are kept
// by the text asked. A look-up asked in lots keeps the lot under way alone.
class TRespostas {
public:
    explicit TRespostas(SourceConnection* Db) : Db_(Db) {}

    const QStringList& De(const TConsulta& c, SourceQuery& Linha)
    {
        Guardadas& g = Guardadas_[&c];
        const QString Valor = Linha.FieldText(c.Da);
        if (const auto it = g.PorValor.constFind(Valor); it != g.PorValor.constEnd())
            return it.value();
        if (!c.EmLote)
            return *g.PorValor.insert(Valor, Pergunta(c, Valor, *Db_));
        BuscaLote(c, g, Linha.UpcomingTexts(QString::fromLatin1(c.Da), kLote));
        return g.PorValor[Valor];
    }

private:
    struct Guardadas {
        QHash<QString, QStringList> PorValor;
        std::unique_ptr<SourceQuery> Lote;
        std::vector<QString> Textos, Itens;
    };

    // Every branch is the single question of one row, so the server compares
    // each text exactly as it would alone, and the first row of a branch is
    // the first row the single question would give.
    void BuscaLote(const TConsulta& c, Guardadas& g, const QStringList& Valores)
    {
        g.PorValor.clear();
        QStringList Chaves;
        QSet<QString> Vistos;
        for (const QString& v : Valores)
            if (!Vistos.contains(v)) {
                Vistos.insert(v);
                Chaves << v;
            }
        if (!g.Lote) {
            g.Lote = std::make_unique<SourceQuery>(Db_);
            // Every full lot has the same text: it is prepared once.
            g.Lote->KeepPrepared();
        }
        SourceQuery& Consulta = *g.Lote;
        Consulta.SetSQL(TextoDoLote(c, g, Chaves.size()));
        for (qsizetype i = 0; i < Chaves.size(); ++i)
            Consulta.SetParam(g.Itens[static_cast<std::size_t>(i)], Chaves[i]);
        Consulta.OpenUncounted();
        const QStringList Nenhuma(static_cast<qsizetype>(c.Respostas.size()), QString());
        for (const QString& Chave : Chaves)
            g.PorValor.insert(Chave, Nenhuma);
        QSet<qsizetype> Respondidos;
        for (; !Consulta.Eof(); Consulta.Next()) {
            bool ok = false;
            const qsizetype Item = Consulta.FieldText(QStringLiteral("LOTE_ITEM")).toLongLong(&ok);
            if (!ok || Item < 0 || Item >= Chaves.size())
                throw SourceError(QStringLiteral("A consulta de %1 devolveu um item desconhecido.")
                                      .arg(QLatin1StringView(c.Tabela)));
            if (!Respondidos.contains(Item)) {
                Respondidos.insert(Item);
                g.PorValor.insert(Chaves[Item], Respostas(c, Consulta));
            }
        }
        // Its result goes now: the other look-ups share the connection.
        Consulta.Close();
    }

    // The statement for a lot of `Quantos` rows, made once per size (all
    // lots but the last are full): the same text comes back, and so do its
    // parameters' names.
    static const QString& TextoDoLote(const TConsulta& c, Guardadas& g, qsizetype Quantos)
    {
        const auto n = static_cast<std::size_t>(Quantos);
        if (g.Textos.size() <= n)
            g.Textos.resize(n + 1);
        while (g.Itens.size() < n)
            g.Itens.push_back(QStringLiteral("P%1").arg(g.Itens.size()));
        if (g.Textos[n].isEmpty()) {
            QStringList Nomes;
            for (const char* r : c.Respostas)
                Nomes << QString::fromLatin1(r);
            QStringList Ramos;
            for (std::size_t i = 0; i < n; ++i)
                Ramos << QStringLiteral("SELECT %1 AS LOTE_ITEM, %2 FROM %3 WHERE %4 = :P%1")
                             .arg(QString::number(i), Nomes.join(QStringLiteral(", ")), QLatin1StringView(c.Tabela),
                                  QLatin1StringView(c.Chave));
            g.Textos[n] = Ramos.join(QStringLiteral(" UNION ALL "));
        }
        return g.Textos[n];
    }

    SourceConnection* Db_;
    std::unordered_map<const TConsulta*, Guardadas> Guardadas_;
};

bool TemConsultas(const TDescricaoLinhas& d)
{
    for (const TColunaDescrita& c : d.Colunas)
        if (c.Fonte.Consulta)
            return true;
    for (const TLigada& l : d.Ligadas)
        if (l.Quando.Fonte.Consulta)
            return true;
    return false;
}

// Whether a row reaches Quavino on its way to its insert: a city or a unit
// found, or made.
bool TocaQuavino(const TDescricaoLinhas& d)
{
    for (const TColunaDescrita& c : d.Colunas)
        if (c.Fonte.Origem == TFonte::De::Cidade || c.Fonte.Origem == TFonte::De::Unidade)
            return true;
    return false;
}

int Posicao(const TDescricaoLinhas& d, const char* Quavino)
{
    for (std::size_t i = 0; i < d.Colunas.size(); ++i)
        if (qstrcmp(d.Colunas[i].Quavino, Quavino) == 0)
            return static_cast<int>(i);
    throw std::logic_error(std::string(d.Destino) + " has no column " + Quavino);
}

int PosicaoDaResposta(const TFonte& f)
{
    for (std::size_t i = 0; i < f.Consulta->Respostas.size(); ++i)
        if (qstrcmp(f.Consulta->Respostas[i], f.Coluna) == 0)
            return static_cast<int>(i);
    throw std::logic_error(std::string(f.Consulta->Tabela) + " does not answer " + f.Coluna);
}

}  // namespace

QStringList Pergunta(const TConsulta& c, const QString& Valor, SourceConnection& Db)
{
    SourceQuery Consulta(&Db);
    Consulta.SetSQL(TextoDaPergunta(c));
    Consulta.SetParam(QString::fromLatin1(c.Chave), Valor);
    Consulta.OpenUncounted();
    return Respostas(c, Consulta);
}

QStringList ColunasLidas(const TDescricaoLinhas& d)
{
    QStringList Lidas;
    const auto Le = [&](const char* c) {
        if (c && !Lidas.contains(QLatin1StringView(c)))
            Lidas << QString::fromLatin1(c);
    };
    const auto LeFonte = [&](const TFonte& f) {
        switch (f.Origem) {
        case TFonte::De::Telmora:
        case TFonte::De::TelmoraOu:
        case TFonte::De::Cidade:
            Le(f.Coluna);
            Le(f.Senao);
            Le(f.Estado);
            break;
        case TFonte::De::Consulta:
        case TFonte::De::Unidade: Le(f.Consulta->Da); break;
        case TFonte::De::Constante:
        case TFonte::De::Igual: break;
        }
    };
    for (const TColunaDescrita& c : d.Colunas)
        LeFonte(c.Fonte);
    if (d.SoCom)
        LeFonte(d.SoCom->Fonte);
    if (d.GravaSe)
        LeFonte(d.GravaSe->Fonte);
    for (const TLigada& l : d.Ligadas)
        LeFonte(l.Quando.Fonte);
    for (const char* c : d.Tambem)
        Le(c);
    return Lidas;
}

QString SelectDe(const TDescricaoLinhas& d)
{
    if (d.Leitura)
        return QString::fromLatin1(d.Leitura);
    return QStringLiteral("SELECT %1 FROM %2").arg(ColunasLidas(d).join(QStringLiteral(", ")), QLatin1StringView(d.Origem));
}

QString ColunaQueDescreve(const TDescricaoLinhas& d)
{
    for (const char* Nome : {"NOME", "DESCRICAO", "CIDADE"})
        for (const TColunaDescrita& c : d.Colunas)
            if (c.Fonte.Origem == TFonte::De::Telmora && QLatin1StringView(c.Quavino).compare(QLatin1StringView(Nome), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(c.Fonte.Coluna);
    return QString();
}

const TColunaDescrita& Coluna(const TDescricaoLinhas& d, const char* Quavino)
{
    for (const TColunaDescrita& c : d.Colunas)
        if (qstrcmp(c.Quavino, Quavino) == 0)
            return c;
    throw Error(QStringLiteral("%1 não descreve a coluna %2").arg(QLatin1StringView(d.Destino), QLatin1StringView(Quavino)));
}

QString Limpa(const TColunaDescrita& c, const QString& Valor, const RegionalSettings& Regionais)
{
    if (c.Funcao)
        return c.Funcao(Valor, Regionais);
    const QString Lido = c.Antes.empty() ? Valor : regras::Aplica(c.Antes, Valor);
    return c.AspasDuplas ? regras::SemAspasDuplas(Lido, *c.AspasDuplas, c.Regra) : regras::Aplica(c.Regra, Lido);
}

ParamValue Valor(const TColunaDescrita& c, const QString& Limpo)
{
    if (c.Tipo == TTipoColuna::Texto)
        return TextValue(Limpo);
    if (c.Tipo == TTipoColuna::Numero)
        return NumberValue(TConversao::Apara(Limpo).isEmpty() ? 0 : ReadNumber(Limpo, u'.').value_or(0));
    ParamValue v;
    v.kind = ParamKind::Integer;
    v.integer = Limpo.toLongLong();
    return v;
}

ParamValue Constante(const TColunaDescrita& c)
{
    if (c.Tipo == TTipoColuna::Texto)
        return TextValue(QString::fromUtf8(c.Fonte.Texto));
    ParamValue v;
    v.kind = ParamKind::Integer;
    v.integer = c.Fonte.Inteiro;
    return v;
}

BoundStatement Insere(const TDescricaoLinhas& d, std::vector<ParamValue> Valores) { return Insere(d, std::move(Valores), 0); }

BoundStatement Insere(const TDescricaoLinhas& d, std::vector<ParamValue> Valores, quint64 Fora)
{
    QStringList Colunas, Marcas;
    auto Nomes = std::make_shared<std::vector<QString>>();
    auto Alvo = std::make_shared<StatementTarget>(StatementTarget{QString::fromLatin1(d.Destino).toUpper(), {}});
    for (std::size_t i = 0; i < d.Colunas.size(); ++i) {
        if (i < 64 && (Fora >> i & 1))
            continue;
        const TColunaDescrita& c = d.Colunas[i];
        const QString Parametro = QString::fromLatin1(c.Parametro ? c.Parametro : c.Quavino);
        Colunas << QString::fromLatin1(c.Quavino);
        Marcas << u':' + Parametro;
        Nomes->push_back(Parametro.toUpper());
        Alvo->columns.push_back(QString::fromLatin1(c.Quavino).toUpper());
    }
    // A statement of the description's own text is read back as written.
    if (d.Insercao)
        return {QString::fromLatin1(d.Insercao), std::move(Nomes), std::move(Valores)};
    const QString Sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QLatin1StringView(d.Destino), Colunas.join(QStringLiteral(", ")),
                                 Marcas.join(QStringLiteral(", ")));
    return {Sql, std::move(Nomes), std::move(Valores), std::move(Alvo)};
}

QString Aviso(const TDescricaoLinhas& d)
{
    return QStringLiteral("Ocorreu um erro durante a conversão de %1. Motivo: ").arg(QString::fromUtf8(d.Nome));
}

void Esvazia(const TDescricaoLinhas& d, FbDatabase& DbDestino)
{
    TMotor Motor(DbDestino);
    Motor.Esvazia(d);
}

namespace {

// The row under way: its clean texts by column, and the Telmora row.
class TLinhaDoMotor : public TLinhaLimpa {
public:
    TLinhaDoMotor(const TDescricaoLinhas& d, const std::vector<QString>& Limpos, const SourceQuery& Lida)
        : d_(d), Limpos_(Limpos), Lida_(Lida)
    {
    }
    QString Limpo(const char* Quavino) const override { return Limpos_[static_cast<std::size_t>(Posicao(d_, Quavino))]; }
    double Numero(const char* Telmora) const override
    {
        return TConversao::Apara(Lida_.FieldText(Telmora)).isEmpty() ? 0 : Lida_.FieldNumber(Telmora);
    }

private:
    const TDescricaoLinhas& d_;
    const std::vector<QString>& Limpos_;
    const SourceQuery& Lida_;
};

// The rows of a table whose refused rows are passed over, held back and
// written together, one round trip for each block of them
// (platform::RowsInBlocks). A block that failed wrote nothing: its rows run
// again one by one, the label and the gauge back at each as they stood when
// it was converted and the report naming it, so that a refused one is shown,
// recorded and passed over as when it ran alone.
class TLinhasJuntas {
public:
    // `Grava` runs a statement alone; `Passa` shows, records and passes over
    // the row a failure of it refuses.
    TLinhasJuntas(FbDatabase& Db, Gauge& Barra, Label& lblInfo, const QString& OQue,
                  std::function<void(BoundStatement)> Grava, std::function<void(const std::exception&)> Passa)
        : Db_(Db), Run_(Execucao(Db)), Blocos_(Db), Barra_(Barra), lblInfo_(lblInfo), OQue_(OQue),
          Grava_(std::move(Grava)), Passa_(std::move(Passa))
    {
    }

    // The row being converted, its statements held back; written with the
    // rows before it once a block's worth waits.
    void Guarda(RowsInBlocks::Row Comandos, int Registro)
    {
        if (Comandos.empty())
            return;
        Linhas_.push_back(std::move(Comandos));
        Vistas_.push_back({Registro, Run_.LinhaVista()});
        if (Linhas_.size() >= RowsInBlocks::MostRows())
            Escreve();
    }

    // Writes the rows held back. What ends the run while one of them runs
    // alone (a lost Quavino, the operator's stop) names that row, as a row
    // written behind does (DeferredRowFailure).
    void Escreve()
    {
        const QString Legenda = lblInfo_.Caption();
        const int Progresso = Barra_.Progress();
        const TextoDoRegistro Texto(OQue_, Barra_.MaxValue());
        bool Voltou = false;
        for (std::size_t i = 0; i < Linhas_.size();) {
            const RowsInBlocks::Done Feito = Blocos_.Write(Linhas_, i);
            // The check after the run hears of each row written, as the row it came from.
            WriteObserver* Ouvinte = Db_.WriteObserverInUse();
            for (const std::size_t Fim = i + Feito.ran; i < Fim; ++i) {
                const TExecucao::Revendo Ela(Run_, Vistas_[i].Vista);
                if (Ouvinte)
                    for (const BoundStatement& c : Linhas_[i])
                        Ouvinte->Written(c);
            }
            for (const std::size_t Fim = i + Feito.again; i < Fim; ++i) {
                const Vista& v = Vistas_[i];
                lblInfo_.SetCaption(Texto(v.Registro));
                Barra_.SetProgress(v.Registro - 1);
                Voltou = true;
                const TExecucao::Revendo Ela(Run_, v.Vista);
                try {
                    try {
                        for (const BoundStatement& c : Linhas_[i])
                            Grava_(c);
                    } catch (const std::exception& e) {
                        Passa_(e);
                    }
                } catch (...) {
                    throw DeferredRowFailure{std::current_exception(), v.Registro, v.Vista.Chave};
                }
            }
        }
        Linhas_.clear();
        Vistas_.clear();
        if (Voltou) {
            lblInfo_.SetCaption(Legenda);
            Barra_.SetProgress(Progresso);
        }
    }

private:
    // A row held back as it stood when it was converted: its place, and its
    // names for the report.
    struct Vista {
        int Registro;
        TExecucao::TLinhaVista Vista;
    };
    FbDatabase& Db_;
    TExecucao& Run_;
    RowsInBlocks Blocos_;
    Gauge& Barra_;
    Label& lblInfo_;
    QString OQue_;
    std::function<void(BoundStatement)> Grava_;
    std::function<void(const std::exception&)> Passa_;
    std::vector<RowsInBlocks::Row> Linhas_;
    std::vector<Vista> Vistas_;
};

}  // namespace

void ConverteLinhas(const TDescricaoLinhas& d, SourceConnection& DbOrigem, FbDatabase& DbDestino, Gauge& Barra,
                    Label& lblInfo, const TTrabalhoDaEtapa& Trabalho)
{
    TMotor Motor(DbDestino);
    SourceQuery qryBusca(&DbOrigem);
    // The look-ups run while the rows are still being read: on SQL Server a
    // connection holds one pending result, so they have a connection of
    // their own. It is opened before anything is emptied, so a login that
    // fails leaves the tables as they were.
    std::optional<SourceConnection> DbConsultas;
    if (TemConsultas(d)) {
        DbConsultas.emplace();
        DbConsultas->OpenAlongside(DbOrigem);
    }
    TRespostas Consultas(DbConsultas ? &*DbConsultas : nullptr);
    Motor.Esvazia(d, Trabalho.AoEsvaziar);
    AbreOrigem(qryBusca, SelectDe(d));

    // The statement's text and names are made once per shape (the optional
    // columns a row leaves out); each row brings its values.
    TExecucao& Run = Execucao(DbDestino);
    const RegionalSettings& Regionais = Run.Regionais;
    std::unordered_map<quint64, BoundStatement> Formas;
    const auto Forma = [&](quint64 Fora) -> const BoundStatement& {
        auto f = Formas.find(Fora);
        if (f == Formas.end())
            f = Formas.emplace(Fora, Insere(d, {}, Fora)).first;
        return f->second;
    };
    const QString AvisoDaTabela = Aviso(d);
    // What each column's source needs, found once: its constant, the place
    // of its look-up's answer or of the column it repeats, and the name a
    // look-up's number is known by in an error.
    struct Preparada {
        ParamValue Constante;
        int Lugar = -1;
        QString Nome;
    };
    std::vector<Preparada> Preparadas(d.Colunas.size());
    for (std::size_t i = 0; i < d.Colunas.size(); ++i) {
        const TColunaDescrita& c = d.Colunas[i];
        Preparada& p = Preparadas[i];
        switch (c.Fonte.Origem) {
        case TFonte::De::Constante:
            if (!c.Funcao)
                p.Constante = Constante(c);
            break;
        case TFonte::De::Consulta:
        case TFonte::De::Unidade:
            p.Lugar = PosicaoDaResposta(c.Fonte);
            p.Nome = QStringLiteral("%1.%2").arg(QLatin1StringView(c.Fonte.Consulta->Tabela), QLatin1StringView(c.Fonte.Coluna));
            break;
        case TFonte::De::Igual:
            p.Lugar = Posicao(d, c.Fonte.Coluna);
            if (p.Lugar >= static_cast<int>(i))
                throw std::logic_error(std::string("a column repeats one after it: ") + c.Quavino);
            break;
        default: break;
        }
    }
    // A row's shape is a mask of the optional columns it leaves out.
    bool Opcionais = false;
    for (std::size_t i = 0; i < d.Colunas.size(); ++i) {
        if (!d.Colunas[i].Opcional)
            continue;
        if (i >= 64)
            throw std::logic_error(std::string("an optional column past the 64th: ") + d.Colunas[i].Quavino);
        Opcionais = true;
    }
    // The linked rows: each column a constant or a clean value of the row.
    struct Ligacao {
        const TLigada& Ligada;
        BoundStatement Forma;
        std::vector<int> Lugares;  // for each column, the place of the value it repeats (-1: a constant)
        std::vector<ParamValue> Constantes;
    };
    std::vector<Ligacao> Ligacoes;
    for (const TLigada& l : d.Ligadas) {
        Ligacao g{l, Insere(*l.Linhas, {}), {}, {}};
        for (const TColunaDescrita& c : l.Linhas->Colunas) {
            const bool Repete = c.Fonte.Origem == TFonte::De::Igual;
            if (!Repete && c.Fonte.Origem != TFonte::De::Constante)
                throw std::logic_error(std::string("a linked row's column is no constant nor a repeat: ") + c.Quavino);
            g.Lugares.push_back(Repete ? Posicao(d, c.Fonte.Coluna) : -1);
            g.Constantes.push_back(Repete || c.Funcao ? ParamValue{} : Constante(c));
        }
        Ligacoes.push_back(std::move(g));
    }

    std::vector<QString> Limpos(d.Colunas.size());
    const auto Resposta = [&](const TColunaDescrita& c, const Preparada& p) -> const QString& {
        return Consultas.De(*c.Fonte.Consulta, qryBusca)[p.Lugar];
    };
    // A value of the row as a condition reads it, before its rule.
    const auto TextoDe = [&](const TFonte& f) -> QString {
        switch (f.Origem) {
        case TFonte::De::Telmora: return qryBusca.FieldText(f.Coluna);
        case TFonte::De::Consulta: return Consultas.De(*f.Consulta, qryBusca)[PosicaoDaResposta(f)];
        case TFonte::De::Igual: return Limpos[static_cast<std::size_t>(Posicao(d, f.Coluna))];
        default: throw std::logic_error("a condition reads a Telmora column, a look-up or a clean value");
        }
    };
    const auto Cumpre = [&](const TCondicao& c) {
        const QString Valor = regras::Aplica(c.Regra, TextoDe(c.Fonte));
        return c.Igual ? Valor == QLatin1StringView(c.Igual) : !Valor.isEmpty();
    };

    // A rehearsal goes on after a row that would stop the run, recording it:
    // each row is written at once, so that its failure is its own.
    const bool Ensaio = Run.Simulacao && d.Recusa == TRecusa::Para;
    const bool Atras = d.Atras && d.Recusa == TRecusa::Para && !Ensaio;
    // A table whose refused rows are passed over holds its rows back, a
    // block's worth, and through a server writes them together, one round
    // trip for them all. Only when a row reaches nothing else in Quavino on
    // its way (no city, no unit, no work of the step's own for it), so that
    // what is written keeps its order.
    const auto Passa = [&](const std::exception& e) {
        Motor.MostraEPassa(e, MessageKind::Error, AvisoDaTabela, TConversao::Registro::Recusa);
    };
    std::optional<TLinhasJuntas> Juntas;
    if (d.Recusa == TRecusa::Passa && !Ensaio && !Trabalho.PorLinha && !TocaQuavino(d) && RowsInBlocks::Worth(DbDestino))
        Juntas.emplace(DbDestino, Barra, lblInfo, QString::fromUtf8(d.Progresso),
                       [&](BoundStatement Comando) { Motor.Grava(std::move(Comando)); }, Passa);
    RowsInBlocks::Row* Juntando = nullptr;  // the row being held, while it is converted
    const auto Grava = [&](BoundStatement Comando) {
        if (Juntando)
            Juntando->push_back(std::move(Comando));
        else
            Motor.Grava(std::move(Comando));
    };
    const auto Linha = [&] {
        if (d.SoCom && !Cumpre(*d.SoCom))
            return;
        std::vector<ParamValue> Valores;
        Valores.reserve(d.Colunas.size());
        quint64 Fora = 0;
        for (std::size_t i = 0; i < d.Colunas.size(); ++i) {
            const TColunaDescrita& c = d.Colunas[i];
            const Preparada& p = Preparadas[i];
            QString& Limpo = Limpos[i];
            Limpo.clear();
            ParamValue v;
            switch (c.Fonte.Origem) {
            case TFonte::De::Telmora:
                if (c.Tipo == TTipoColuna::Numero) {
                    // As the source reads its own numbers; blank is 0.
                    v = NumberValue(TConversao::Apara(qryBusca.FieldText(c.Fonte.Coluna)).isEmpty()
                                        ? 0
                                        : qryBusca.FieldNumber(c.Fonte.Coluna));
                    break;
                }
                Limpo = Limpa(c, qryBusca.FieldText(c.Fonte.Coluna), Regionais);
                break;
            case TFonte::De::TelmoraOu:
                Limpo = Limpa(c, regras::OuSenao(qryBusca.FieldText(c.Fonte.Coluna), qryBusca.FieldText(c.Fonte.Senao)),
                              Regionais);
                break;
            case TFonte::De::Constante:
                if (c.Funcao)
                    Limpo = c.Funcao(QString(), Regionais);
                else
                    v = p.Constante;
                break;
            case TFonte::De::Cidade: {
                const QString Nome = qryBusca.FieldText(c.Fonte.Coluna);
                const QString Codigo = regras::TemCidade(Nome) ? Motor.FCidade(Nome, qryBusca.FieldText(c.Fonte.Estado))
                                                                : QString();
                Limpo = Limpa(c, Codigo, Regionais);
                break;
            }
            case TFonte::De::Consulta:
                if (c.Tipo == TTipoColuna::Numero) {
                    // The look-up's text read as a number; blank is 0.
                    const QString& Texto = Resposta(c, p);
                    v = NumberValue(TConversao::Apara(Texto).isEmpty() ? 0 : SourceValueNumber(QVariant(Texto), p.Nome));
                    break;
                }
                Limpo = Limpa(c, Resposta(c, p), Regionais);
                break;
            case TFonte::De::Unidade: Limpo = Limpa(c, Motor.FUnidade(Resposta(c, p)), Regionais); break;
            case TFonte::De::Igual: Limpo = Limpa(c, Limpos[static_cast<std::size_t>(p.Lugar)], Regionais); break;
            }
            if (v.kind == ParamKind::Null)
                v = Valor(c, Limpo);
            if (c.Opcional && v.kind == ParamKind::Text && v.text.isEmpty()) {
                Fora |= quint64(1) << i;
                continue;
            }
            Valores.push_back(std::move(v));
        }
        if (Trabalho.PorLinha)
            Trabalho.PorLinha(TLinhaDoMotor(d, Limpos, qryBusca));
        if (d.GravaSe && !Cumpre(*d.GravaSe))
            return;
        const BoundStatement& f = Opcionais ? Forma(Fora) : Forma(0);
        Grava({f.sql, f.names, std::move(Valores), f.target});
        for (const Ligacao& g : Ligacoes) {
            if (!Cumpre(g.Ligada.Quando))
                continue;
            const std::vector<TColunaDescrita>& Colunas = g.Ligada.Linhas->Colunas;
            std::vector<ParamValue> Dela;
            Dela.reserve(Colunas.size());
            for (std::size_t i = 0; i < Colunas.size(); ++i) {
                if (g.Lugares[i] >= 0)
                    Dela.push_back(Valor(Colunas[i], Limpa(Colunas[i], Limpos[static_cast<std::size_t>(g.Lugares[i])], Regionais)));
                else if (Colunas[i].Funcao)
                    Dela.push_back(Valor(Colunas[i], Colunas[i].Funcao(QString(), Regionais)));
                else
                    Dela.push_back(g.Constantes[i]);
            }
            Grava({g.Forma.sql, g.Forma.names, std::move(Dela), g.Forma.target});
        }
    };

    const QString Chave = ColunasLidas(d).value(0);
    int Registro = 0;
    PercorreOrigem(DbDestino, qryBusca, Barra, lblInfo, QString::fromUtf8(d.Progresso),
                   {QString::fromLatin1(d.Origem), Chave, ColunaQueDescreve(d)}, [&] {
        ++Registro;
        if (d.Recusa == TRecusa::Para && !Ensaio)
            return Linha();
        if (Juntas) {
            RowsInBlocks::Row Comandos;
            Juntando = &Comandos;
            try {
                Linha();
            } catch (const std::exception& e) {
                // A row refused before it is written: the rows held back
                // before it go first, as they would have.
                Juntando = nullptr;
                Juntas->Escreve();
                Passa(e);
                return;
            }
            Juntando = nullptr;
            Juntas->Guarda(std::move(Comandos), Registro);
            return;
        }
        // The whole row is passed over, its look-ups too; a lost Quavino or
        // the operator's stop is never (MostraEPassa raises those again).
        try {
            Linha();
        } catch (const std::exception& e) {
            if (Ensaio)
                Motor.Pararia(e);
            else
                Passa(e);
        }
    }, Atras ? EscritaAtras::Sim : EscritaAtras::Nao, Juntas ? std::function<void()>([&] { Juntas->Escreve(); }) : std::function<void()>());
}

}  // namespace motor
