/*
 * Writes one row of PRODUTODETALHE from a record filled through plain setters. A table pairs each
 * column with its getter, and both the insert and the update walk it, so a column added there
 * reaches both. Its first row is the key, which the insert writes like the others and the update
 * uses to pick the row. A successful write clears the record, so the code must be set again for
 * each product.
 */
#include "products/ProdutoDetalhe.h"

#include <QStringList>

#include "core/RegionalSettings.h"
#include "products/LiteraisColuna.h"

namespace {

using D = TConverteProdutoDetalhe;
using Literal = platform::ParamValue (*)(const D&);

template <QString (D::*Get)() const>
constexpr Literal Texto = &literais::Texto<D, Get>;
template <double (D::*Get)() const>
constexpr Literal Decimal = &literais::Numero<D, Get>;
template <int (D::*Get)() const>
constexpr Literal Inteiro = &literais::Inteiro<D, Get>;

// There is no test for a missing value here, so a column is sent even when its field is empty or
// 0.
struct Coluna {
    const char* Nome;
    Literal Valor;
};

// The row's columns in statement order; the first one is the key.
const Coluna kColunas[] = {
    {"CODPROD", Texto<&D::CodProd>},
    {"CONTROLERECEITUARIO", Texto<&D::ControleReceituario>},
    {"CODIGOATIVIDADE", Texto<&D::CodigoAtividade>},
    {"CODIGOLISTASERVICO", Texto<&D::CodigoListaServico>},
    {"ESPELHOMERCSERV", Texto<&D::EspelhoMercServ>},
    {"IMPORTADOPORTOSEGURO", Texto<&D::ImportadoPortoSeguro>},
    {"CODPROMOCAO", Inteiro<&D::CodPromocao>},
    {"ALIQPIS", Decimal<&D::AliqPis>},
    {"PIS_CST", Texto<&D::Pis_CST>},
    {"PISENT_CST", Texto<&D::PisEnt_CST>},
    {"PIS_ST", Inteiro<&D::Pis_ST>},
    {"ALIQCOFINS", Decimal<&D::AliqCofins>},
    {"ALIQPISENT", Decimal<&D::AliqPisEnt>},
    {"ALIQCOFINSENT", Decimal<&D::AliqCofinsEnt>},
    {"COFINS_CST", Texto<&D::Cofins_CST>},
    {"COFINSENT_CST", Texto<&D::CofinsEnt_CST>},
    {"COFINS_ST", Inteiro<&D::Cofins_ST>},
    {"CODCSOSN", Texto<&D::CodCSOSN>},
    {"PRECOMAXVENDA", Decimal<&D::PrecoMaxVenda>},
    {"PONTOBONUS", Inteiro<&D::PontoBonus>},
};

}  // namespace

TConverteProdutoDetalhe::TConverteProdutoDetalhe(platform::FbDatabase* cBanco) : TConversao(cBanco)
{
    Execucao().Regionais.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    LimpaVariavel();
}

// Fields are emptied directly, as the setters do no cleaning. An integer left unset, such as
// PIS_ST, is then written as 0 and not as null.
void TConverteProdutoDetalhe::LimpaVariavel()
{
    FCODPROD.clear();
    FCONTROLERECEITUARIO.clear();
    FCODIGOATIVIDADE.clear();
    FCODIGOLISTASERVICO.clear();
    FESPELHOMERCSERV.clear();
    FIMPORTADOPORTOSEGURO.clear();
    FPIS_CST.clear();
    FPISENT_CST.clear();
    FCOFINS_CST.clear();
    FCOFINSENT_CST.clear();
    FCODCSOSN.clear();
    FCODPROMOCAO = FPIS_ST = FCOFINS_ST = FPONTOBONUS = 0;
    FALIQPIS = FALIQCOFINS = FPRECOMAXVENDA = FALIQPISENT = FALIQCOFINSENT = 0;
}

void TConverteProdutoDetalhe::LimpaTabela()
{
    ExecutaEConfirma(ComandoLimpeza(), QStringLiteral("Commit;"));
}

platform::BoundStatement TConverteProdutoDetalhe::MontaInsercao() const
{
    // The empty prefix leaves the names bare, unlike in the update. They are built once and share
    // their index with kColunas.
    static const std::vector<QString> kNomes = platform::QualifiedNames(QString(), kColunas);
    platform::RowValues linha(std::size(kColunas));
    for (std::size_t i = 0; i < std::size(kColunas); ++i)
        linha.Add(kNomes[i], kColunas[i].Valor(*this));
    return linha.Insert(QStringLiteral("ProdutoDetalhe"));
}

// The key is skipped by comparing addresses with the first table row, so CODPROD must stay first;
// otherwise it would be assigned and another column left out.
platform::BoundStatement TConverteProdutoDetalhe::MontaAtualizacao() const
{
    platform::RowValues linha(std::size(kColunas));
    for (const Coluna& c : kColunas)
        if (&c != &kColunas[0])
            linha.Add(QStringLiteral("ProdutoDetalhe.") + QString::fromLatin1(c.Nome), c.Valor(*this));
    return linha.Update(QStringLiteral("ProdutoDetalhe"), QStringLiteral("ProdutoDetalhe.CODPROD"),
                        platform::TextValue(FCODPROD));
}

bool TConverteProdutoDetalhe::ExecutaSql()
{
    QDestino->ExecRow(MontaInsercao());
    LimpaVariavel();
    return true;
}

// Sends all the non-key columns, so a field left unset overwrites the stored value with empty text
// or 0.
bool TConverteProdutoDetalhe::AtualizaProdutoDetalhe()
{
    QDestino->SetStatement(MontaAtualizacao());
    QDestino->ExecSQL();
    LimpaVariavel();
    return true;
}
