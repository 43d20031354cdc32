/*
 * Turns one product record, filled through setters that trim, cut and zero-pad, into bound INSERT
 * and UPDATE statements for PRODUTO and runs them. One table ties each column name to the getter
 * that supplies its value; the insert walks it in order, while the two updates pick columns from
 * it by name. A caller sets the code and the other fields, then runs a write method, which sends
 * the statement and resets the record for the next product. The supplier link and the inventory
 * row go through a second query, and the inventory row needs the record's code, so it is written
 * before that reset.
 */
#include "products/Produto.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

#include "core/MotorLinhas.h"
#include "core/RegionalSettings.h"
#include "products/DescricoesProdutos.h"
#include "products/LiteraisColuna.h"

namespace {

using P = TConverteProduto;
// A column's value as it is bound.
using Literal = platform::ParamValue (*)(const P&);

// These templates turn a getter into a plain function pointer at compile time, so a table row
// needs just the kind of value and the getter: Texto<&P::CodProd> reads CodProd() and binds it as
// text.
template <QString (P::*Get)() const>
constexpr Literal Texto = &literais::Texto<P, Get>;
template <double (P::*Get)() const>
constexpr Literal Numero = &literais::Numero<P, Get>;
// An unset date would go out as the text 01.01.1900, which is why the date rows of the table also
// carry a TemData test.
template <QDate (P::*Get)() const>
constexpr Literal Data = &literais::Data<P, Get>;
// Not a template like the others: it is tied to Grade, the one integer column of the table. A
// second integer column would need a getter parameter here.
constexpr Literal Inteiro = &literais::Inteiro<P, &P::Grade>;

// Tells a real date from the placeholder that LimpaVariavel puts in the date fields. A new date
// field used with this test must be reset to the same placeholder, or an unset date would count as
// informed.
template <QDate (P::*Get)() const>
bool TemData(const P& p)
{
    return (p.*Get)() != P::SemData();
}

// The registration date is held as text, so its unset state is the empty text and not SemData().
bool TemCadastro(const P& p) { return !p.Dt_Cadastro().isEmpty(); }

// One row of the column table. The braces in kColunas follow this field order, and rows that give
// just a name and a value take the defaults of the last two fields.
struct Coluna {
    const char* Nome;
    Literal Valor;
    // Nothing: always written. Otherwise the insert leaves the column out
    // while this is false, and the update writes it anyway (or null, with NuloSemValor).
    bool (*Informada)(const P&) = nullptr;
    // Setting this to true requires Informada as well, because Atualizacao then calls it without a
    // null check. DT_CADASTRO is the one row that does so.
    bool NuloSemValor = false;
};

// The insert's columns in their order; the optional ones only when informed.
const Coluna kColunas[] = {
    {"CODPROD", Texto<&P::CodProd>},
    {"TIPOPROD", Texto<&P::TipoProd>},
    {"ATIVO", Texto<&P::Ativado>},
    {"PRODBLOQUEADO", Texto<&P::ProdBloqueado>},
    {"CONTROLESERIE", Texto<&P::ControleSerie>},
    {"REFERENCIA", Texto<&P::Referencia>},
    {"REFFABRICANTE", Texto<&P::RefFabricante>},
    {"DESCRICAO", Texto<&P::Descricao>},
    {"DESCRICAO2", Texto<&P::Descricao2>},
    {"DESCRICAO3", Texto<&P::Descricao3>},
    {"FORNEC_ULT_ENT1", Texto<&P::Fornec_Ult_Ent1>},
    {"CODGRUPO", Texto<&P::CodGrupo>},
    {"CODSUBGRUPO", Texto<&P::CodSubGrupo>},
    {"PRINCIPALFORNEC", Texto<&P::PrincipalFornecedor>},
    {"EMBALAGEM", Texto<&P::Embalagem>},
    {"CODFABRIC", Texto<&P::CodFabric>},
    {"OBSERVACAO", Texto<&P::Observacao>},
    {"CODLOCAL", Texto<&P::CodLocal>},
    {"CODCLASFIS", Texto<&P::CodClasFis>},
    {"ALIQICMSREG00", Numero<&P::AliqIcmsReg00>},
    {"BASEICMSREG00", Numero<&P::BaseIcmsReg00>},
    {"BASEICMSREG02", Numero<&P::BaseIcmsReg02>},
    {"CODTRIBUT00", Texto<&P::CodTribut00>},
    {"CODTRIBUT01", Texto<&P::CodTribut01>},
    {"ALIQICMSPDV", Numero<&P::AliqIcmsPdv>},
    {"SUBSTRIB", Texto<&P::SubsTrib>},
    {"AliqIpi", Numero<&P::AliqIpi>},
    {"AliqISS", Numero<&P::AliqIss>},
    {"PESO", Numero<&P::Peso>},
    {"UNIDADEENT", Texto<&P::UnidEntrada>},
    {"UNIDADESAIDA", Texto<&P::UnidSaida>},
    {"CodFamilia", Texto<&P::CodFamilia>},
    {"CodTipoProduto", Texto<&P::CodTipoProduto>},
    {"CodVolume", Texto<&P::CodVolume>},
    {"TipoEntrega", Texto<&P::TipoEntrega>},
    {"CodGeneroItem", Texto<&P::CodGeneroItem>},
    {"SUGESTAO", Numero<&P::Sugestao>},
    {"PRECO", Numero<&P::Preco>},
    {"DESCRICAOPRECO", Texto<&P::DescricaoPreco>},
    {"PRECO2", Numero<&P::Preco2>},
    {"DESCRICAOPRECO2", Texto<&P::DescricaoPreco2>},
    {"PRECO3", Numero<&P::Preco3>},
    {"DESCRICAOPRECO3", Texto<&P::DescricaoPreco3>},
    {"PRECO4", Numero<&P::Preco4>},
    {"DESCRICAOPRECO4", Texto<&P::DescricaoPreco4>},
    {"PRECO_ANTERIOR", Numero<&P::Preco_Anterior>},
    {"Pr_Ult_Ent1", Numero<&P::Pr_Ult_Ent1>},
    {"Lucro", Numero<&P::Lucro>},
    {"Lucro2", Numero<&P::Lucro2>},
    {"Lucro3", Numero<&P::Lucro3>},
    {"Lucro4", Numero<&P::Lucro4>},
    {"EstMinimo", Numero<&P::EstMinimo>},
    {"EstMaximo", Numero<&P::EstMaximo>},
    {"Comissao", Numero<&P::Comissao>},
    {"Perc_Iva", Numero<&P::PercIva>},
    {"FatorConversao", Numero<&P::FatorConversao>},
    {"MultDivide", Texto<&P::MultiplicaDivide>},
    {"ValorIpi", Numero<&P::ValorIpi>},
    {"PrecoPromo", Numero<&P::PrecoPromo>},
    {"DT_CADASTRO", Texto<&P::Dt_Cadastro>, &TemCadastro, true},
    {"Data_Ult_Ent1", Data<&P::Data_Ult_Ent>, &TemData<&P::Data_Ult_Ent>},
    {"Data_Ult_Reajuste", Data<&P::Data_Ult_Rea>, &TemData<&P::Data_Ult_Rea>},
    {"Data_Ult_Alteracao", Data<&P::Data_Ult_Alteracao>, &TemData<&P::Data_Ult_Alteracao>},
    {"Fracionado", Texto<&P::Fracionado>},
    {"CAMPOLIVRE1", Texto<&P::CampoLivre1>},
    {"CAMPOLIVRE2", Texto<&P::CampoLivre2>},
    {"CAMPOLIVRE3", Texto<&P::CampoLivre3>},
    {"CAMPOLIVRE4", Texto<&P::CampoLivre4>},
    {"mensagem00", Texto<&P::Mensagem00>},
    {"aliqicmsreg01", Numero<&P::AliqIcmsReg01>},
    {"BaseIcmsReg01", Numero<&P::BaseIcmsReg01>},
    {"mensagem01", Texto<&P::Mensagem01>},
    {"aliqicmsreg02", Numero<&P::AliqIcmsReg02>},
    {"CODTRIBUT02", Texto<&P::CodTribut02>},
    {"mensagem02", Texto<&P::Mensagem02>},
    {"aliqicmsreg03", Numero<&P::AliqIcmsReg03>},
    {"BaseIcmsReg03", Numero<&P::BaseIcmsReg03>},
    {"CODTRIBUT03", Texto<&P::CodTribut03>},
    {"mensagem03", Texto<&P::Mensagem03>},
    {"AliqIcmsDiversos", Numero<&P::AliqIcmsDiversos>},
    {"BaseIcmsdiversos", Numero<&P::BaseIcmsdiversos>},
    {"CodTributDiversos", Texto<&P::CodTributDiversos>},
    {"MensagemDiversos", Texto<&P::MensagemDiversos>},
    {"lucrosubstrib", Numero<&P::LucroSubStrib>},
    {"substribsaida", Texto<&P::SubsTribSaida>},
    {"PERCPERDA", Numero<&P::PercPerda>},
    {"percbasesubstribsaida", Numero<&P::PercBaseSubsTribSaida>},
    {"PercIcmsSubsTribSaida", Numero<&P::PercIcmsSubsTribSaida>},
    {"substribsaidaR1", Texto<&P::SubsTribSaidaR1>},
    {"percbasesubstribsaidaR1", Numero<&P::PercBaseSubsTribSaidaR1>},
    {"PercIcmsSubsTribSaidaR1", Numero<&P::PercIcmsSubsTribSaidaR1>},
    {"substribsaidaR2", Texto<&P::SubsTribSaidaR2>},
    {"percbasesubstribsaidaR2", Numero<&P::PercBaseSubsTribSaidaR2>},
    {"PercIcmsSubsTribSaidaR2", Numero<&P::PercIcmsSubsTribSaidaR2>},
    {"substribsaidaR3", Texto<&P::SubsTribSaidaR3>},
    {"percbasesubstribsaidaR3", Numero<&P::PercBaseSubsTribSaidaR3>},
    {"PercIcmsSubsTribSaidaR3", Numero<&P::PercIcmsSubsTribSaidaR3>},
    {"substribsaidaR4", Texto<&P::SubsTribSaidaR4>},
    {"percbasesubstribsaidaR4", Numero<&P::PercBaseSubsTribSaidaR4>},
    {"ControleLote", Texto<&P::ControleLote>},
    {"PercIcmsSubsTribSaidaR4", Numero<&P::PercIcmsSubsTribSaidaR4>},
    {"Quant_Ult_Ent1", Numero<&P::Quant_Ult_Ent1>},
    {"CFOPFORAUF", Texto<&P::CFOPForaUF>},
    {"CFOPDENTROUF", Texto<&P::CFOPDentroUF>},
    {"grade", Inteiro},
};

// The full update's assignments, in their order: every insert column but
// CODPROD (it picks the row), AliqISS and grade.
const char* const kAtualizacao[] = {
    "TIPOPROD", "ATIVO", "PRODBLOQUEADO", "CONTROLESERIE", "CONTROLELOTE", "REFERENCIA", "REFFABRICANTE",
    "DESCRICAO", "DESCRICAO2", "DESCRICAO3", "FORNEC_ULT_ENT1", "CODGRUPO", "CODSUBGRUPO", "PRINCIPALFORNEC",
    "EMBALAGEM", "CODFABRIC", "OBSERVACAO", "CODLOCAL", "CODCLASFIS", "ALIQICMSREG00", "BASEICMSREG00",
    "BASEICMSREG02", "CODTRIBUT00", "CODTRIBUT01", "ALIQICMSPDV", "SUBSTRIB", "AliqIpi", "PESO", "UNIDADEENT",
    "UNIDADESAIDA", "CodFamilia", "CodTipoProduto", "CodVolume", "TipoEntrega", "PRECO", "SUGESTAO",
    "DESCRICAOPRECO", "PRECO2", "DESCRICAOPRECO2", "PRECO3", "DESCRICAOPRECO3", "PRECO4", "DESCRICAOPRECO4",
    "PRECO_ANTERIOR", "Pr_Ult_Ent1", "Lucro", "Lucro2", "Lucro3", "Lucro4", "EstMinimo", "EstMaximo", "Comissao",
    "Perc_Iva", "FatorConversao", "MultDivide", "ValorIpi", "PrecoPromo", "DT_CADASTRO", "Data_Ult_Ent1",
    "Data_Ult_Reajuste", "Data_Ult_Alteracao", "Fracionado", "CAMPOLIVRE1", "CAMPOLIVRE2", "CAMPOLIVRE3",
    "CAMPOLIVRE4", "mensagem00", "aliqicmsreg01", "BaseIcmsReg01", "mensagem01", "aliqicmsreg02", "CODTRIBUT02",
    "mensagem02", "aliqicmsreg03", "BaseIcmsReg03", "CODTRIBUT03", "mensagem03", "AliqIcmsDiversos",
    "BaseIcmsdiversos", "CodTributDiversos", "MensagemDiversos", "CodGeneroItem", "lucrosubstrib", "substribsaida",
    "percbasesubstribsaida", "PERCPERDA", "PercIcmsSubsTribSaida", "substribsaidaR1", "percbasesubstribsaidaR1",
    "PercIcmsSubsTribSaidaR1", "substribsaidaR2", "percbasesubstribsaidaR2", "PercIcmsSubsTribSaidaR2",
    "substribsaidaR3", "percbasesubstribsaidaR3", "PercIcmsSubsTribSaidaR3", "substribsaidaR4",
    "percbasesubstribsaidaR4", "PercIcmsSubsTribSaidaR4", "Quant_Ult_Ent1", "CFOPFORAUF", "CFOPDENTROUF",
};

// The price update's assignments.
const char* const kAtualizacaoPreco[] = {"REFERENCIA", "REFFABRICANTE", "CODGRUPO", "PRINCIPALFORNEC",
                                         "PRECO",      "PRECO2",        "PRECO3",   "PRECO4"};

// Finds a table row by name, ignoring case, because the lists and the table spell some names
// differently: CONTROLELOTE in kAtualizacao finds ControleLote. The reference points into the
// constant table, so it stays valid after the call.
const Coluna& ColunaDe(const char* Nome)
{
    for (const Coluna& c : kColunas)
        if (qstricmp(c.Nome, Nome) == 0)
            return c;
    // Reached when a list names a column that kColunas lacks. The exception leaves before the
    // statement is complete, so nothing is sent and the record is not reset.
    throw std::logic_error(std::string("PRODUTO has no column ") + Nome);
}

// Builds the UPDATE for both the full and the price variant. Each listed column gets what the
// record holds now, so a field the caller did not set overwrites the stored value with its reset
// value, such as 0 for PRECO2.
platform::BoundStatement Atualizacao(const P& p, const char* const* Nomes, std::size_t Quantos)
{
    platform::RowValues linha(static_cast<qsizetype>(Quantos));
    for (std::size_t i = 0; i < Quantos; ++i) {
        const Coluna& c = ColunaDe(Nomes[i]);
        // The flag is tested first, which keeps a null Informada from being called. The three
        // Data_Ult columns have a test but no flag, so when unset they still go through Valor and
        // are written as 01.01.1900.
        const bool nulo = c.NuloSemValor && !c.Informada(p);
        linha.Add(QStringLiteral("Produto.") + QString::fromLatin1(Nomes[i]), nulo ? platform::NullValue() : c.Valor(p));
    }
    // The code picks the row and is not among the assignments, so it must be set before the
    // statement is built.
    return linha.Update(QStringLiteral("Produto"), QStringLiteral("Produto.CODPROD"), platform::TextValue(p.CodProd()));
}

// Keeps the first N characters and does not trim. Whether a setter trims before the cut, after it
// or not at all therefore decides which characters survive.
QString Corta(const QString& Valor, int N) { return TConversao::Primeiros(Valor, N); }

// Trimmed; blank gives the empty text, anything else zero-filled to N (never cut).
QString Codigo(const QString& Valor, int N)
{
    // With N = 6, " 123 " gives "000123" and "1234567" stays seven characters long. Testing for
    // blank before padding keeps a missing code empty instead of turning it into zeros.
    const QString Aparado = TConversao::Apara(Valor);
    return Aparado.isEmpty() ? QString() : TConversao::StrZero(Aparado, N);
}

}  // namespace

// The date format is set on Execucao(), outside this object, so it outlives the converter. The
// reset then gives the record its starting defaults, such as UN for both units.
TConverteProduto::TConverteProduto(platform::FbDatabase* cBanco) : TConversao(cBanco)
{
    Execucao().Regionais.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    LimpaVariavel();
}

// Stands for "no date". A product whose real date is 1 January 1900 cannot be told from one
// without a date, and the insert leaves that column out.
QDate TConverteProduto::SemData() { return QDate(1900, 1, 1); }

// Leaves out whichever of the four optional columns have no value, so the database decides what an
// omitted one holds. The statement's text therefore varies from product to product with the dates
// each one has.
platform::BoundStatement TConverteProduto::MontaInsercao() const
{
    // Built on the first call and reused by later ones. Entry i belongs to kColunas[i], so the
    // loop below must use one index for both, also when it skips a column.
    static const std::vector<QString> kNomes = platform::QualifiedNames(QStringLiteral("Produto."), kColunas);
    platform::RowValues linha(std::size(kColunas));
    for (std::size_t i = 0; i < std::size(kColunas); ++i) {
        const Coluna& c = kColunas[i];
        // The pointer is checked before the call because a row without a test leaves it null; such
        // a row is always written.
        if (c.Informada && !c.Informada(*this))
            continue;
        linha.Add(kNomes[i], c.Valor(*this));
    }
    return linha.Insert(QStringLiteral("Produto"));
}

// AliqISS and grade reach a new product through the insert, but setting them before this update
// has no effect on the stored row.
platform::BoundStatement TConverteProduto::MontaAtualizacao() const
{
    return Atualizacao(*this, kAtualizacao, std::size(kAtualizacao));
}

// Besides the four prices this rewrites both references, the group and the main supplier, so those
// must be set too or the update blanks them.
platform::BoundStatement TConverteProduto::MontaAtualizacaoPreco() const
{
    return Atualizacao(*this, kAtualizacaoPreco, std::size(kAtualizacaoPreco));
}

// Inserts the record, then resets it. An exception from the insert skips the reset, so the record
// keeps its values. The result is never false; a failure can only show as an exception.
bool TConverteProduto::ExecutaSql()
{
    QDestino->ExecRow(MontaInsercao());
    LimpaVariavel();
    return true;
}

// Follows the same order as ExecutaSql. The number of changed rows is not read, so a code that
// matches no row is not reported here, and the record is reset all the same.
bool TConverteProduto::AtualizaProduto()
{
    QDestino->SetStatement(MontaAtualizacao());
    QDestino->ExecSQL();
    LimpaVariavel();
    return true;
}

// Values set in fields outside kAtualizacaoPreco are not sent, and the reset then discards them.
bool TConverteProduto::AtualizaProdutoPreco()
{
    QDestino->SetStatement(MontaAtualizacaoPreco());
    QDestino->ExecSQL();
    LimpaVariavel();
    return true;
}

// The statement has no WHERE, so it changes every row of PARAFAT. Just the first character of
// Status is bound: "Sim" is stored as "S". The commit is requested in the same call and does not
// wait for the caller.
void TConverteProduto::AtivaControleSerie(const QString& Status)
{
    ExecutaEConfirma(platform::BoundStatement::Of(QStringLiteral("Update PARAFAT Set CONTROLESERIE = :CONTROLESERIE"),
                                                  {{QStringLiteral("CONTROLESERIE"),
                                                    platform::TextValue(Primeiros(Status, 1))}}),
                     QStringLiteral("Commit;"));
}

// Links a product to its main supplier, marked 'S'. The arguments are bound as given, so pass
// codes already cleaned by the setters, "000123" and not "123", if they are to match PRODUTO. An
// existing link is not looked for: a second call sends a second insert.
void TConverteProduto::GravaRelPrFo(const QString& sCodProduto, const QString& sPrincipalFornec,
                                    const QString& scodprodfornec)
{
    // This tests for empty, not for blank. A value read from PrincipalFornecedor() is already
    // empty when the source was blank.
    if (sPrincipalFornec.isEmpty())
        return;
    // GravaInventa uses the same query object, so it is closed before its text is replaced.
    QAuxiliar->Close();
    QAuxiliar->SetSQL(QStringLiteral("Insert Into relprfo (codprod, codfornec, principal, codprodfornec) "
                                     "Values (:Produto, :Fornecedor, 'S', :codprodfornec)"));
    QAuxiliar->SetParamText(QStringLiteral("Produto"), sCodProduto);
    QAuxiliar->SetParamText(QStringLiteral("Fornecedor"), sPrincipalFornec);
    QAuxiliar->SetParamText(QStringLiteral("codprodfornec"), scodprodfornec);
    QAuxiliar->ExecSQL();
}

// Adds an inventory row with the cost price. Because the code comes from FCodProd, call this after
// SetCodProd and before ExecutaSql or either update, which reset it.
void TConverteProduto::GravaInventa(const QString& sCodProduto, double sPrecoCusto)
{
    // The code written is the record's; sCodProduto only names the call.
    Q_UNUSED(sCodProduto);
    // The negated comparison refuses NaN along with zero and negative prices.
    if (!(sPrecoCusto > 0))
        return;
    QAuxiliar->Close();
    QAuxiliar->SetSQL(QStringLiteral(
        "Insert Into inventa (codempresa, datainv, documento, processado, codgrade, codcausa, codprod, precocusto) "
        "Values ('00', :Data, '1', 'N', '0000', '001', :pCodProd, :pPrecoCusto)"));
    // The date is bound at the start of the day, so rows written at different hours of one day
    // carry the same value.
    QAuxiliar->SetParamDate(QStringLiteral("Data"), regional::Today().startOfDay());
    QAuxiliar->SetParamText(QStringLiteral("pCodProd"), FCodProd);
    QAuxiliar->SetParamNumber(QStringLiteral("pPrecoCusto"), sPrecoCusto);
    QAuxiliar->ExecSQL();
}

// The deletion is committed in the same step, so a later rollback does not bring the rows back.
void TConverteProduto::LimpaTabela()
{
    ExecutaEConfirma(ComandoLimpeza(), QStringLiteral("Commit;"));
}

// Most fields are reset through their setters, so defaults get the same cleaning as real values.
// The fields left alone carry over: unless the caller sets them again, the next product is written
// with the previous one's PERCPERDA, Pr_Ult_Ent1 and MultDivide.
void TConverteProduto::LimpaVariavel()
{
    // PercPerda, DescontoMaximo, Pr_Ult_Ent1 and MultiplicaDivide are left as they are.
    SetCodProd(QString());
    SetDescricao(QString());
    SetDescricao2(QString());
    SetDescricao3(QString());
    SetReferencia(QString());
    SetRefFabricante(QString());
    SetPrincipalFornecedor(QString());
    SetCodGrupo(QString());
    SetCodSubGrupo(QString());
    // UN holds only while the caller leaves the units alone: passing an empty text to the setter
    // later replaces it with empty.
    SetUnidEntrada(QStringLiteral("UN"));
    SetUnidSaida(QStringLiteral("UN"));
    SetCodFamilia(QString());
    SetCodTipoProduto(QString());
    SetCampoLivre1(QString());
    SetCampoLivre2(QString());
    SetCampoLivre3(QString());
    SetCampoLivre4(QString());
    SetAtivado(QStringLiteral("S"));
    SetTipoProd(QStringLiteral("R"));
    SetProdBloqueado(QStringLiteral("N"));
    // TemData compares with this placeholder, so the three dates stay out of the insert until real
    // ones are set.
    FData_Ult_Ent = FData_Ult_Rea = FData_Ult_Alt = SemData();

    SetDescricaoPreco(QString());
    SetDescricaoPreco2(QString());
    SetDescricaoPreco3(QString());
    SetDescricaoPreco4(QString());
    SetCodLocal(QString());
    SetObservacao(QString());
    SetControleSerie(QString());
    SetCodClasFis(QString());
    SetCodTribut00(QString());
    SetCodTribut01(QString());
    SetCodTribut02(QString());
    SetCodTribut03(QString());
    SetCodTributDiversos(QString());
    // Empty leaves DT_CADASTRO out of the insert and makes it null in the full update.
    SetDt_Cadastro(QString());
    SetEmbalagem(QString());
    setFFornec_Ult_Ent1(QString());
    SetFCodFabric(QString());
    setCodVolume(QString());
    setTipoEntrega(QString());
    SetMensagem00(QString());
    SetMensagem01(QString());
    SetMensagem02(QString());
    SetMensagem03(QString());
    SetMensagemDiversos(QString());
    SetControleLote(QString());
    SetSubsTribSaidaR1(QString());
    SetSubsTribSaidaR2(QString());
    SetSubsTribSaidaR3(QString());
    SetSubsTribSaidaR4(QString());
    SetSubsTrib(QString());
    SetSubsTribSaida(QString());
    SetCFOPForaUF(QString());
    SetCFOPDentroUF(QString());
    SetCodGeneroItem(QString());
    FFracionado.clear();

    SetSugestao(0);
    SetPreco(0);
    SetPreco2(0);
    SetPreco3(0);
    SetPreco4(0);
    SetPrecoAnterior(0);
    SetPeso(0);
    SetAliqIcmsReg00(0);
    SetBaseicmsReg00(0);
    SetAliqIcmsPdv(0);
    SetValorIpi(0);
    SetAliqIcmsReg01(0);
    SetBaseIcmsReg01(0);
    SetAliqIcmsReg02(0);
    SetBaseIcmsReg02(0);
    SetAliqIcmsReg03(0);
    SetBaseIcmsReg03(0);
    SetAliqIcmsDiversos(0);
    SetBaseIcmsdiversos(0);
    SetPercBaseSubsTribSaidaR1(0);
    SetPercIcmsSubsTribSaidaR1(0);
    SetPercBaseSubsTribSaidaR2(0);
    SetPercIcmsSubsTribSaidaR2(0);
    SetPercBaseSubsTribSaidaR3(0);
    SetPercIcmsSubsTribSaidaR3(0);
    SetPercBaseSubsTribSaidaR4(0);
    SetPercIcmsSubsTribSaidaR4(0);
    SetQuant_Ult_Ent1(0);
    SetPrecoPromo(0);
    SetAliqIpi(0);
    SetAliqIss(0);
    SetLucro(0);
    setLucro2(0);
    setLucro3(0);
    setLucro4(0);
    SetEstMinimo(0);
    SetEstMaximo(0);
    SetLucroSubStrib(0);
    SetPercBaseSubsTribSaida(0);
    SetPercIcmsSubsTribSaida(0);
    SetComissao(0);
    setPercIva(0);
    SetFatorConversao(0);
    SetGrade(0);
}

// --- Setters that clean ---------------------------------------------------------

QString TConverteProduto::CodigoProduto(const QString& Value)
{
    // The code as the run writes it.
    static const TColunaDescrita& Codigo = motor::Coluna(LinhasProdutos(), "CODPROD");
    // The cleaning rule comes from the description of CODPROD in LinhasProdutos, looked up once,
    // so a code cleaned here without a record equals the one SetCodProd stores.
    return motor::Limpa(Codigo, Value);
}
void TConverteProduto::SetCodProd(const QString& Value) { FCodProd = CodigoProduto(Value); }
// The cut comes before the trim, so leading blanks use up part of the 50: ten blanks and 45
// letters leave 40 letters. It also removes a blank that the cut leaves at the end.
void TConverteProduto::SetDescricao(const QString& Value) { FDescricao = Apara(Corta(Value, 50)); }
void TConverteProduto::SetDescricao2(const QString& Value) { FDescricao2 = Corta(Value, 50); }
void TConverteProduto::SetDescricao3(const QString& Value) { FDescricao3 = Corta(Value, 50); }
void TConverteProduto::SetReferencia(const QString& Value) { FReferencia = Corta(Value, 20); }
// Here the trim comes first, so all 20 characters are available to the text itself.
void TConverteProduto::SetRefFabricante(const QString& Value) { FRefFabricante = Corta(Apara(Value), 20); }
void TConverteProduto::SetPrincipalFornecedor(const QString& Value) { FPrincipalFornecedor = Codigo(Value, 6); }

// Keeps the last three characters, not the first: "12345" gives "345" and "7" gives "007".
void TConverteProduto::SetCodGrupo(const QString& Value)
{
    // The blank test trims; the code itself is taken from the untrimmed value,
    // as the group converter forms its codes from the same column.
    FCodGrupo = Corta(Apara(Value), 3).isEmpty() ? QString() : StrZero(Ultimos(Value, 3), 3);
}

// Unlike the group, the test does not trim: only a truly empty value gives an empty subgroup, and
// a value of blanks goes on to the padding.
void TConverteProduto::SetCodSubGrupo(const QString& Value)
{
    FCodSubGrupo = Value.isEmpty() ? QString() : StrZero(Ultimos(Value, 3), 3);
}

void TConverteProduto::SetUnidEntrada(const QString& Value) { FUnidEntrada = Corta(Value, 6); }
void TConverteProduto::SetUnidSaida(const QString& Value) { FUnidSaida = Corta(Value, 6); }
void TConverteProduto::SetCodFamilia(const QString& Value) { FCodFamilia = Corta(Value, 2); }
void TConverteProduto::SetCodTipoProduto(const QString& Value) { FCodTipoProduto = Corta(Value, 2); }
void TConverteProduto::SetDescricaoPreco(const QString& Value) { FDescricaoPreco = Corta(Value, 10); }
void TConverteProduto::SetDescricaoPreco2(const QString& Value) { FDescricaoPreco2 = Corta(Value, 10); }
void TConverteProduto::SetDescricaoPreco3(const QString& Value) { FDescricaoPreco3 = Corta(Value, 10); }
void TConverteProduto::SetDescricaoPreco4(const QString& Value) { FDescricaoPreco4 = Corta(Value, 10); }
void TConverteProduto::SetCodLocal(const QString& Value) { FCodLocal = Corta(Value, 8); }
void TConverteProduto::SetCampoLivre1(const QString& Value) { FCampoLivre1 = Corta(Apara(Value), 20); }
void TConverteProduto::SetCampoLivre2(const QString& Value) { FCampoLivre2 = Corta(Apara(Value), 20); }
void TConverteProduto::SetCampoLivre3(const QString& Value) { FCampoLivre3 = Corta(Apara(Value), 50); }
void TConverteProduto::SetCampoLivre4(const QString& Value) { FCampoLivre4 = Corta(Apara(Value), 50); }
void TConverteProduto::SetAtivado(const QString& Value) { FAtivado = Corta(Value, 1); }

// The trim serves the blank test alone; the padding works on the value as it came. "12" gives
// "0012", and a longer code is not shortened.
void TConverteProduto::SetCodClasFis(const QString& Value)
{
    FCodClasFis = Apara(Value).isEmpty() ? QString() : StrZero(Value, 4);
}

// Padding keeps a code of zero apart from a missing one: "0" is stored as "000", a blank value as
// empty.
void TConverteProduto::SetCodTribut00(const QString& Value) { FCodTribut00 = Codigo(Value, 3); }
void TConverteProduto::SetCodTribut01(const QString& Value) { FCodTribut01 = Codigo(Value, 3); }
void TConverteProduto::SetCodTribut02(const QString& Value) { FCodTribut02 = Codigo(Value, 3); }
void TConverteProduto::SetCodTribut03(const QString& Value) { FCodTribut03 = Codigo(Value, 3); }
void TConverteProduto::SetCodTributDiversos(const QString& Value) { FCodTributDiversos = Codigo(Value, 3); }
void TConverteProduto::SetEmbalagem(const QString& Value) { FEmbalagem = Corta(Apara(Value), 15); }

// Keeps the first five characters of the trimmed code, where the group setters keep the last ones:
// "1234567" gives "12345" and "42" gives "00042".
void TConverteProduto::SetFCodFabric(const QString& Value)
{
    const QString Aparado = Apara(Value);
    FCodFabric = Aparado.isEmpty() ? QString() : StrZero(Corta(Aparado, 5), 5);
}

void TConverteProduto::setCodVolume(const QString& Value) { FCodVolume = Corta(Value, 3); }
void TConverteProduto::setTipoEntrega(const QString& Value) { FTipoEntrega = Corta(Value, 1); }
// Punctuation counts towards the four characters, so the code must come as "5102"; "5.102" would
// be stored as "5.10".
void TConverteProduto::SetCFOPForaUF(const QString& Value) { FCFOPForaUF = Corta(Value, 4); }
void TConverteProduto::SetCFOPDentroUF(const QString& Value) { FCFOPDentroUF = Corta(Value, 4); }
