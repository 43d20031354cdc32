#include "partners/FornecedoresController.h"

#include "core/PercorreOrigem.h"
#include "partners/Fornecedor.h"
#include "core/RegrasTexto.h"

using namespace platform;

namespace {

const QString kBuscaFornecedores = QStringLiteral(
    "SELECT FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, BAIRRO, ENDERECO, CIDADE, UF, CEP, FONE, CGC_CPF, FAX, "
    "TIPO_PESSOA, INSCRICAO FROM TBL_FORNECEDOR");

}  // namespace

SourceQuery& TClassPreencheDadosFornecedores::BuscaFornecedoresBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, kBuscaFornecedores);
}

void TClassPreencheDadosFornecedores::PreencheDadosFornecedores(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                                Gauge& Barra, Label& lblInfo)
{
    TConverteFornece Fornecedor(&DbDestino);
    SourceQuery qryBusca(&DbOrigem);
    TConversao Conversao(&DbDestino);

    Fornecedor.LimpaTabela();
    BuscaFornecedoresBDOrigem(qryBusca);
    const auto Campo = [&](const char* nome) { return qryBusca.FieldText(nome); };
    PercorreOrigem(DbDestino, qryBusca, Barra, lblInfo, QStringLiteral("Fornecedores"),
                   {QStringLiteral("TBL_FORNECEDOR"), QStringLiteral("FORNECEDOR")}, [&] {
        Fornecedor.SetCodFornec(Campo("FORNECEDOR"));
        Fornecedor.SetNome(Campo("RAZAO_SOCIAL"));
        Fornecedor.SetNomeFantasia(regras::FantasiaOuRazao(Campo("NOME_FANTASIA"), Campo("RAZAO_SOCIAL")));
        Fornecedor.SetEndereco(Campo("ENDERECO"));
        Fornecedor.SetBairro(Campo("BAIRRO"));
        const QString Cidade = Campo("CIDADE");
        if (regras::TemCidade(Cidade))
            Fornecedor.SetCodCidade(Conversao.FCidade(Cidade, Campo("UF")));
        Fornecedor.SetEstado(Campo("UF"));
        Fornecedor.SetCep(Campo("CEP"));
        Fornecedor.SetCgcCpf(Campo("CGC_CPF"));
        Fornecedor.SetFone(Campo("FONE"));
        Fornecedor.SetFax(Campo("FAX"));
        Fornecedor.SetInscEst(Campo("INSCRICAO"));
        Fornecedor.SetPessoa_FJ(Campo("TIPO_PESSOA"));
        Fornecedor.GravaFornecedor();
    }, EscritaAtras::Sim);
}
