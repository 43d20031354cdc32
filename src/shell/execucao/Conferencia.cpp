#include "shell/execucao/Conferencia.h"

#include <QRegularExpression>
#include <cmath>

#include "platform/FbDatabase.h"
#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/RowStatement.h"

using platform::FbDatabase;
using platform::FbQuery;
using platform::ParamKind;
using platform::ParamValue;

namespace {

// The parts of a list separated by commas outside quotes and parentheses.
QStringList Partes(const QString& Lista)
{
    QStringList Resultado;
    int Nivel = 0;
    bool Aspas = false;
    QString Atual;
    for (const QChar c : Lista) {
        if (c == u'\'')
            Aspas = !Aspas;
        else if (!Aspas && c == u'(')
            ++Nivel;
        else if (!Aspas && c == u')')
            --Nivel;
        if (!Aspas && Nivel == 0 && c == u',') {
            Resultado << Atual.trimmed();
            Atual.clear();
        } else {
            Atual += c;
        }
    }
    Resultado << Atual.trimmed();
    return Resultado;
}

// "cliente.Nome" -> "NOME".
QString Coluna(QString Nome)
{
    Nome = Nome.trimmed();
    if (const qsizetype Ponto = Nome.lastIndexOf(u'.'); Ponto >= 0)
        Nome = Nome.mid(Ponto + 1);
    return Nome.remove(u'"').toUpper();
}

// ":NOME" -> "NOME"; anything else (a literal, an expression) -> empty.
QString Parametro(const QString& Valor)
{
    static const QRegularExpression Forma(QStringLiteral("^:([A-Za-z0-9_$]+)$"));
    const auto m = Forma.match(Valor.trimmed());
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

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
        return V.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    return QString();
}

bool MesmoValor(const ParamValue& A, const ParamValue& B)
{
    if (A.kind == ParamKind::Text || B.kind == ParamKind::Text)
        return A.kind == B.kind && A.text.trimmed() == B.text.trimmed();
    return A.kind == B.kind && ComoTexto(A) == ComoTexto(B);
}

}  // namespace

TConferencia::TConferencia(int Amostra) : FAmostra(Amostra) { platform::SetWriteObserver(this); }

TConferencia::~TConferencia()
{
    if (platform::CurrentWriteObserver() == this)
        platform::SetWriteObserver(nullptr);
}

TConferencia::Comando TConferencia::Analisa(const QString& Sql)
{
    static const QRegularExpression Insercao(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+([A-Za-z0-9_$\"]+)\\s*\\((.*?)\\)\\s*VALUES\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression Atualizacao(
        QStringLiteral("^\\s*UPDATE\\s+([A-Za-z0-9_$\"]+)\\s+SET\\s+(.*)\\s+WHERE\\s+([A-Za-z0-9_$.\"]+)\\s*=\\s*:([A-Za-z0-9_$]+)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    Comando c;
    if (const auto m = Insercao.match(Sql); m.hasMatch()) {
        const QStringList Colunas = Partes(m.captured(2)), Valores = Partes(m.captured(3));
        if (Colunas.size() != Valores.size())
            return c;
        c.tipo = Comando::Tipo::Insercao;
        c.tabela = Coluna(m.captured(1));
        for (qsizetype i = 0; i < Colunas.size(); ++i)
            if (const QString p = Parametro(Valores[i]); !p.isEmpty())
                c.colunas.emplace_back(Coluna(Colunas[i]), p);
    } else if (const auto u = Atualizacao.match(Sql); u.hasMatch()) {
        c.tipo = Comando::Tipo::Atualizacao;
        c.tabela = Coluna(u.captured(1));
        for (const QString& Parte : Partes(u.captured(2))) {
            const qsizetype Igual = Parte.indexOf(u'=');
            if (Igual < 0)
                return Comando();
            if (const QString p = Parametro(Parte.mid(Igual + 1)); !p.isEmpty())
                c.colunas.emplace_back(Coluna(Parte.left(Igual)), p);
        }
        c.chave = Coluna(u.captured(3));
        c.parametroChave = u.captured(4).toUpper();
    }
    return c;
}

const TConferencia::Comando& TConferencia::Comando_(const QString& Sql)
{
    auto it = FComandos.find(Sql);
    if (it == FComandos.end())
        it = FComandos.insert(Sql, Analisa(Sql));
    return it.value();
}

void TConferencia::NovaLinha(DaTabela& D, int Numero)
{
    D.UltimaLinha = Numero;
    D.NaAmostra = (Numero - 1) % D.Passo == 0;
    if (!D.NaAmostra)
        return;
    D.Amostra.push_back({Numero, relatorio::CodigoAtual(), {}});
    if (static_cast<int>(D.Amostra.size()) <= 2 * FAmostra)
        return;
    // Too many: every other row goes, and from now on every other row is taken.
    std::vector<Linha> Metade;
    D.ValoresAmostra.clear();
    for (Linha& l : D.Amostra)
        if (((l.Numero - 1) / D.Passo) % 2 == 0) {
            for (const Registro& R : l.Registros)
                for (const auto& v : R.Valores)
                    D.ValoresAmostra.insert(R.Tabela + u'|' + ComoTexto(v.second));
            Metade.push_back(std::move(l));
        }
    D.Amostra = std::move(Metade);
    D.Passo *= 2;
    D.NaAmostra = !D.Amostra.empty() && D.Amostra.back().Numero == Numero;
}

void TConferencia::Written(const FbQuery& Query)
{
    TTabelaRelatorio* T = relatorio::TabelaAtual();
    const QString& Sql = Query.SQL();
    if (!T || Sql.isEmpty())
        return;
    const QChar Inicio = Sql.front().toUpper();
    if (Inicio != u'I' && Inicio != u'U')
        return;
    const Comando& C = Comando_(Sql);
    if (C.tipo == Comando::Tipo::Outro)
        return;
    DaTabela& D = FTabelas[T];
    if (D.Destino.isEmpty())
        D.Destino = T->TabelaDestino.toUpper();
    if (T->Lidas != D.UltimaLinha)
        NovaLinha(D, T->Lidas);
    if (C.tipo == Comando::Tipo::Insercao) {
        if (C.tabela == D.Destino)
            ++D.Inseridas;
        if (C.tabela == u"MVGERAL") {
            const double Quantidade = ComoNumero(Query.BoundValue(QStringLiteral("QUANTIDADE")));
            const double Custo = ComoNumero(Query.BoundValue(QStringLiteral("PRECOCUSTO")));
            D.Documento = Query.BoundValue(QStringLiteral("DOCUMENTO")).text;
            D.Quantidade += Quantidade;
            D.Valor += Quantidade * Custo;
            // The columns keep 3 and 4 decimals: the quantity may round by
            // half of its last digit, quantity x cost by the cost times that
            // plus the quantity times the cost's.
            D.Folga += 0.0005 * std::fabs(Custo) + 0.00005 * std::fabs(Quantidade);
            ++D.Movimentos;
        }
        if (!D.NaAmostra)
            return;
        Registro R{C.tabela, {}};
        R.Valores.reserve(C.colunas.size());
        for (const auto& [Col, Param] : C.colunas) {
            R.Valores.emplace_back(Col, Query.BoundValue(Param));
            D.ValoresAmostra.insert(C.tabela + u'|' + ComoTexto(R.Valores.back().second));
        }
        D.Amostra.back().Registros.push_back(std::move(R));
        return;
    }
    // An UPDATE of a sampled row (by this row or a later one) changes what
    // that row must hold.
    const ParamValue Chave = Query.BoundValue(C.parametroChave);
    if (!D.ValoresAmostra.contains(C.tabela + u'|' + ComoTexto(Chave)))
        return;
    for (Linha& L : D.Amostra)
        for (Registro& R : L.Registros) {
            if (R.Tabela != C.tabela)
                continue;
            const auto k = std::find_if(R.Valores.begin(), R.Valores.end(), [&](const auto& v) { return v.first == C.chave; });
            if (k == R.Valores.end() || !MesmoValor(k->second, Chave))
                continue;
            for (const auto& [Col, Param] : C.colunas) {
                const ParamValue Valor = Query.BoundValue(Param);
                D.ValoresAmostra.insert(C.tabela + u'|' + ComoTexto(Valor));
                auto v = std::find_if(R.Valores.begin(), R.Valores.end(), [&](const auto& x) { return x.first == Col; });
                if (v != R.Valores.end())
                    v->second = Valor;
                else
                    R.Valores.emplace_back(Col, Valor);
            }
        }
}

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

void TConferencia::ConfereAmostra(FbDatabase& Banco, const DaTabela& D, TTabelaRelatorio& T)
{
    for (const Linha& L : D.Amostra) {
        bool Comparada = false;
        for (const Registro& R : L.Registros) {
            const QStringList Chave = ChavePrimaria(Banco, R.Tabela);
            std::vector<std::pair<QString, ParamValue>> ValoresChave;
            for (const QString& k : Chave) {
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
                Consulta.values.emplace_back(QStringLiteral("E%1").arg(i), R.Valores[i].second);
            }
            for (std::size_t j = 0; j < ValoresChave.size(); ++j) {
                Condicoes << QStringLiteral("%1 = :K%2").arg(ValoresChave[j].first).arg(j);
                Consulta.values.emplace_back(QStringLiteral("K%1").arg(j), ValoresChave[j].second);
            }
            Consulta.sql = QStringLiteral("SELECT ") + Campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                           R.Tabela + QStringLiteral(" WHERE ") + Condicoes.join(QStringLiteral(" AND "));
            FbQuery q(&Banco);
            try {
                q.SetStatement(std::move(Consulta));
                q.Open();
                Comparada = true;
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
                                            .arg(R.Tabela, platform::ErrorText(e))});
            }
        }
        if (Comparada)
            ++T.Conferidas;
    }
}

void TConferencia::ConfereEstoque(FbDatabase& Banco, const DaTabela& D, TTabelaRelatorio& T)
{
    if (D.Movimentos == 0)
        return;
    // The run's movements: the opening stock's fixed form, dated by the run.
    FbQuery q(&Banco);
    q.SetSQL(QStringLiteral("SELECT SUM(QUANTIDADE) AS QUANTIDADE, SUM(QUANTIDADE * PRECOCUSTO) AS VALOR, COUNT(*) AS N "
                            "FROM MVGERAL WHERE CODEMPRESA = '00' AND TIPOAGENTE = 'F' AND CODIGOAGENTE = '000000' AND "
                            "CODGRADE = '0000' AND TIPOMOV = '04' AND DOCUMENTO = :DOCUMENTO"));
    q.SetParamText(QStringLiteral("DOCUMENTO"), D.Documento);
    q.Open();
    const double Quantidade = q.FieldNumber(QStringLiteral("QUANTIDADE"));
    const double Valor = q.FieldNumber(QStringLiteral("VALOR"));
    const int Guardados = static_cast<int>(q.FieldInteger(QStringLiteral("N")));
    q.Close();
    const QString Local = QStringLiteral("MVGERAL (estoque inicial)");
    if (Guardados != D.Movimentos)
        T.Diferencas.push_back({QString(), Local,
                                QStringLiteral("a conversão lançou %1 movimento(s) de estoque inicial; o Quavino tem %2")
                                    .arg(D.Movimentos)
                                    .arg(Guardados)});
    if (std::fabs(D.Quantidade - Quantidade) > D.Movimentos * 0.0005 + 1e-9 * std::fabs(D.Quantidade))
        T.Diferencas.push_back({QString(), Local,
                                QStringLiteral("soma das quantidades lidas %1; no Quavino %2")
                                    .arg(D.Quantidade, 0, 'f', 3)
                                    .arg(Quantidade, 0, 'f', 3)});
    if (std::fabs(D.Valor - Valor) > D.Folga + 1e-9 * std::fabs(D.Valor))
        T.Diferencas.push_back({QString(), Local,
                                QStringLiteral("soma de quantidade × custo lida %1; no Quavino %2")
                                    .arg(D.Valor, 0, 'f', 4)
                                    .arg(Valor, 0, 'f', 4)});
}

void TConferencia::Confere(FbDatabase& Banco, TRelatorioConversao& Relatorio)
{
    platform::SetWriteObserver(nullptr);
    for (TTabelaRelatorio& T : Relatorio.Tabelas) {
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
        try {
            ConfereEstoque(Banco, D, T);
            ConfereAmostra(Banco, D, T);
        } catch (const std::exception& e) {
            T.Diferencas.push_back({QString(), QString(),
                                    QStringLiteral("a conferência não pôde ser feita: ") + platform::ErrorText(e)});
        }
    }
    FbQuery Fim(&Banco);
    Fim.SetSQL(QStringLiteral("COMMIT"));
    Fim.ExecSQL();
}
