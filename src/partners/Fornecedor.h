#pragma once
// TConverteFornece: one Quavino supplier (table FORNECE) while it is
// converted, and its writer. Setters take every apostrophe out first (Ativo
// excepted) and then clean; GravaFornecedor inserts the record as one
// statement built from text and clears it.
#include <QString>

#include "core/classConversao.h"

class TConverteFornece : public TConversao {
public:
    explicit TConverteFornece(platform::FbDatabase* cBanco);

    // Inserts the current supplier, then clears the record; raises on refusal.
    void GravaFornecedor();
    // Empties FORNECE and commits the run's transaction; raises on failure.
    void LimpaTabela();
    // The insert of the current record: 28 columns, every value a text literal.
    platform::BoundStatement MontaSql() const;

    QString CodFornec() const { return FCodFornec; }
    QString CodCliente() const { return FCodCliente; }
    QString Nome() const { return FNome; }
    QString NomeFantasia() const { return FNomeFantasia; }
    QString Contato() const { return FContato; }
    QString Endereco() const { return FEndereco; }
    QString Bairro() const { return FBairro; }
    QString Cep() const { return FCep; }
    QString CodCidade() const { return FCodCidade; }
    QString NomeCidade() const { return FNomeCidade; }
    QString Numero() const { return FNumero; }
    QString Complemento() const { return FComplemento; }
    QString Estado() const { return FEstado; }
    QString InscMunicipal() const { return FInscMunicipal; }
    QString Pessoa_FJ() const { return FPessoa_FJ; }
    QString CgcCpf() const { return FCgcCpf; }
    QString InscEst() const { return FInscEst; }
    QString Fone() const { return FFone; }
    QString Fax() const { return FFax; }
    QString Celular() const { return FCelular; }
    QString Email() const { return FEmail; }
    QString HomePage() const { return FHomePage; }
    QString CampoLivre1() const { return FCampoLivre1; }
    QString CampoLivre2() const { return FCampoLivre2; }
    QString ContaCx() const { return FContaCx; }
    QString CTCTbred() const { return FCTCTbred; }
    QString Observacao() const { return FObservacao; }
    QString Ativo() const { return FAtivo; }
    QString TipoFornece() const { return FTipoFornece; }

    // First 6, zero-filled to 6 (empty gives six zeros).
    void SetCodFornec(const QString& Value);
    void SetCodcliente(const QString& Value);
    void SetNome(const QString& Value);
    void SetNomeFantasia(const QString& Value);
    void SetContato(const QString& Value);
    void SetEndereco(const QString& Value);
    void SetBairro(const QString& Value);
    void SetCep(const QString& Value);
    // Empty stays empty; otherwise the first 5, zero-filled to 5.
    void SetCodCidade(const QString& Value);
    void SetNomeCidade(const QString& Value);
    void SetNumero(const QString& Value);
    void SetComplemento(const QString& Value);
    void SetEstado(const QString& Value);
    void SetInscMunicipal(const QString& Value);
    void SetPessoa_FJ(const QString& Value);
    void SetCgcCpf(const QString& Value);
    void SetInscEst(const QString& Value);
    void SetFone(const QString& Value);
    void SetFax(const QString& Value);
    void SetCelular(const QString& Value);
    void SetEmail(const QString& Value);
    void SetHomePage(const QString& Value);
    void SetCampoLivre1(const QString& Value);
    void SetCampoLivre2(const QString& Value);
    void SetContaCx(const QString& Value);
    void SetCTCTbred(const QString& Value);
    void Setobservacao(const QString& Value);
    // First character, upper-cased; the one setter that keeps apostrophes.
    void SetAtivo(const QString& Value);
    void SetTipoFornece(const QString& Value);

private:
    void LimpaVariavel();

    QString FCodFornec, FCodCliente, FNome, FNomeFantasia, FContato, FEndereco, FBairro, FCep;
    QString FCodCidade, FNomeCidade, FNumero, FComplemento, FEstado, FInscMunicipal, FPessoa_FJ;
    QString FCgcCpf, FInscEst, FFone, FFax, FCelular, FEmail, FHomePage, FCampoLivre1, FCampoLivre2;
    QString FContaCx, FCTCTbred, FObservacao, FAtivo, FTipoFornece;
};
