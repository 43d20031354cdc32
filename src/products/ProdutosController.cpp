#include "products/ProdutosController.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <initializer_list>

#include "core/PercorreOrigem.h"
#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/SourceText.h"
#include "products/CompProd.h"
#include "products/Produto.h"
#include "products/ProdutoDetalhe.h"

using namespace platform;
using namespace ui;

namespace {

const QString kBuscaProdutos = QStringLiteral(
    "SELECT PRODUTO_ESTOCADO, REFERENCIA_FABRICANTE, DESCRICAO, DESCRICAO_SIMPLES, GRUPO,COR, SECAO, "
    "PRECO_COMPRA,PRECO_VENDA, ESTOQUE_MAXIMO, ESTOQUE_MINIMO, COMISSAO, PERDAS, FORA_DE_USO, GRADE, SALDO, "
    "CUSTO_UNITARIO, CT, CLASSIFICACAO_FISCAL FROM TBL_PRODUTO_ESTOCADO");

// The situation that Quavino keeps as "060" with a CSOSN detail row.
const QString kSituacaoCsosn = QStringLiteral("500");

// Runs a look-up with its one parameter and gives the named columns of the
// first row, as text; every one empty when there is no row. The query is
// gone (and its result with it) when this returns.
QStringList PrimeiraLinha(SourceConnection& Db, const QString& Sql, const QString& Parametro, const QString& Valor,
                          std::initializer_list<const char*> Colunas)
{
    SourceQuery Consulta(&Db);
    Consulta.SetSQL(Sql);
    Consulta.SetParam(Parametro, Valor);
    Consulta.OpenUncounted();
    QStringList Valores;
    for (const char* Coluna : Colunas)
        Valores << (Consulta.Eof() ? QString() : Consulta.FieldText(Coluna));
    return Valores;
}

bool EmBranco(const QString& Texto) { return TConversao::Apara(Texto).isEmpty(); }

// A tax value as the look-up gave it in text; blank is 0. Coluna names the
// Telmora column in the error a value that is not a number raises.
double ValorTributario(const TListaParametros& Lista, const QString& Nome, const QString& Coluna)
{
    const QString Texto = Lista.Valor(Nome);
    return EmBranco(Texto) ? 0 : SourceValueNumber(QVariant(Texto), Coluna);
}

// How many products share one bar-code statement (SQLite takes at most 500
// branches in one compound SELECT, SQL Server 2,100 parameters).
constexpr int kLoteCodigosBarra = 200;

// The run's look-ups, asked once per question. Grades, colours and tax codes
// are few and repeat: each answer is kept, by the text asked. Bar codes are
// one per product: they are asked for the products ahead in one statement
// whose every branch is the single look-up of one product, so the server
// compares each code exactly as it would alone and the first row of a branch
// is the first row the single look-up would give.
class ConsultasDoLeitor {
public:
    ConsultasDoLeitor(TClassPreencheDadosProdutos& Leitor, SourceConnection& Db)
        : Leitor_(Leitor), Db_(Db), ConsultaLote_(&Db)
    {
        // Every full batch has the same text: it is prepared once.
        ConsultaLote_.KeepPrepared();
    }

    QString Unidade(const QString& Grade)
    {
        return Lembra(Unidades_, Grade, [&] { return Leitor_.BuscaUnidade(Grade, Db_); });
    }
    QString Cor(const QString& Cor)
    {
        return Lembra(Cores_, Cor, [&] { return Leitor_.BuscaCor(Cor, Db_); });
    }
    QString CodBarra(SourceQuery& Produtos)
    {
        const QString Produto = Produtos.FieldText(QStringLiteral("PRODUTO_ESTOCADO"));
        if (const auto it = Lote_.constFind(Produto); it != Lote_.constEnd())
            return it.value();
        BuscaLote(Produtos.UpcomingTexts(QStringLiteral("PRODUTO_ESTOCADO"), kLoteCodigosBarra));
        return Lote_.value(Produto);
    }
    // What a tax code's look-up gave: its three rates, read as numbers
    // once, and its situation.
    struct Tributo {
        double AliqIcms = 0, BaseIcms = 0, AliqPdv = 0;
        QString Situacao;
    };
    // The tax code's, asked once per code: `Pergunte` fills the look-up's
    // list. Its rates are read in this order, so that one that is no number
    // stops the run with the same message as ever; nothing is kept then.
    template <class Pergunta>
    const Tributo& Tributos(const QString& CT, Pergunta&& Pergunte)
    {
        if (const auto it = Tributos_.constFind(CT); it != Tributos_.constEnd())
            return it.value();
        TListaParametros Lista;
        Pergunte(Lista);
        Tributo Novo;
        Novo.AliqIcms = ValorTributario(Lista, QStringLiteral("ALIQICMSREG00"), QStringLiteral("TBL_CT.ALIQUOTA_ICMS"));
        Novo.BaseIcms = ValorTributario(Lista, QStringLiteral("BASEICMSREG00"), QStringLiteral("TBL_CT.BASE_REDUCAO"));
        Novo.AliqPdv = ValorTributario(Lista, QStringLiteral("ALIQICMSECF"), QStringLiteral("TBL_CT.ALIQUOTA_ICMS_PDV"));
        Novo.Situacao = Lista.Valor(QStringLiteral("CODTRIBUT00"));
        return *Tributos_.insert(CT, std::move(Novo));
    }

private:
    template <class Pergunta>
    static QString Lembra(QHash<QString, QString>& Respostas, const QString& Chave, Pergunta&& Pergunte)
    {
        if (const auto it = Respostas.constFind(Chave); it != Respostas.constEnd())
            return it.value();
        return *Respostas.insert(Chave, Pergunte());
    }

    void BuscaLote(const QStringList& Produtos)
    {
        Lote_.clear();
        QStringList Chaves;
        QSet<QString> Vistos;
        for (const QString& Produto : Produtos)
            if (!Vistos.contains(Produto)) {
                Vistos.insert(Produto);
                Chaves << Produto;
            }
        SourceQuery& Consulta = ConsultaLote_;
        Consulta.SetSQL(TextoDoLote(Chaves.size()));
        for (qsizetype i = 0; i < Chaves.size(); ++i)
            Consulta.SetParam(Itens_[static_cast<std::size_t>(i)], Chaves[i]);
        Consulta.OpenUncounted();
        for (const QString& Chave : Chaves)
            Lote_.insert(Chave, QString());
        QSet<qsizetype> Respondidos;
        for (; !Consulta.Eof(); Consulta.Next()) {
            bool ok = false;
            const qsizetype Item = Consulta.FieldText(QStringLiteral("LOTE_ITEM")).toLongLong(&ok);
            if (!ok || Item < 0 || Item >= Chaves.size())
                throw SourceError(QStringLiteral("A consulta de códigos de barras devolveu um item desconhecido."));
            if (!Respondidos.contains(Item)) {
                Respondidos.insert(Item);
                Lote_.insert(Chaves[Item], Consulta.FieldText(QStringLiteral("COD_BARRA")));
            }
        }
        // Its result goes now: the other look-ups share the connection.
        Consulta.Close();
    }

    // The statement for a batch of `Quantos` products, made once per size
    // (all batches but the last are full): the same text comes back, and
    // so do its parameters' names.
    const QString& TextoDoLote(qsizetype Quantos)
    {
        const auto n = static_cast<std::size_t>(Quantos);
        if (Textos_.size() <= n)
            Textos_.resize(n + 1);
        while (Itens_.size() < n)
            Itens_.push_back(QStringLiteral("P%1").arg(Itens_.size()));
        if (Textos_[n].isEmpty()) {
            QStringList Ramos;
            for (std::size_t i = 0; i < n; ++i)
                Ramos << QStringLiteral("SELECT %1 AS LOTE_ITEM, COD_BARRA FROM TBL_PRODUTO_ESTOCADO_COD_BARRA "
                                        "WHERE PRODUTO_ESTOCADO = :P%1")
                             .arg(i);
            Textos_[n] = Ramos.join(QStringLiteral(" UNION ALL "));
        }
        return Textos_[n];
    }

    TClassPreencheDadosProdutos& Leitor_;
    SourceConnection& Db_;
    QHash<QString, QString> Unidades_, Cores_, Lote_;
    QHash<QString, Tributo> Tributos_;
    std::vector<QString> Textos_, Itens_;
    SourceQuery ConsultaLote_;
};

}  // namespace

SourceQuery& TClassPreencheDadosProdutos::BuscaProdutosBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, kBuscaProdutos);
}

QString TClassPreencheDadosProdutos::BuscaUnidade(const QString& CodGrade, SourceConnection& dbOrigem)
{
    return PrimeiraLinha(dbOrigem, QStringLiteral("SELECT UNIDADE FROM TBL_GRADE WHERE GRADE = :GRADE"),
                         QStringLiteral("GRADE"), CodGrade, {"UNIDADE"})
        .first();
}

QString TClassPreencheDadosProdutos::BuscaCor(const QString& CodCor, SourceConnection& DbOrigem)
{
    return PrimeiraLinha(DbOrigem, QStringLiteral("SELECT DESCRICAO FROM TBL_COR WHERE COR = :COR"),
                         QStringLiteral("COR"), CodCor, {"DESCRICAO"})
        .first();
}

QString TClassPreencheDadosProdutos::BuscaCodBarra(const QString& CodProduto, SourceConnection& DbOrigem)
{
    return PrimeiraLinha(DbOrigem,
                         QStringLiteral("SELECT COD_BARRA FROM TBL_PRODUTO_ESTOCADO_COD_BARRA "
                                        "WHERE PRODUTO_ESTOCADO = :PRODUTO_ESTOCADO"),
                         QStringLiteral("PRODUTO_ESTOCADO"), CodProduto, {"COD_BARRA"})
        .first();
}

TListaParametros& TClassPreencheDadosProdutos::FBuscaDadosTributarios(const QString& CodCT, SourceConnection& DbOrigem,
                                                                      TListaParametros& stlListaDadosTributarios)
{
    const QStringList Valores = PrimeiraLinha(
        DbOrigem,
        QStringLiteral("SELECT ALIQUOTA_ICMS, BASE_REDUCAO, ALIQUOTA_ICMS_PDV, SITUACAO_TRIBUTARIA FROM TBL_CT "
                       "WHERE CT = :CT"),
        QStringLiteral("CT"), CodCT, {"ALIQUOTA_ICMS", "BASE_REDUCAO", "ALIQUOTA_ICMS_PDV", "SITUACAO_TRIBUTARIA"});
    stlListaDadosTributarios.SetValor(QStringLiteral("ALIQICMSREG00"), Valores[0]);
    stlListaDadosTributarios.SetValor(QStringLiteral("BASEICMSREG00"), Valores[1]);
    stlListaDadosTributarios.SetValor(QStringLiteral("ALIQICMSECF"), Valores[2]);
    stlListaDadosTributarios.SetValor(QStringLiteral("CODTRIBUT00"), TConversao::Apara(Valores[3]));
    return stlListaDadosTributarios;
}

void TClassPreencheDadosProdutos::PreencheDadosProdutos(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                        Gauge& Barra, Label& lblInfo, const QString& ConverteEstoque)
{
    TConverteProduto ConverteProdutos(&DbDestino);
    TConverteCompProd ConverteCompProdutos(&DbDestino);
    TConverteProdutoDetalhe ConverteProdutoDetalhe(&DbDestino);
    TConversao FConversao(&DbDestino);
    SourceQuery qryBusca(&DbOrigem);

    // The look-ups run while the products are still being read: on SQL
    // Server a connection holds one pending result, so they have a
    // connection of their own. It is opened before anything is emptied, so
    // a login that fails leaves the tables as they were.
    SourceConnection DbConsultas;
    DbConsultas.OpenAlongside(DbOrigem);

    // The three tables go empty in one commit, with the earlier opening
    // stock being replaced: a run stopped between two clearings would leave
    // details and compositions of products that are gone.
    {
        FbQuery Limpa(&DbDestino);
        for (const QString& Comando : {TConverteProduto::ComandoLimpeza(), TConverteCompProd::ComandoLimpeza(),
                                       TConverteProdutoDetalhe::ComandoLimpeza()}) {
            Limpa.SetSQL(Comando);
            Limpa.ExecSQL();
        }
        if (FEstoqueASubstituir && ConverteEstoque == u"S")
            PApagaEstoqueInicialAnterior(DbDestino, *FEstoqueASubstituir);
        Limpa.SetSQL(QStringLiteral("Commit;"));
        Limpa.ExecSQL();
    }

    ConsultasDoLeitor Consultas(*this, DbConsultas);
    BuscaProdutosBDOrigem(qryBusca);
    const auto Texto = [&](const char* Coluna) { return qryBusca.FieldText(Coluna); };
    const auto Numero = [&](const char* Coluna) {
        return EmBranco(Texto(Coluna)) ? 0.0 : qryBusca.FieldNumber(Coluna);
    };
    PercorreOrigem(DbDestino, qryBusca, Barra, lblInfo, QStringLiteral("Produtos"),
                   {QStringLiteral("TBL_PRODUTO_ESTOCADO"), QStringLiteral("PRODUTO_ESTOCADO")}, [&] {
        // The record is the cleared record here: written and cleared, or
        // cleared unwritten at the end of the row before.
        ConverteProdutos.SetCodProd(Texto("PRODUTO_ESTOCADO"));
        ConverteProdutos.SetRefFabricante(Texto("REFERENCIA_FABRICANTE"));
        ConverteProdutos.SetDescricao(Texto("DESCRICAO"));
        ConverteProdutos.SetDescricao2(Texto("DESCRICAO_SIMPLES"));
        if (!EmBranco(Texto("SECAO")))
            ConverteProdutos.SetCodGrupo(Texto("SECAO"));
        if (!EmBranco(Texto("GRUPO")))
            ConverteProdutos.SetCodSubGrupo(Texto("GRUPO"));
        ConverteProdutos.SetDescricao3(Consultas.Cor(Texto("COR")));
        // The bar code of the product's code as read, not of the cleaned code.
        ConverteProdutos.SetReferencia(Consultas.CodBarra(qryBusca));
        if (!EmBranco(Texto("CLASSIFICACAO_FISCAL")))
            ConverteProdutos.SetCodClasFis(Texto("CLASSIFICACAO_FISCAL"));
        ConverteProdutos.SetPreco(Numero("PRECO_VENDA"));
        ConverteProdutos.SetEstMaximo(Numero("ESTOQUE_MAXIMO"));
        ConverteProdutos.SetEstMinimo(Numero("ESTOQUE_MINIMO"));
        ConverteProdutos.SetComissao(Numero("COMISSAO"));
        ConverteProdutos.SetPercPerda(Numero("PERDAS"));
        ConverteProdutos.SetUnidEntrada(FConversao.FUnidade(Consultas.Unidade(Texto("GRADE"))));
        ConverteProdutos.SetUnidSaida(ConverteProdutos.UnidEntrada());
        ConverteProdutos.SetAtivado(QStringLiteral("S"));
        ConverteProdutos.SetCodTipoProduto(QStringLiteral("00"));
        ConverteProdutos.SetTipoProd(QStringLiteral("R"));

        const QString CT = Texto("CT");
        const ConsultasDoLeitor::Tributo& Tributo =
            Consultas.Tributos(CT, [&](TListaParametros& Lista) { FBuscaDadosTributarios(CT, DbConsultas, Lista); });
        ConverteProdutos.SetAliqIcmsReg00(Tributo.AliqIcms);
        ConverteProdutos.SetBaseicmsReg00(Tributo.BaseIcms);
        ConverteProdutos.SetAliqIcmsPdv(Tributo.AliqPdv);

        const QString& Situacao = Tributo.Situacao;
        if (Situacao != kSituacaoCsosn) {
            ConverteProdutos.SetCodTribut00(Situacao);
            ConverteProdutoDetalhe.SetCODPROD(QString());
        } else {
            ConverteProdutoDetalhe.SetCODPROD(ConverteProdutos.CodProd());
            ConverteProdutoDetalhe.SetCODCSOSN(QStringLiteral("0500"));
            ConverteProdutos.SetCodTribut00(QStringLiteral("060"));
        }

        const double Custo = Numero("CUSTO_UNITARIO");
        const double CustoUnitario = Custo >= 0 ? Custo : 0;

        // Posted before the in-use test: a product that is not written keeps its stock movement.
        if (ConverteEstoque == u"S")
            FConversao.PGravaEstoqueProduto(&DbDestino, ConverteProdutos.CodProd(), Numero("SALDO"), CustoUnitario,
                                            CustoUnitario);

        if (Texto("FORA_DE_USO") == u"0") {
            ConverteProdutos.ExecutaSql();
            if (!ConverteProdutoDetalhe.CodProd().isEmpty())
                ConverteProdutoDetalhe.ExecutaSql();
        } else {
            ConverteProdutos.LimpaVariavel();
        }
    }, EscritaAtras::Sim);
}
