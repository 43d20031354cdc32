// The reference look-ups of TConversao (find by name, or create with the next
// code) and the stock movement writer. Look-ups work through QAuxiliar in the
// run's transaction.
#include "core/classConversao.h"

#include <QSet>

#include "core/RegionalSettings.h"
#include "core/RelatorioConversao.h"
#include "core/Ui.h"
#include "platform/FbError.h"

using platform::FbDatabase;
using platform::FbQuery;

namespace {

// Telmora writes Belo Horizonte as "BHTE" in old records.
const QString kBeloHorizonteAbreviado = QStringLiteral("BHTE");


}  // namespace

// Runs the SELECT that the caller has already put in QAuxiliar, with its parameters bound, and
// answers with the code of the first row. With NuloNaoConta a first row whose code is null counts
// as nothing found; without it such a row still counts as found. After a row is read the query
// stays open, so whoever uses QAuxiliar next has to close it before setting new SQL, as the
// methods below do.
std::optional<QString> TConversao::AchaCodigo(const QString& ColunaCodigo, bool NuloNaoConta)
{
    try {
        QAuxiliar->Open();
    } catch (const std::exception& e) {
        // A text longer than its column equals no row of it, but the
        // database refuses to bind it rather than compare: nothing is found.
        if (!FbDatabase::TextTooLong(e))
            throw;
        QAuxiliar->Close();
        return std::nullopt;
    }
    if (QAuxiliar->Eof() || (NuloNaoConta && QAuxiliar->FieldIsNull(ColunaCodigo)))
        return std::nullopt;
    return QAuxiliar->FieldText(ColunaCodigo);
}

// The MAX is given the column's own name as alias so that FieldText can ask for it by
// ColunaCodigo. An aggregate answers with one row even for an empty table, holding null, and the
// empty text read from it makes CodigoApos start at 1. Codes are written with leading zeros to a
// fixed width, which keeps text order and number order the same: "00100" comes after "00099".
QString TConversao::ProximoCodigo(const QString& Tabela, const QString& ColunaCodigo, int Largura)
{
    QAuxiliar->Close();
    QAuxiliar->SetSQL(QStringLiteral("SELECT MAX(") + ColunaCodigo + QStringLiteral(") AS ") + ColunaCodigo +
                      QStringLiteral(" FROM ") + Tabela);
    QAuxiliar->Open();
    const QString Maior = QAuxiliar->Eof() ? QString() : QAuxiliar->FieldText(ColunaCodigo);
    QAuxiliar->Close();
    return CodigoNovo(Maior, Tabela, ColunaCodigo, Largura);
}

// Gives the code after Maior, or the lowest free one once that no longer fits. With Largura 2,
// "41" gives "42"; "99" gives "100", three characters, so the whole table is read and the first
// unused number from 1 up is taken. Maior is passed in so that a caller who already knows the
// highest code saves the MAX query.
QString TConversao::CodigoNovo(const QString& Maior, const QString& Tabela, const QString& ColunaCodigo, int Largura)
{
    const QString Proximo = CodigoApos(Maior, Tabela, Largura);
    if (Proximo.size() <= Largura)
        return Proximo;
    // The highest code is the largest the column holds (99999 in a city
    // code): codes left free lower down are used instead.
    QSet<qint64> Usados;
    QAuxiliar->Close();
    QAuxiliar->SetSQL(QStringLiteral("SELECT ") + ColunaCodigo + QStringLiteral(" AS C FROM ") + Tabela);
    for (QAuxiliar->Open(); !QAuxiliar->Eof(); QAuxiliar->Next()) {
        bool Numero = false;
        // Codes are compared as numbers, so "007" and "7" both occupy 7. A code that is not a
        // number is left out, as it cannot collide with the numbers tried below.
        const qint64 Valor = QAuxiliar->FieldText(QStringLiteral("C")).trimmed().toLongLong(&Numero);
        if (Numero)
            Usados.insert(Valor);
    }
    QAuxiliar->Close();
    // Limite becomes ten to the power of Largura, the first number too long for the column: 100
    // for a width of 2, so 1 to 99 are tried. Zero is never handed out.
    qint64 Limite = 1;
    for (int i = 0; i < Largura; ++i)
        Limite *= 10;
    for (qint64 Codigo = 1; Codigo < Limite; ++Codigo)
        if (!Usados.contains(Codigo))
            return StrZero(QString::number(Codigo), Largura);
    throw platform::Error(QStringLiteral("Não há código livre em %1: todos os códigos de %2 a %3 (%4 dígitos de %5) "
                                         "estão em uso.")
                              .arg(Tabela, StrZero(QStringLiteral("1"), Largura), QString::number(Limite - 1),
                                   QString::number(Largura), ColunaCodigo));
}

// Counts on from Maior: "00041" with a width of 5 gives "00042", and an empty Maior gives "00001".
// The result may be longer than Largura, which CodigoNovo tests for. A highest code that is not a
// number stops the look-up with an error naming the table, since there is nothing to count from.
QString TConversao::CodigoApos(const QString& Maior, const QString& Tabela, int Largura)
{
    if (Maior.isEmpty())
        return StrZero(QStringLiteral("1"), Largura);
    bool Numero = false;
    const qint64 Valor = Maior.toLongLong(&Numero);
    if (!Numero)
        throw platform::Error(QStringLiteral("'") + Maior +
                              QStringLiteral("' não é um valor inteiro válido (maior código de ") + Tabela +
                              QStringLiteral(")."));
    return StrZero(QString::number(Valor + 1), Largura);
}

// Builds the INSERT with one parameter per column, named after it: CODCIDADE and CIDADE give
// "VALUES (:CODCIDADE, :CIDADE)". Colunas and Valores are paired by position, so Valores needs an
// entry for each column. The names go into the SQL text as they are and must come from the code,
// while the values are bound. ComALinha chooses ExecRow over ExecSQL, as the city insert does.
void TConversao::InsereReferencia(const QString& Tabela, const QStringList& Colunas, const QStringList& Valores,
                                  bool ComALinha)
{
    platform::BoundStatement Insercao{QStringLiteral("INSERT INTO ") + Tabela + QStringLiteral(" (") +
                                          Colunas.join(u", ") + QStringLiteral(") VALUES (:") +
                                          Colunas.join(QStringLiteral(", :")) + u')',
                                      {},
                                      {}};
    for (qsizetype i = 0; i < Colunas.size(); ++i)
        Insercao.Add(Colunas[i].toUpper(), platform::TextValue(Valores[i]));
    QAuxiliar->Close();
    if (ComALinha) {
        QAuxiliar->ExecRow(std::move(Insercao));
        return;
    }
    QAuxiliar->SetStatement(std::move(Insercao));
    QAuxiliar->ExecSQL();
}

// The one way to reach the remembered answers. They hold only while the transaction they were read
// in lasts: a rollback may have removed a row whose code is remembered here, so when the count of
// ended transactions has moved, everything is forgotten at once, including whether CIDADES was
// read. Code that reads FLembradas directly would skip this test.
TConversao::Lembradas& TConversao::Lembrancas()
{
    if (FLembradas.Transacoes != cnBanco->TransactionsEnded()) {
        FLembradas = Lembradas{};
        FLembradas.Transacoes = cnBanco->TransactionsEnded();
    }
    return FLembradas;
}

// Remembers the answer for each pair exactly as typed, so a repeated city costs neither the
// cutting and upper-casing nor a query. An exception from BuscaOuCriaCidade leaves before the
// insert below, so a failed city is tried again next time.
QString TConversao::FCidade(const QString& Cidade, const QString& Estado)
{
    // The control character between the parts keeps different pairs apart: without it "AB" with
    // "C" and "A" with "BC" would share one key.
    const QString Pergunta = Cidade + QChar(u'\x1f') + Estado;
    auto& Cidades = Lembrancas().Cidades;
    if (const auto it = Cidades.constFind(Pergunta); it != Cidades.constEnd())
        return it.value();
    const QString Codigo = BuscaOuCriaCidade(Cidade, Estado);
    // Lembrancas is called again instead of using the reference from above, so the transaction
    // test is repeated after the database work.
    Lembrancas().Cidades.insert(Pergunta, Codigo);
    return Codigo;
}

namespace {

// Firebird compares texts as if the shorter one had blanks at its end.
QString SemBrancosNoFim(QString Texto)
{
    // Only the blank itself is taken off: "BETIM  " becomes "BETIM", while blanks in front and
    // other control characters stay and still make a different text.
    qsizetype n = Texto.size();
    while (n > 0 && Texto[n - 1] == u' ')
        --n;
    Texto.truncate(n);
    return Texto;
}

// Keeps the first value of a key, as the first row found stays the answer.
void PrimeiroFica(QHash<QString, QString>& Respostas, const QString& Chave, const QString& Valor)
{
    if (!Respostas.contains(Chave))
        Respostas.insert(Chave, Valor);
}

// Each part loses its blanks before joining, because those at the end of the name would otherwise
// stand in the middle of the key and no longer be trailing.
QString ChaveCidade(const QString& Nome, const QString& Uf)
{
    return SemBrancosNoFim(Nome) + QChar(u'\x1f') + SemBrancosNoFim(Uf);
}

}  // namespace

// Reads CIDADES into memory at most once per transaction and tells whether the maps may answer in
// place of SQL. CidadesLidas has three states: empty means not asked yet, true means the maps are
// filled, false means that equality in the database may differ from equality here and each search
// has to be a query. The false answer is remembered too, so the system tables are not asked again
// for each city.
bool TConversao::LeCidades()
{
    Lembradas& L = Lembrancas();
    if (L.CidadesLidas)
        return *L.CidadesLidas;
    // Only with the character set's own collation is "=" plain text equality.
    QAuxiliar->Close();
    // The column's own collation goes before that of its domain, and null in both counts as 0.
    // Both CIDADE and ESTADO have to pass, hence the comparison with 2 below; one column with
    // another collation is enough to refuse the maps.
    QAuxiliar->SetSQL(QStringLiteral(
        "SELECT COUNT(*) AS N FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = 'CIDADES' AND RF.RDB$FIELD_NAME IN ('CIDADE', 'ESTADO') "
        "AND COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) = 0 AND F.RDB$FIELD_TYPE IN (14, 37)"));
    QAuxiliar->Open();
    const bool ComoTexto = QAuxiliar->FieldInteger(QStringLiteral("N")) == 2;
    QAuxiliar->Close();
    L.CidadesLidas = ComoTexto;
    if (!ComoTexto)
        return false;
    QAuxiliar->SetSQL(QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES"));
    for (QAuxiliar->Open(); !QAuxiliar->Eof(); QAuxiliar->Next()) {
        const QString Codigo = QAuxiliar->FieldText(QStringLiteral("CODCIDADE"));
        // Done before the test for a null name, so a city without a name still reserves its code.
        // The comparison is by text, which agrees with number order while codes have the same
        // width.
        if (Codigo > L.MaiorCodigoCidade)
            L.MaiorCodigoCidade = Codigo;
        if (QAuxiliar->FieldIsNull(QStringLiteral("CIDADE")))
            continue;
        const QString Nome = QAuxiliar->FieldText(QStringLiteral("CIDADE"));
        // A city without a state enters only the map by name. This mirrors SQL, where a null
        // ESTADO equals no parameter.
        PrimeiroFica(L.CidadePorNome, SemBrancosNoFim(Nome), Codigo);
        if (!QAuxiliar->FieldIsNull(QStringLiteral("ESTADO")))
            PrimeiroFica(L.CidadePorNomeUf, ChaveCidade(Nome, QAuxiliar->FieldText(QStringLiteral("ESTADO"))), Codigo);
    }
    QAuxiliar->Close();
    return true;
}

// Searches by name and state, then by the full name for the abbreviated Belo Horizonte, and
// creates the city only when both fail. The maps and the queries are two routes to the same
// answer, so a change to the search in one branch belongs in the other as well.
QString TConversao::BuscaOuCriaCidade(const QString& Cidade, const QString& Estado)
{
    // Official names run to 32 characters and more: looked up and created by
    // the name as CIDADES holds it, cut as the city conversion cuts it, so the
    // next customer from the same city finds the row instead of failing.
    const QString Nome = Maiusculo(Primeiros(Cidade, kLarguraNomeCidade));
    const QString Uf = Maiusculo(Estado);
    const bool Lidas = LeCidades();
    if (Lidas) {
        const Lembradas& L = Lembrancas();
        if (const auto it = L.CidadePorNomeUf.constFind(ChaveCidade(Nome, Uf)); it != L.CidadePorNomeUf.constEnd())
            return it.value();
        // The abbreviation is tested only after a city really stored under that name was not
        // found, and it compares the text as it came. The state is left out of this search, so a
        // record with "BHTE" and a missing state still finds BELO HORIZONTE.
        if (Cidade == kBeloHorizonteAbreviado)
            if (const auto it = L.CidadePorNome.constFind(QStringLiteral("BELO HORIZONTE")); it != L.CidadePorNome.constEnd())
                return it.value();
    } else {
        QAuxiliar->Close();
        QAuxiliar->SetSQL(QStringLiteral("SELECT CODCIDADE FROM CIDADES WHERE CIDADE = :CIDADE AND ESTADO = :ESTADO"));
        QAuxiliar->SetParamText(QStringLiteral("CIDADE"), Nome);
        QAuxiliar->SetParamText(QStringLiteral("ESTADO"), Uf);
        if (auto Codigo = AchaCodigo(QStringLiteral("CODCIDADE")))
            return *Codigo;
        if (Cidade == kBeloHorizonteAbreviado) {
            QAuxiliar->Close();
            QAuxiliar->SetSQL(QStringLiteral("SELECT CODCIDADE FROM CIDADES WHERE CIDADE = 'BELO HORIZONTE'"));
            if (auto Codigo = AchaCodigo(QStringLiteral("CODCIDADE")))
                return *Codigo;
        }
    }
    // With the maps filled, the highest code is already known and the MAX query is saved. Either
    // way CodigoNovo decides, so a full range falls back to the free codes.
    const QString Codigo = Lidas ? CodigoNovo(Lembrancas().MaiorCodigoCidade, QStringLiteral("CIDADES"),
                                              QStringLiteral("CODCIDADE"), 5)
                                 : ProximoCodigo(QStringLiteral("CIDADES"), QStringLiteral("CODCIDADE"), 5);
    // A failure here is the failure of the row that asked for the city.
    InsereReferencia(QStringLiteral("CIDADES"), {QStringLiteral("CODCIDADE"), QStringLiteral("CIDADE"),
                                                 QStringLiteral("ESTADO")},
                     {Codigo, Nome, Uf}, true);
    // Keeps the maps in step with the table, or the next new city would get the same code. A code
    // taken from a gap does not lower the highest: after 99999, a new 00042 leaves 99999 in place.
    // In the map by name, an older city of the same name in another state stays the answer.
    if (Lidas) {
        Lembradas& L = Lembrancas();
        if (Codigo > L.MaiorCodigoCidade)
            L.MaiorCodigoCidade = Codigo;
        PrimeiroFica(L.CidadePorNomeUf, ChaveCidade(Nome, Uf), Codigo);
        PrimeiroFica(L.CidadePorNome, SemBrancosNoFim(Nome), Codigo);
    }
    return Codigo;
}

// Manufacturers and families: found by their first 30 characters as typed,
// created only for a name, committed at once, failures shown and passed over.
struct TConversao::CadastroComCommit {
    QString Tabela;
    QString ColunaCodigo;
    // Digits of the code, zeros included; it also limits how many rows can be numbered.
    int Largura;
    // This and ParametroNome are names of bind parameters, not of columns: the name is searched
    // and stored in DESCRICAO whatever they say. They have to differ, since both stand in the same
    // INSERT.
    QString ParametroCodigo;
    QString ParametroNome;
    // Put in front of the error text when the operator is told.
    QString Aviso;
};

// An exception does not leave this method, so the caller's record goes on even when its
// manufacturer or family could not be created. An empty result means no code, either because the
// name is empty and no row matches it or because the work failed. A row found with a null code is
// treated as missing and a new one is created.
QString TConversao::BuscaOuCriaComCommit(const CadastroComCommit& Cadastro, const QString& Nome)
{
    QString Resultado;
    try {
        // The same cut text serves the search and the insert, so a name of 40 characters finds the
        // row it created earlier. Letter case is kept, unlike in the look-ups that go through
        // BuscaPorNome.
        const QString Descricao = Primeiros(Nome, 30);
        QAuxiliar->Close();
        QAuxiliar->SetSQL(QStringLiteral("SELECT ") + Cadastro.ColunaCodigo + QStringLiteral(" FROM ") +
                          Cadastro.Tabela + QStringLiteral(" WHERE DESCRICAO = :") + Cadastro.ParametroNome);
        QAuxiliar->SetParamText(Cadastro.ParametroNome, Descricao);
        if (auto Codigo = AchaCodigo(Cadastro.ColunaCodigo, true)) {
            Resultado = *Codigo;
        } else if (!Nome.isEmpty()) {
            const QString Novo = ProximoCodigo(Cadastro.Tabela, Cadastro.ColunaCodigo, Cadastro.Largura);
            QAuxiliar->SetSQL(QStringLiteral("INSERT INTO ") + Cadastro.Tabela + QStringLiteral(" (") + Cadastro.ColunaCodigo +
                              QStringLiteral(", DESCRICAO) VALUES (:") + Cadastro.ParametroCodigo + QStringLiteral(", :") +
                              Cadastro.ParametroNome + u')');
            QAuxiliar->SetParamText(Cadastro.ParametroCodigo, Novo);
            QAuxiliar->SetParamText(Cadastro.ParametroNome, Descricao);
            QAuxiliar->ExecSQL();
            Resultado = Novo;
            // COMMIT ends the whole transaction QAuxiliar works in, so what was written in it
            // earlier becomes permanent along with this row.
            QAuxiliar->SetSQL(QStringLiteral("COMMIT"));
            QAuxiliar->ExecSQL();
        }
    } catch (const std::exception& e) {
        MostraEPassa(e, ui::MessageKind::Warning, Cadastro.Aviso + kQuebraLinha);
    }
    return Resultado;
}

QString TConversao::FFabricante(const QString& Fabricante)
{
    static const CadastroComCommit Fabricantes{QStringLiteral("CADFABR"), QStringLiteral("CODFABRIC"), 5,
                                               QStringLiteral("PCODFABRIC"), QStringLiteral("PFABRIC"),
                                               QStringLiteral("Erro ao converter Fabricante. Motivo: ")};
    return BuscaOuCriaComCommit(Fabricantes, Fabricante);
}

QString TConversao::FFamilia(const QString& Familia)
{
    // Two digits leave room for 99 families, so the search for free codes in CodigoNovo comes into
    // play here far sooner than with the five digits of manufacturers.
    static const CadastroComCommit Familias{QStringLiteral("FAMILIA"), QStringLiteral("CODIGO"), 2,
                                            QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                                            QStringLiteral("Erro ao converter Família. Motivo: ")};
    return BuscaOuCriaComCommit(Familias, Familia);
}

// Find or create for tables that hold just a code and a name. Nome has to arrive already cut and
// upper-cased, because the same text is searched and stored; a caller that changed only one of the
// two would create a new row each time. On an empty table with Largura 3 the first name gets
// "001", and asking again returns it. Nothing is committed or caught here: errors go to the
// caller.
QString TConversao::BuscaPorNome(const QString& Tabela, const QString& ColunaCodigo, int Largura,
                                 const QString& ColunaNome, const QString& Nome)
{
    QAuxiliar->Close();
    QAuxiliar->SetSQL(QStringLiteral("SELECT ") + ColunaCodigo + QStringLiteral(" FROM ") + Tabela +
                      QStringLiteral(" WHERE ") + ColunaNome + QStringLiteral(" = :NOME"));
    QAuxiliar->SetParamText(QStringLiteral("NOME"), Nome);
    if (auto Codigo = AchaCodigo(ColunaCodigo))
        return *Codigo;
    const QString Novo = ProximoCodigo(Tabela, ColunaCodigo, Largura);
    InsereReferencia(Tabela, {ColunaCodigo, ColunaNome}, {Novo, Nome});
    return Novo;
}

// Cutting and upper-casing before the search makes "Brasil" and "BRASIL" one country. Maiusculo
// changes only the letters a to z; accented ones stay as typed.
QString TConversao::FPais(const QString& Pais)
{
    return BuscaPorNome(QStringLiteral("PAISES"), QStringLiteral("CODPAIS"), 4, QStringLiteral("NOMEPAIS"),
                        Maiusculo(Primeiros(Pais, 60)));
}

QString TConversao::FClasCli(const QString& ClasCli)
{
    return BuscaPorNome(QStringLiteral("CLASCLI"), QStringLiteral("CODCLASCLI"), 3, QStringLiteral("DESCRICAO"),
                        Maiusculo(Primeiros(ClasCli, 20)));
}

QString TConversao::FLocalProd(const QString& LocalProd)
{
    return BuscaPorNome(QStringLiteral("LOCALPROD"), QStringLiteral("CODLOCAL"), 8, QStringLiteral("DESCRICAO"),
                        Maiusculo(Primeiros(LocalProd, 20)));
}

QString TConversao::FGrupo(const QString& Grupo)
{
    return BuscaPorNome(QStringLiteral("GRUPROD"), QStringLiteral("CODGRUPO"), 3, QStringLiteral("DESCRICAO"),
                        Maiusculo(Grupo));
}

// For groups whose code the source already gives: the row is created under that code if it is
// absent, and an existing description is left alone. "7" is searched and stored as "007", but the
// return value is CodGrupo as passed, so a caller that needs the stored form has to pad it.
QString TConversao::FGrupoComCodigoPredefinido(const QString& CodGrupo, const QString& Descricao)
{
    const QString Codigo = StrZero(CodGrupo, 3);
    QAuxiliar->Close();
    QAuxiliar->SetSQL(QStringLiteral("SELECT CODGRUPO FROM GRUPROD WHERE CODGRUPO = :CODGRUPO"));
    QAuxiliar->SetParamText(QStringLiteral("CODGRUPO"), Codigo);
    if (!AchaCodigo(QStringLiteral("CODGRUPO")))
        InsereReferencia(QStringLiteral("GRUPROD"), {QStringLiteral("CODGRUPO"), QStringLiteral("DESCRICAO")},
                         {Codigo, Maiusculo(Primeiros(Descricao, 30))});
    return CodGrupo;
}

// A subgroup is identified by the pair of codes, so "005" may exist under several groups. For "2"
// and "5" the row is looked for and stored as "002" and "005". The group's own row is not created
// here, and the result is again the code as passed.
QString TConversao::FSubGrupoComCodigoPredefinido(const QString& CodGrupo, const QString& CodSubgrupo,
                                                   const QString& Descricao)
{
    QAuxiliar->Close();
    QAuxiliar->SetSQL(QStringLiteral(
        "SELECT CODSUBGRUPO FROM SUBGRUP WHERE CODGRUPO = :CODGRUPO AND CODSUBGRUPO = :CODSUBGRUPO"));
    QAuxiliar->SetParamText(QStringLiteral("CODGRUPO"), StrZero(CodGrupo, 3));
    QAuxiliar->SetParamText(QStringLiteral("CODSUBGRUPO"), StrZero(CodSubgrupo, 3));
    if (!AchaCodigo(QStringLiteral("CODSUBGRUPO")))
        InsereReferencia(QStringLiteral("SUBGRUP"),
                         {QStringLiteral("CODGRUPO"), QStringLiteral("CODSUBGRUPO"), QStringLiteral("DESCRICAO")},
                         {StrZero(Ultimos(CodGrupo, 3), 3), StrZero(Ultimos(CodSubgrupo, 3), 3),
                          Maiusculo(Primeiros(Descricao, 30))});
    return CodSubgrupo;
}

// The unit is its own key, so there is no code to number: "quilograma" becomes "QUILOG", and that
// text is returned. It is returned even when the database work failed, after the warning, so the
// product keeps its unit.
QString TConversao::FUnidade(const QString& VFUNID)
{
    const QString Unidade = Maiusculo(Primeiros(VFUNID, 6));
    if (Lembrancas().Unidades.contains(Unidade))
        return Unidade;
    try {
        QAuxiliar->Close();
        QAuxiliar->SetSQL(QStringLiteral("SELECT UNIDADE FROM UNIDADES WHERE UNIDADE = :PUNIDADE"));
        QAuxiliar->SetParamText(QStringLiteral("PUNIDADE"), Unidade);
        if (!AchaCodigo(QStringLiteral("UNIDADE"))) {
            QAuxiliar->Close();
            QAuxiliar->SetSQL(QStringLiteral("INSERT INTO UNIDADES (UNIDADE) VALUES (:PUNIDADE)"));
            QAuxiliar->SetParamText(QStringLiteral("PUNIDADE"), Unidade);
            QAuxiliar->ExecSQL();
        }
        // Reached only when the unit was found or inserted. After a failure it is not remembered,
        // so the next product with this unit tries again.
        Lembrancas().Unidades.insert(Unidade);
    } catch (const std::exception& e) {
        MostraEPassa(e, ui::MessageKind::Warning, QStringLiteral("Erro ao converter Unidade '%1': ").arg(Unidade),
                     Registro::Aviso, QStringLiteral("Erro ao converter Unidade."));
    }
    return Unidade;
}

// Translates a fiscal classification into the table's own four-digit code, which is what is
// returned. If none is found, a row is created with the trimmed classification, at most 8
// characters, in both CODIGONCM and CODNBM: "84713012" on an empty table gets "0001".
QString TConversao::FRetornaCodClasFis(const QString& ClasFis)
{
    QAuxiliar->Close();
    QAuxiliar->SetSQL(QStringLiteral("SELECT CODCLASFIS FROM CLASFISC WHERE CODIGONCM = :CODIGONCM"));
    QAuxiliar->SetParamText(QStringLiteral("CODIGONCM"), ClasFis);
    if (auto Codigo = AchaCodigo(QStringLiteral("CODCLASFIS")))
        return *Codigo;
    const QString Novo = ProximoCodigo(QStringLiteral("CLASFISC"), QStringLiteral("CODCLASFIS"), 4);
    const QString Ncm = Primeiros(Apara(ClasFis), 8);
    InsereReferencia(QStringLiteral("CLASFISC"),
                     {QStringLiteral("CODCLASFIS"), QStringLiteral("CODIGONCM"), QStringLiteral("CODNBM"),
                      QStringLiteral("CODNATRECEITA")},
                     {Novo, Ncm, Ncm, QStringLiteral("999")});
    return Novo;
}

// Writes one row to MVGERAL for the product on each call; it does not look for an earlier
// movement, so a second call for the same product adds another attempt. Errors go to the caller.
void TConversao::PGravaEstoqueProduto(platform::FbDatabase* Banco, const QString& CodProduto, double Estoque,
                                      double PrecoCusto, double PrecoMedio)
{
    // The movement is dated today: the document number is the date's digits,
    // the movement date day.month.year as Firebird reads it. Every product
    // of a run posts on the same day, so both texts are made once a day (and
    // again should the operator's separator change).
    thread_local struct {
        // Starts as a null date, which differs from any real day, so the first call on each thread
        // fills the texts. Being thread_local, they need no lock.
        QDate Dia;
        QChar Separador;
        QString Documento, DT_Movimento;
    } Data;
    const QDate Hoje = regional::Today();
    const QChar Separador = Regionais().DateSeparator;
    if (Hoje != Data.Dia || Separador != Data.Separador) {
        Data.Dia = Hoje;
        Data.Separador = Separador;
        // For 5 March 2024 with "/" as separator, the date "05/03/2024" becomes document
        // "05032024" here and movement date "05.03.2024" below.
        Data.Documento = FRemoveCaracter(regional::FormatDate(QStringLiteral("DD/MM/YYYY"), Hoje, Separador));
        Data.DT_Movimento = DataComPontos(regional::FormatDate(QStringLiteral("DD/MM/YYYY"), Hoje, Separador), Regionais());
    }
    const QString& Documento = Data.Documento;
    const QString& DT_Movimento = Data.DT_Movimento;

    using platform::NumberValue;
    using platform::TextValue;
    // The 11 matches the number of Add calls that follow; a new column changes both.
    platform::RowValues Movimento(11);
    Movimento.Add(QStringLiteral("CODEMPRESA"), TextValue(MovimentoInicial::Empresa));
    Movimento.Add(QStringLiteral("TIPOAGENTE"), TextValue(MovimentoInicial::TipoAgente));
    Movimento.Add(QStringLiteral("CODIGOAGENTE"), TextValue(MovimentoInicial::Agente));
    Movimento.Add(QStringLiteral("DOCUMENTO"), TextValue(Documento));
    Movimento.Add(QStringLiteral("CODPROD"), TextValue(CodProduto));
    Movimento.Add(QStringLiteral("CODGRADE"), TextValue(MovimentoInicial::Grade));
    Movimento.Add(QStringLiteral("DT_MOVIMENTO"), TextValue(DT_Movimento));
    Movimento.Add(QStringLiteral("TIPOMOV"), TextValue(MovimentoInicial::TipoMov));
    Movimento.Add(QStringLiteral("QUANTIDADE"), NumberValue(Estoque));
    Movimento.Add(QStringLiteral("PRECOCUSTO"), NumberValue(PrecoCusto));
    Movimento.Add(QStringLiteral("PRECOMEDIO"), NumberValue(PrecoMedio));
    // A query of its own on Banco, so whatever QAuxiliar holds at this moment is not disturbed.
    FbQuery qryGravaDados(Banco);
    qryGravaDados.ExecRow(Movimento.Insert(QStringLiteral("MVGERAL")));
}
