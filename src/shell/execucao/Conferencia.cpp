/*
 * Notes a run's INSERTs as they happen and afterwards sets them against what the database holds.
 * Written files each statement under the report table of the step in progress, in FTabelas; Forma
 * remembers how each SQL text reads and NovaLinha thins the sample of source rows. Confere then
 * looks up those notes by the address of each report table and passes them to ConfereEstoque and
 * ConfereAmostra, which append to Diferencas. The object must therefore exist before the run
 * writes, and Confere needs the very table objects the run filled, still at the same addresses.
 */
#include "shell/execucao/Conferencia.h"

#include <cmath>

#include "core/classConversao.h"
#include "platform/FbDatabase.h"
#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/RowStatement.h"
#include "platform/StatementColumns.h"

using platform::FbDatabase;
using platform::FbQuery;
using platform::ParamKind;
using platform::ParamValue;

namespace {

// MVGERAL's quantity and cost columns: NUMERIC(15,3) and NUMERIC(15,4).
constexpr int kCasasQuantidade = 3, kCasasCusto = 4;

// A value of a column of `Casas` decimals as a whole number of its last
// decimal. A dialect 1 file stores these columns as double precision, the
// very double the run bound: both sides of the check turn the same double
// into the same whole number, and a change of one unit in one row shows.
qint64 Unidades(double Valor, int Casas) { return std::llround(Valor * std::pow(10.0, Casas)); }

// A whole number of units of the `Casas`-th decimal as the decimal it is.
QString TextoDecimal(__int128 Valor, int Casas)
{
    const bool Negativo = Valor < 0;
    // Negated as unsigned, because the most negative __int128 has no positive counterpart and
    // negating it signed would overflow.
    unsigned __int128 Resto = Negativo ? -static_cast<unsigned __int128>(Valor) : static_cast<unsigned __int128>(Valor);
    QString Digitos;
    // The body runs at least once, so zero gives "0" and not an empty text.
    do {
        Digitos.prepend(QChar(u'0' + static_cast<int>(Resto % 10)));
        Resto /= 10;
    } while (Resto != 0);
    // Pads until one digit is left before the point: 5 with 3 decimals becomes "0005", then
    // "0.005"; -1500 becomes "-1.500".
    while (Digitos.size() <= Casas)
        Digitos.prepend(u'0');
    Digitos.insert(Digitos.size() - Casas, u'.');
    return Negativo ? u'-' + Digitos : Digitos;
}

// Null, dates and text that is no number all count as 0, so a movement bound with a null quantity
// adds nothing to the sums.
double ComoNumero(const ParamValue& V)
{
    switch (V.kind) {
    case ParamKind::Integer:
        return static_cast<double>(V.integer);
    case ParamKind::Number:
        return V.number;
    case ParamKind::Text:
        return V.text.toDouble();
    default:
        return 0;
    }
}

// For the messages only: text goes in quotes, which tells an empty text from NULL, and doubles
// show 15 significant digits, so 0.1 reads as 0.1 and not as its binary tail.
QString ComoTexto(const ParamValue& V)
{
    switch (V.kind) {
    case ParamKind::Null:
        return QStringLiteral("NULL");
    case ParamKind::Text:
        return u'\'' + V.text + u'\'';
    case ParamKind::Integer:
        return QString::number(V.integer);
    case ParamKind::Number:
        return QString::number(V.number, 'g', 15);
    case ParamKind::Date:
        return V.day.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + V.time.toString(QStringLiteral("HH:mm:ss"));
    }
    return QString();
}

}  // namespace

TConferencia::TConferencia(platform::FbDatabase& Banco, int Amostra)
    : FBanco(Banco), FExecucao(Execucao(Banco)), FAmostra(Amostra)
{
    FBanco.SetWriteObserver(this);
}

// Unhooks only while this object is still the observer: Confere may have done it already, and an
// observer installed since then must stay.
TConferencia::~TConferencia()
{
    if (FBanco.WriteObserverInUse() == this)
        FBanco.SetWriteObserver(nullptr);
}

// Looks first among the recent texts, then in the map by content. A text that could not be read is
// kept as an empty optional, so it is not parsed again either.
const std::optional<platform::StatementShape>& TConferencia::Forma(const QString& Sql)
{
    if (const auto* Recente = FRecentes.Find(Sql))
        return **Recente;
    auto it = FFormas.find(Sql);
    if (it == FFormas.end())
        it = FFormas.emplace(Sql, platform::ShapeOf(Sql)).first;
    FRecentes.Remember(Sql, &it->second);
    return it->second;
}

// Starts a new source row and decides whether it is sampled. Sampled numbers are 1 plus a multiple
// of Passo; whenever more than 2 * FAmostra are held, half go and Passo doubles. With FAmostra 50
// and no gaps, row 101 is the 101st held: rows 1, 3, 5 up to 101 stay (51), Passo becomes 2 and
// the next one taken is 103.
void TConferencia::NovaLinha(DaTabela& D, int Numero)
{
    D.UltimaLinha = Numero;
    D.NaAmostra = (Numero - 1) % D.Passo == 0;
    if (!D.NaAmostra)
        return;
    D.Amostra.push_back({Numero, FExecucao.CodigoAtual(), {}});
    if (static_cast<int>(D.Amostra.size()) <= 2 * FAmostra)
        return;
    // Too many: every other row goes, and from now on every other row is taken.
    std::vector<Linha> Metade;
    // Keeps the even multiples of the old Passo, which are exactly the multiples of the doubled
    // one, so old and new samples follow one spacing.
    for (Linha& l : D.Amostra)
        if (((l.Numero - 1) / D.Passo) % 2 == 0)
            Metade.push_back(std::move(l));
    D.Amostra = std::move(Metade);
    D.Passo *= 2;
    // The row just added may itself have been dropped, as can happen when some row numbers had no
    // INSERT. NaAmostra must then be false, or Written would add its records to an earlier row.
    D.NaAmostra = !D.Amostra.empty() && D.Amostra.back().Numero == Numero;
}

void TConferencia::Written(const platform::BoundStatement& Instrucao)
{
    // Without a current table the INSERT belongs to no step and is not counted. The empty test
    // must come before front() below.
    TTabelaRelatorio* T = FExecucao.TabelaAtual();
    const QString& Sql = Instrucao.sql;
    if (!T || Sql.isEmpty())
        return;
    // Only INSERTs are followed: the runs write their rows with them, and an
    // UPDATE of a sampled row would show as a difference.
    if (Sql.front().toUpper() != u'I')
        return;
    const std::optional<platform::StatementShape>& Forma_ = Forma(Sql);
    if (!Forma_)
        return;
    const platform::StatementShape& C = *Forma_;
    DaTabela& D = FTabelas[T];
    if (D.Destino.isEmpty())
        D.Destino = T->TabelaDestino.toUpper();
    // One source row may cause several INSERTs; only the first with a new number opens a row, the
    // others join it.
    if (const int Numero = FExecucao.NumeroAtual(); Numero != D.UltimaLinha)
        NovaLinha(D, Numero);
    // A step may also insert into other tables; those rows can be sampled but stay out of this
    // count.
    if (C.table == D.Destino)
        ++D.Inseridas;
    // Both factors are rounded to whole units before multiplying, so the product has 3 + 4 = 7
    // decimals: 2.5 at 3.2 is 2500 * 32000 = 80000000, that is 8.0000000. The values are fetched
    // by parameter name, so the INSERT must name its parameters QUANTIDADE, PRECOCUSTO and
    // DOCUMENTO. The last movement's document is the one ConfereEstoque searches by.
    if (C.table == u"MVGERAL") {
        const qint64 Quantidade = Unidades(ComoNumero(Instrucao.Value(QStringLiteral("QUANTIDADE"))), kCasasQuantidade);
        const qint64 Custo = Unidades(ComoNumero(Instrucao.Value(QStringLiteral("PRECOCUSTO"))), kCasasCusto);
        D.Documento = Instrucao.Value(QStringLiteral("DOCUMENTO")).text;
        D.Quantidade += Quantidade;
        D.Valor += static_cast<__int128>(Quantidade) * Custo;
        ++D.Movimentos;
    }
    if (!D.NaAmostra)
        return;
    Registro R{C.table, {}};
    R.Valores.reserve(C.params.size());
    for (const auto& [Col, Param] : C.params)
        R.Valores.emplace_back(Col, Instrucao.Value(Param));
    // NaAmostra being true means the last sampled entry is the current source row.
    D.Amostra.back().Registros.push_back(std::move(R));
}

// Gives the key's columns in key order, or an empty list for a table without one. Both answers are
// cached under the table name, so the system tables are asked once per table.
QStringList TConferencia::ChavePrimaria(FbDatabase& Banco, const QString& Tabela)
{
    if (const auto it = FChaves.constFind(Tabela); it != FChaves.constEnd())
        return it.value();
    FbQuery q(&Banco);
    q.SetSQL(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) AS COLUNA FROM RDB$RELATION_CONSTRAINTS C "
                            "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                            "WHERE C.RDB$RELATION_NAME = :TABELA AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                            "ORDER BY S.RDB$FIELD_POSITION"));
    q.SetParamText(QStringLiteral("TABELA"), Tabela);
    q.Open();
    QStringList Colunas;
    for (; !q.Eof(); q.Next())
        Colunas << q.FieldText(QStringLiteral("COLUNA"));
    q.Close();
    FChaves.insert(Tabela, Colunas);
    return Colunas;
}

// Builds one SELECT per sampled record, letting the engine do the comparison. A failure on one
// record's query becomes a difference and the next record is still checked.
void TConferencia::ConfereAmostra(FbDatabase& Banco, const DaTabela& D, TTabelaRelatorio& T)
{
    for (const Linha& L : D.Amostra) {
        bool Comparada = false;
        for (const Registro& R : L.Registros) {
            const QStringList Chave = ChavePrimaria(Banco, R.Tabela);
            std::vector<std::pair<QString, ParamValue>> ValoresChave;
            for (const QString& k : Chave) {
                // A key column the INSERT did not bind ends the search early. With a two-column
                // key and one value found, the sizes 1 and 2 differ below and the record is
                // skipped.
                const auto v = std::find_if(R.Valores.begin(), R.Valores.end(), [&](const auto& x) { return x.first == k; });
                if (v == R.Valores.end())
                    break;
                ValoresChave.emplace_back(k, v->second);
            }
            if (Chave.isEmpty() || ValoresChave.size() != static_cast<std::size_t>(Chave.size()))
                continue;  // no key to find the row by
            // Each value cast to its column's type, as the row's own
            // statement stored it, then compared with what is there.
            platform::BoundStatement Consulta;
            QStringList Campos, Condicoes;
            for (std::size_t i = 0; i < R.Valores.size(); ++i) {
                const QString& Col = R.Valores[i].first;
                Campos << QStringLiteral("%1 AS G%2, CASE WHEN %1 IS NOT DISTINCT FROM CAST(:E%2 AS TYPE OF COLUMN %3.%1) "
                                         "THEN 1 ELSE 0 END AS I%2")
                              .arg(Col)
                              .arg(i)
                              .arg(R.Tabela);
                Consulta.Add(QStringLiteral("E%1").arg(i), R.Valores[i].second);
            }
            for (std::size_t j = 0; j < ValoresChave.size(); ++j) {
                Condicoes << QStringLiteral("%1 = :K%2").arg(ValoresChave[j].first).arg(j);
                Consulta.Add(QStringLiteral("K%1").arg(j), ValoresChave[j].second);
            }
            Consulta.sql = QStringLiteral("SELECT ") + Campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                           R.Tabela + QStringLiteral(" WHERE ") + Condicoes.join(QStringLiteral(" AND "));
            FbQuery q(&Banco);
            try {
                q.SetStatement(std::move(Consulta));
                q.Open();
                Comparada = true;
                // The search goes by the key values the run bound, so a row whose key was changed
                // later also counts as gone.
                if (q.Eof()) {
                    T.Diferencas.push_back({L.Codigo, QString(),
                                            QStringLiteral("a linha %1 da origem foi gravada em %2 e não está mais lá")
                                                .arg(L.Numero)
                                                .arg(R.Tabela)});
                } else {
                    for (std::size_t i = 0; i < R.Valores.size(); ++i)
                        if (q.FieldText(QStringLiteral("I%1").arg(i)) != u"1")
                            T.Diferencas.push_back(
                                {L.Codigo, R.Tabela + u'.' + R.Valores[i].first,
                                 QStringLiteral("a conversão gravou %1; o Quavino tem %2")
                                     .arg(ComoTexto(R.Valores[i].second),
                                          q.FieldIsNull(QStringLiteral("G%1").arg(i))
                                              ? QStringLiteral("NULL")
                                              : u'\'' + q.FieldText(QStringLiteral("G%1").arg(i)) + u'\'')});
                }
                q.Close();
            } catch (const std::exception& e) {
                T.Diferencas.push_back({L.Codigo, QString(),
                                        QStringLiteral("a linha gravada em %1 não pôde ser conferida: %2")
                                            .arg(R.Tabela, ui::ErrorText(e))});
            }
        }
        // A source row counts once, however many records it has, and only if at least one of them
        // could be looked up.
        if (Comparada)
            ++T.Conferidas;
    }
}

// Reads the movements back and compares count, quantity and quantity times cost separately. Two
// changed quantities may cancel out in the plain sum, yet still show in the product when their
// costs differ.
void TConferencia::ConfereEstoque(FbDatabase& Banco, const DaTabela& D, TTabelaRelatorio& T)
{
    if (D.Movimentos == 0)
        return;
    // The run's movements: the opening stock's fixed form, dated by the run.
    FbQuery q(&Banco);
    using M = TConversao::MovimentoInicial;
    // Each movement is read, not summed by the engine: its sums are of
    // doubles, which no longer tell one unit of stock apart in a big shop.
    q.SetSQL(QStringLiteral("SELECT QUANTIDADE, PRECOCUSTO FROM MVGERAL WHERE CODEMPRESA = :EMPRESA AND TIPOAGENTE = "
                            ":TIPOAGENTE AND CODIGOAGENTE = :AGENTE AND CODGRADE = :GRADE AND TIPOMOV = :TIPOMOV AND "
                            "DOCUMENTO = :DOCUMENTO"));
    q.SetParamText(QStringLiteral("EMPRESA"), M::Empresa);
    q.SetParamText(QStringLiteral("TIPOAGENTE"), M::TipoAgente);
    q.SetParamText(QStringLiteral("AGENTE"), M::Agente);
    q.SetParamText(QStringLiteral("GRADE"), M::Grade);
    q.SetParamText(QStringLiteral("TIPOMOV"), M::TipoMov);
    q.SetParamText(QStringLiteral("DOCUMENTO"), D.Documento);
    qint64 Quantidade = 0;
    __int128 Valor = 0;
    int Guardados = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        // Rounded exactly as Written does it, movement by movement; rounding a total instead could
        // differ from the noted sum.
        const qint64 UmaQuantidade = Unidades(q.FieldNumber(QStringLiteral("QUANTIDADE")), kCasasQuantidade);
        Quantidade += UmaQuantidade;
        Valor += static_cast<__int128>(UmaQuantidade) * Unidades(q.FieldNumber(QStringLiteral("PRECOCUSTO")), kCasasCusto);
        ++Guardados;
    }
    q.Close();
    const QString Local = QStringLiteral("MVGERAL (estoque inicial)");
    if (Guardados != D.Movimentos)
        T.Diferencas.push_back({QString(), Local,
                                QStringLiteral("a conversão lançou %1 movimento(s) de estoque inicial; o Quavino tem %2")
                                    .arg(D.Movimentos)
                                    .arg(Guardados)});
    if (Quantidade != D.Quantidade)
        T.Diferencas.push_back({QString(), Local,
                                QStringLiteral("soma das quantidades lidas %1; no Quavino %2")
                                    .arg(TextoDecimal(D.Quantidade, kCasasQuantidade),
                                         TextoDecimal(Quantidade, kCasasQuantidade))});
    if (Valor != D.Valor)
        T.Diferencas.push_back({QString(), Local,
                                QStringLiteral("soma de quantidade × custo lida %1; no Quavino %2")
                                    .arg(TextoDecimal(D.Valor, kCasasQuantidade + kCasasCusto),
                                         TextoDecimal(Valor, kCasasQuantidade + kCasasCusto))});
}

void TConferencia::Confere(FbDatabase& Banco, TRelatorioConversao& Relatorio)
{
    // Stops listening before any reading, so the statements of the check itself are not noted.
    if (FBanco.WriteObserverInUse() == this)
        FBanco.SetWriteObserver(nullptr);
    for (TTabelaRelatorio& T : Relatorio.Tabelas) {
        // A step that did not end has notes but no final state to hold them against. A table with
        // no followed INSERT has no entry in FTabelas and is passed over below.
        if (!T.Concluida())
            continue;
        const auto it = FTabelas.constFind(&T);
        if (it == FTabelas.constEnd())
            continue;
        const DaTabela& D = it.value();
        if (D.Inseridas != T.Gravadas)
            T.Diferencas.push_back({QString(), T.TabelaDestino,
                                    QStringLiteral("a conversão inseriu %1 linha(s) em %2; a tabela terminou com %3")
                                        .arg(D.Inseridas)
                                        .arg(T.TabelaDestino)
                                        .arg(T.Gravadas)});
        // An error that escapes either check ends the checking of this table only, and is reported
        // there; if the stock check throws, the sample is not read.
        try {
            ConfereEstoque(Banco, D, T);
            ConfereAmostra(Banco, D, T);
        } catch (const std::exception& e) {
            T.Diferencas.push_back({QString(), QString(),
                                    QStringLiteral("a conferência não pôde ser feita: ") + ui::ErrorText(e)});
        }
    }
    // Runs even when no table was compared, and outside the try, so a failed COMMIT reaches the
    // caller.
    FbQuery Fim(&Banco);
    Fim.SetSQL(QStringLiteral("COMMIT"));
    Fim.ExecSQL();
}
