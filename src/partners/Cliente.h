#pragma once
// TConverteCliente: one Quavino customer (table CLIENTE) while it is
// converted, and its writer. Each setter cleans its value on the way in;
// ExecutaSql writes the record as one statement built from text and clears
// it for the next customer.
#include <QString>

#include "core/classConversao.h"
#include "platform/NumberText.h"
#include "platform/RowStatement.h"

class TConverteCliente : public TConversao {
public:
    explicit TConverteCliente(platform::FbDatabase* cBanco);
    ~TConverteCliente() override;

    // --- Writer ------------------------------------------------------------
    static constexpr int kInsere = 1;
    static constexpr int kAtualiza = 2;
    // Writes the record with the insert (kInsere) or the update keyed by the
    // customer code (kAtualiza), then clears it. A refused statement is
    // raised and the record keeps the customer that failed; while the rows
    // are written behind, the statement is handed over and its refusal is
    // raised later, naming its own row (see platform::WriteBehind).
    bool ExecutaSql(int Acao);
    // The update of the current record; every date column named (NULL when
    // empty), the customer code only in the condition.
    platform::BoundStatement AtualizaCliente() const;
    // Empties CLIENTE and commits the run's transaction; raises on failure.
    void LimpaTabela();
    // Resets the record (see the setters for what stays).
    void LimpaVariavel();

    // --- Named operations no run calls (kept, with their tests) ---------------
    // Writes the customer count of company "00" into NCLIENTE.
    void GravaNCliente(int Quant);

    // --- Record --------------------------------------------------------------
    QString CodCliente() const { return FCodCliente; }
    QString Nome() const { return FNome; }
    QString Contato() const { return FContato; }
    QString NomeFantasia() const { return FNomeFantasia; }
    QString Endereco() const { return FEndereco; }
    QString EnderecoEntr() const { return FEnderecoEntr; }
    QString EnderecoCob() const { return FEnderecoCob; }
    QString Bairro() const { return FBairro; }
    QString BairroEntr() const { return FBairroEntr; }
    QString BairroCob() const { return FBairroCob; }
    QString CodCidade() const { return FCodCidade; }
    QString CodCidadeEntr() const { return FCodCidadeEntr; }
    QString CodCidadeCob() const { return FCodCidadeCob; }
    QString CodFornec() const { return FCodFornec; }
    QString NomeCidade() const { return FNomeCidade; }
    QString NomeCidadeEntr() const { return FNomeCidadeEntr; }
    QString NomeCidadeCob() const { return FNomeCidadeCob; }
    QString Estado() const { return FEstado; }
    QString EstadoEntr() const { return FEstadoEntr; }
    QString EstadoCob() const { return FEstadoCob; }
    QString Cep() const { return FCep; }
    QString CepEntr() const { return FCepEntr; }
    QString CepCob() const { return FCepCob; }
    QString CgcCpf() const { return FCgcCpf; }
    QString InscEst() const { return FInscEst; }
    QString CodSegmento() const { return FCodSegmento; }
    QString CodVendend1() const { return FCodVendend1; }
    QString CodPrazo() const { return FCodPrazo; }
    QString InscMunicipal() const { return FInscMunicipal; }
    QString Pessoa_FJ() const { return FPessoa_FJ; }
    QString Fone() const { return FFone; }
    QString Fax() const { return FFax; }
    QString PrefixCelular() const { return FPrefixCelular; }
    QString Celular() const { return FCelular; }
    QString Email() const { return FEmail; }
    QString HomePage() const { return FHomePage; }
    QString Ativo() const { return FAtivo; }
    QString CliBloqueado() const { return FCliBloqueado; }
    QString RetemISS() const { return FRetemISS; }
    QString MalaDiretaEletr() const { return FMalaDiretaEletr; }
    QString ProtestarCliente() const { return FProtestarCliente; }
    QString DT_Nascimento() const { return FDT_Nascimento; }
    QString DT_Cadastro() const { return FDT_Cadastro; }
    QString Dt_Ult_Venda() const { return FDT_Ult_Venda; }
    QString Dt_Ult_Alteracao() const { return FDT_Ult_Alteracao; }
    QString DT_ValCad() const { return FDT_Valcad; }
    QString CampoLivre1() const { return FCampoLivre[0]; }
    QString CampoLivre2() const { return FCampoLivre[1]; }
    QString CampoLivre3() const { return FCampoLivre[2]; }
    QString CampoLivre4() const { return FCampoLivre[3]; }
    QString CampoLivre5() const { return FCampoLivre[4]; }
    QString CampoLivre6() const { return FCampoLivre[5]; }
    QString CampoLivre7() const { return FCampoLivre[6]; }
    QString CampoLivre8() const { return FCampoLivre[7]; }
    QString CampoLivre9() const { return FCampoLivre[8]; }
    QString CampoLivre10() const { return FCampoLivre[9]; }
    QString Observacao() const { return FObservacao; }
    double LimiteCredito() const { return FLimiteCredito; }
    QString NomeMae() const { return FNomeMae; }
    QString NomePai() const { return FNomePai; }
    QString CodClasCli() const { return FCodClasCli; }
    QString NomeSocio() const { return FNomeSocio; }
    QString CodPais() const { return FCodPais; }
    QString CodMunicipio() const { return FCodMunicipio; }

    // Text setters take out double quotes one by one and cut, trim, upper-
    // case, strip masks and pad as the Quavino columns want; none raises.
    void SetCodCliente(const QString& Value);
    void SetNome(const QString& Value);
    void SetContato(const QString& Value);
    void SetNomeFantasia(const QString& Value);
    void SetEndereco(const QString& Value);
    void SetEnderecoEntr(const QString& Value);
    void SetEnderecoCob(const QString& Value);
    void SetBairro(const QString& Value);
    void SetBairroEntr(const QString& Value);
    void SetBairroCob(const QString& Value);
    // Empty stays empty; otherwise the first 5 characters, zero-filled to 5.
    void SetCodCidade(const QString& Value);
    void SetCodCidadeEntr(const QString& Value);
    void SetCodCidadeCob(const QString& Value);
    void SetCodFornec(const QString& Value);
    void SetNomeCidade(const QString& Value);
    void SetNomeCidadeEntr(const QString& Value);
    void SetNomeCidadeCob(const QString& Value);
    void SetEstado(const QString& Value);
    void SetEstadoEntr(const QString& Value);
    void SetEstadoCob(const QString& Value);
    void SetCep(const QString& Value);
    void SetCepEntr(const QString& Value);
    void SetCepCob(const QString& Value);
    void SetCgcCpf(const QString& Value);
    void SetInscEst(const QString& Value);
    void SetCodSegmento(const QString& Value);
    // CodVendend1, CodPrazo, CodPais and CodClasCli keep what they held when
    // given blank text.
    void SetCodVendend1(const QString& Value);
    void SetCodPrazo(const QString& Value);
    void SetInscMunicipal(const QString& Value);
    void SetPessoa_FJ(const QString& Value);
    void SetFone(const QString& Value);
    void SetFax(const QString& Value);
    void SetPrefixCelular(const QString& Value);
    void SetCelular(const QString& Value);
    void SetEmail(const QString& Value);
    void SetHomePage(const QString& Value);
    void SetAtivo(const QString& Value);
    void SetCliBloqueado(const QString& Value);
    void SetRetemISS(const QString& Value);
    void SetMalaDiretaEletr(const QString& Value);
    void SetProtestarCliente(const QString& Value);
    // Dates become day.month.year; an empty date is today's, except the
    // date of birth, which stays empty.
    void SetDT_Nascimento(const QString& Value);
    void SetDT_Cadastro(const QString& Value);
    void SetDt_Ult_Venda(const QString& Value);
    void SetDt_Ult_Alteracao(const QString& Value);
    void SetDT_Valcad(const QString& Value);
    void SetCampoLivre1(const QString& Value);
    void SetCampoLivre2(const QString& Value);
    void SetCampoLivre3(const QString& Value);
    void SetCampoLivre4(const QString& Value);
    void SetCampoLivre5(const QString& Value);
    void SetCampoLivre6(const QString& Value);
    void SetCampoLivre7(const QString& Value);
    void SetCampoLivre8(const QString& Value);
    void SetCampoLivre9(const QString& Value);
    void SetCampoLivre10(const QString& Value);
    void SetObsercacao(const QString& Value);
    void SetLimiteCredito(double Value);
    void SetNomeMae(const QString& Value);
    void SetNomePai(const QString& Value);
    void SetCodClasCli(const QString& Value);
    void SetNomeSocio(const QString& Value);
    void SetCodPais(const QString& Value);
    void SetCodMunicipio(const QString& Value);

    // The credit limit as the statements write it: a numeral with a point.
    QString LimiteCreditoNumeral() const { return platform::FormatGeneral(FLimiteCredito, u'.'); }

private:
    platform::BoundStatement MontaSqlInsere() const;

    QString FCodCliente, FCodFornec, FNome, FContato, FNomeFantasia;
    QString FEndereco, FEnderecoEntr, FEnderecoCob, FBairro, FBairroEntr, FBairroCob;
    QString FCodCidade, FNomeCidade, FCodCidadeEntr, FNomeCidadeEntr, FCodCidadeCob, FNomeCidadeCob;
    QString FEstado, FEstadoEntr, FEstadoCob, FCep, FCepEntr, FCepCob;
    QString FCgcCpf, FInscEst, FInscMunicipal, FPessoa_FJ;
    QString FFone, FFax, FPrefixCelular, FCelular, FEmail, FHomePage;
    QString FAtivo, FNomeMae, FNomePai, FCliBloqueado, FRetemISS, FMalaDiretaEletr, FProtestarCliente;
    QString FDT_Nascimento, FDT_Cadastro, FDT_Ult_Venda, FDT_Ult_Alteracao, FDT_Valcad;
    QString FObservacao;
    QString FCampoLivre[10];
    QString FCodSegmento, FCodClasCli, FCodVendend1, FCodPais, FCodMunicipio, FNomeSocio, FCodPrazo;
    double FLimiteCredito = 0;
};
