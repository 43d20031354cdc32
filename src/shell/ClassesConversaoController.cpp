/*
 * Drives a conversion run from the operator's choices: FEfetuaConversao walks the Tabelas array in
 * order and calls the stored member function of each entry whose parameter is "S". Each such
 * function leads to a short-lived reader, which receives the source connection, the destination
 * database and the progress controls. The readers work under one transaction object that is
 * committed after each table, so a failure rolls back only what came after the last commit.
 * Standard exceptions from a reader end the loop and become an error dialog and a false result.
 */
#include "shell/ClassesConversaoController.h"

#include "catalogue/CidadesController.h"
#include "catalogue/ClassificacaoFiscalController.h"
#include "catalogue/FabricantesController.h"
#include "catalogue/FamiliasController.h"
#include "catalogue/GruposProdutosController.h"
#include "core/classConversao.h"
#include "partners/ClientesController.h"
#include "partners/FornecedoresController.h"
#include "products/ProdutosController.h"
#include "platform/FbError.h"

using namespace platform;

namespace {

// Both texts are shown to the operator as they stand; kErro ends in a space because the reason is
// appended straight to it.
const QString kSucesso = QStringLiteral("Conversão concluída com sucesso!");
const QString kErro = QStringLiteral("Ocorreu um erro durante a conversão! Motivo: ");

}  // namespace

// The fixed order of a run: cities before the customers and suppliers that
// look them up; the catalogue tables before the products.
const TClassesConversaoController::Tabela TClassesConversaoController::Tabelas[] = {
    {&Parametro::Cidades, "Cidades", &TClassesConversaoController::PConverteCidades},
    {&Parametro::Clientes, "Clientes", &TClassesConversaoController::PConverteClientes},
    {&Parametro::Fornecedores, "Fornecedores", &TClassesConversaoController::PConverteFornecedores},
    {&Parametro::ClassificacaoFiscal, "Classificação Fiscal", &TClassesConversaoController::PConverteClassificacaoFiscal},
    {&Parametro::Fabricantes, "Fabricantes", &TClassesConversaoController::PConverteFabricantes},
    {&Parametro::Familias, "Famílias", &TClassesConversaoController::PConverteFamilias},
    {&Parametro::Grupos, "Grupos", &TClassesConversaoController::PConverteGruposProdutos},
    {&Parametro::Produtos, "Produtos", &TClassesConversaoController::PConverteProdutosDaLista},
};

// Tables already committed stay converted when a later one fails: if Clientes raises after Cidades
// was committed, the cities remain, the loop stops and no table further down Tabelas is tried. A
// parameter counts as selected only when it is exactly "S"; empty text or "s" skips the table.
bool TClassesConversaoController::FEfetuaConversao(const TListaParametros& MParams, SourceConnection& BDOrigem,
                                                   FbDatabase& BDDestino, FbTransaction& Transacao, Gauge& Barra,
                                                   Label& lblInfo)
{
    // Stays false until the last commit has succeeded, so every path through the handler below
    // returns false.
    bool Result = false;
    TConversao Conversao(&BDDestino);
    // Must be set before the loop: the entries of Tabelas take no stock argument, so
    // PConverteProdutosDaLista reads the choice from this member.
    FConverteEstoque = MParams.Valor(Parametro::ConverteEstoque);
    Barra.SetProgress(0);
    // Outside the try block, so a failure to start reaches the caller as an exception, with no
    // rollback attempted and no dialog shown here.
    Conversao.PIniciaTransacao(Transacao);
    try {
        // A table done is committed before the next one starts: each reader
        // commits what came before it when it clears its own table, but a
        // clearing that fails would otherwise take the rows of the table
        // converted just before it down with the run's rollback.
        for (const Tabela& tabela : Tabelas)
            if (MParams.Valor(*tabela.Chave) == u"S") {
                (this->*tabela.Converte)(BDOrigem, BDDestino, Barra, lblInfo);
                Conversao.PConfirmaTransacao(Transacao);
            }

        // Reached after the loop whatever was selected: with two tables chosen the commit is
        // called three times, with none it is called just here. The success message comes after
        // it, so a commit that raises goes to the error dialog instead.
        Conversao.PConfirmaTransacao(Transacao);
        MessageDlg(MessageKind::Information, kSucesso);
        Result = true;
        Barra.SetProgress(0);
    } catch (const std::exception& e) {
        QString motivo = ErrorText(e);
        // The rollback has its own try block because an exception leaving this handler would skip
        // the dialog, and the operator would never see the first reason. A failed rollback is
        // added on a new line after that reason.
        try {
            Conversao.PCancelaTransacao(Transacao);
        } catch (const std::exception& falha) {
            motivo += kQuebraLinha + QStringLiteral("A transação não pôde ser desfeita: ") + ErrorText(falha);
        }
        // Shown after the rollback attempt, so the transaction is not left waiting for the
        // operator to close the dialog.
        MessageDlg(MessageKind::Error, kErro + motivo);
        Barra.SetProgress(0);
        Barra.SetMaxValue(0);
    }
    return Result;
}

void TClassesConversaoController::PConverteCidades(SourceConnection& BDOrigem, FbDatabase& BDQuavino, Gauge& Barra,
                                                   Label& lblInfo)
{
    // The reader lives for this one call, so nothing it holds carries over to another table or a
    // later run; the wrappers below follow the same pattern. Its exceptions are not caught here
    // and end the run in FEfetuaConversao.
    TClassPreencheDadosCidades Leitor;
    Leitor.PreencheDadosCidades(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteClientes(SourceConnection& BDOrigem, FbDatabase& BDQuavino, Gauge& Barra,
                                                    Label& lblInfo)
{
    TClassPreencheDadosClientes Leitor;
    Leitor.PreencheDadosClientes(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteFornecedores(SourceConnection& BDOrigem, FbDatabase& BDQuavino,
                                                        Gauge& Barra, Label& lblInfo)
{
    TClassPreencheDadosFornecedores Leitor;
    Leitor.PreencheDadosFornecedores(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteClassificacaoFiscal(SourceConnection& BDOrigem, FbDatabase& BDQuavino,
                                                               Gauge& Barra, Label& lblInfo)
{
    TClassificacaoFiscalController Leitor;
    Leitor.PreencheConverteClassificacaoFiscal(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteFabricantes(SourceConnection& BDOrigem, FbDatabase& BDQuavino,
                                                       Gauge& Barra, Label& lblInfo)
{
    TClassPreencheDadosFabricantes Leitor;
    Leitor.PreencheDadosFabricantes(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteFamilias(SourceConnection& BDOrigem, FbDatabase& BDQuavino, Gauge& Barra,
                                                    Label& lblInfo)
{
    TClassPreencheDadosFamilias Leitor;
    Leitor.PreencheDadosFamilias(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteGruposProdutos(SourceConnection& BDOrigem, FbDatabase& BDQuavino,
                                                          Gauge& Barra, Label& lblInfo)
{
    TClassPreencheDadosGruposProdutos Leitor;
    Leitor.PreencheDadosGruposProdutos(BDOrigem, BDQuavino, Barra, lblInfo);
}

// Takes the stock choice as an argument, so its signature does not fit Tabelas; the run reaches it
// through PConverteProdutosDaLista. The reader compares ConverteEstoque with "S" exactly, and any
// other text converts the products without posting opening stock.
void TClassesConversaoController::PConverteProdutos(SourceConnection& BDOrigem, FbDatabase& BDQuavino, Gauge& Barra,
                                                    Label& lblInfo, const QString& ConverteEstoque)
{
    TClassPreencheDadosProdutos Leitor;
    Leitor.PreencheDadosProdutos(BDOrigem, BDQuavino, Barra, lblInfo, ConverteEstoque);
}

void TClassesConversaoController::PConverteProdutosDaLista(SourceConnection& BDOrigem, FbDatabase& BDQuavino,
                                                           Gauge& Barra, Label& lblInfo)
{
    PConverteProdutos(BDOrigem, BDQuavino, Barra, lblInfo, FConverteEstoque);
}
