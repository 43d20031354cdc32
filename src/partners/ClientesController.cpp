#include "partners/ClientesController.h"

#include "core/PercorreOrigem.h"
#include "partners/Cliente.h"
#include "core/RegrasTexto.h"

using namespace platform;
using regras::TemCidade;

namespace {

const QString kBuscaClientes = QStringLiteral(
    "SELECT CLIENTE, RAZAO_SOCIAL, NOME_FANTASIA, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, ENDERECO_COBRANCA, "
    "BAIRRO_COBRANCA, CIDADE_COBRANCA, ESTADO_COBRANCA, CEP_COBRANCA, CGC, INSCRICAO_ESTADUAL, TELEFONE, CONTATO, "
    "TIPO_CLIENTE, CPF, PAI, MAE, NASCIMENTO, ESTADO_CIVIL, LIMITE_CREDITO, TELEFONE_2, IDENTIDADE, DATA_CADASTRO "
    "FROM TBL_CLIENTE");

}  // namespace

SourceQuery& TClassPreencheDadosClientes::BuscaClientesBDOrigem(SourceConnection&, SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, kBuscaClientes);
}

void TClassPreencheDadosClientes::PreencheDadosClientes(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                        Gauge& Barra, Label& lblInfo)
{
    Execucao(DbDestino).App().ProcessMessages();
    TConverteCliente ConverteClientes(&DbDestino);
    TConversao FConversao(&DbDestino);
    SourceQuery qryBusca(&DbOrigem);

    ConverteClientes.LimpaTabela();
    BuscaClientesBDOrigem(DbOrigem, qryBusca);
    const auto Campo = [&](const char* nome) { return qryBusca.FieldText(nome); };
    PercorreOrigem(DbDestino, qryBusca, Barra, lblInfo, QStringLiteral("Clientes"),
                   {QStringLiteral("TBL_CLIENTE"), QStringLiteral("CLIENTE")}, [&] {
        ConverteClientes.SetCodCliente(Campo("CLIENTE"));
        ConverteClientes.SetNome(Campo("RAZAO_SOCIAL"));
        ConverteClientes.SetNomeFantasia(regras::FantasiaOuRazao(Campo("NOME_FANTASIA"), Campo("RAZAO_SOCIAL")));
        ConverteClientes.SetEndereco(Campo("ENDERECO"));
        ConverteClientes.SetBairro(Campo("BAIRRO"));
        if (TemCidade(Campo("CIDADE")))
            ConverteClientes.SetCodCidade(FConversao.FCidade(Campo("CIDADE"), Campo("ESTADO")));
        ConverteClientes.SetEstado(Campo("ESTADO"));
        ConverteClientes.SetCep(TConversao::FRemoveCaracter(Campo("CEP")));
        ConverteClientes.SetEnderecoCob(Campo("ENDERECO_COBRANCA"));
        ConverteClientes.SetBairroCob(Campo("BAIRRO_COBRANCA"));
        if (TemCidade(Campo("CIDADE_COBRANCA")))
            ConverteClientes.SetCodCidadeCob(FConversao.FCidade(Campo("CIDADE_COBRANCA"), Campo("ESTADO_COBRANCA")));
        ConverteClientes.SetEstadoCob(Campo("ESTADO_COBRANCA"));
        ConverteClientes.SetCepCob(TConversao::FRemoveCaracter(Campo("CEP_COBRANCA")));
        const QString Cpf = Campo("CPF");
        ConverteClientes.SetCgcCpf(TConversao::Apara(Cpf).isEmpty() ? Campo("CGC") : Cpf);
        ConverteClientes.SetInscEst(Campo("INSCRICAO_ESTADUAL"));
        ConverteClientes.SetPessoa_FJ(Campo("TIPO_CLIENTE"));
        ConverteClientes.SetContato(Campo("CONTATO"));
        ConverteClientes.SetFone(Campo("TELEFONE"));
        ConverteClientes.SetCampoLivre3(Campo("PAI"));
        ConverteClientes.SetCampoLivre4(Campo("MAE"));
        ConverteClientes.SetDT_Nascimento(Campo("NASCIMENTO"));
        ConverteClientes.SetCampoLivre1(Campo("ESTADO_CIVIL"));
        ConverteClientes.SetLimiteCredito(TConversao::Apara(Campo("LIMITE_CREDITO")).isEmpty()
                                              ? 0
                                              : qryBusca.FieldNumber(QStringLiteral("LIMITE_CREDITO")));
        ConverteClientes.SetCelular(Campo("TELEFONE_2"));
        ConverteClientes.SetCampoLivre2(Campo("IDENTIDADE"));
        ConverteClientes.SetDT_Cadastro(Campo("DATA_CADASTRO"));
        ConverteClientes.SetAtivo(QStringLiteral("S"));
        ConverteClientes.ExecutaSql(TConverteCliente::kInsere);
    }, EscritaAtras::Sim);
}
