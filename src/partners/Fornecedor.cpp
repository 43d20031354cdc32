#include "partners/Fornecedor.h"

#include <QStringList>

#include "core/RegrasTexto.h"

using namespace regras;

namespace {

// Each setter's steps, once its apostrophes are gone. The order matters: a
// cut before a cleaning step counts the characters that step removes.
const Passos kCodFornec{Corta(6), Zeros(6)};
const Passos kCodCliente{Corta(8), Zeros(8)};
const Passos kNome{Apara, Corta(50), Maiusculo, RetiraAcento};
const Passos kNomeFantasia{Apara, Corta(40), Maiusculo, RetiraAcento};
const Passos kContato{Apara, Corta(30)};
const Passos kEndereco{Corta(50)};
const Passos kBairro{Apara, Corta(30)};
const Passos kCep{TiraMascara, RemoveCaracter, Corta(8)};
const Passos kNomeCidade{Apara, Corta(30)};
const Passos kNumero{Corta(10)};
const Passos kComplemento{Corta(60), Apara};
const Passos kEstado{Corta(2)};
const Passos kInscMunicipal{TiraMascara, Corta(15)};
const Passos kPessoa_FJ{Corta(1)};
const Passos kCgcCpf{TiraMascara, Corta(14), RemoveCaracter};
const Passos kInscEst{TiraMascara, Corta(15), RemoveCaracter};
const Passos kTelefone{Corta(16), SoNumero};
const Passos kEmail{Apara};
const Passos kHomePage{Corta(30)};
const Passos kCampoLivre{Apara, Corta(20)};
const Passos kObservacao{Corta(100)};
const Passos kConta{Apara, Corta(7)};

QString Limpa(const QString& Value, const Passos& passos) { return Aplica(passos, SemApostrofos(Value)); }

struct Coluna {
    const char* Nome;
    QString (TConverteFornece::*Valor)() const;
};

// The insert's columns in order; NomeCidade is not one of them.
const Coluna kColunas[] = {
    {"CodFornec", &TConverteFornece::CodFornec},
    {"Nome", &TConverteFornece::Nome},
    {"NomeFantasia", &TConverteFornece::NomeFantasia},
    {"Contato", &TConverteFornece::Contato},
    {"Endereco", &TConverteFornece::Endereco},
    {"Bairro", &TConverteFornece::Bairro},
    {"Cep", &TConverteFornece::Cep},
    {"CodCidade", &TConverteFornece::CodCidade},
    {"Numero", &TConverteFornece::Numero},
    {"Complemento", &TConverteFornece::Complemento},
    {"Estado", &TConverteFornece::Estado},
    {"InscMunicipal", &TConverteFornece::InscMunicipal},
    {"Pessoa_FJ", &TConverteFornece::Pessoa_FJ},
    {"CgcCpf", &TConverteFornece::CgcCpf},
    {"InscEst", &TConverteFornece::InscEst},
    {"observacao", &TConverteFornece::Observacao},
    {"Fone", &TConverteFornece::Fone},
    {"Fax", &TConverteFornece::Fax},
    {"Celular", &TConverteFornece::Celular},
    {"Email", &TConverteFornece::Email},
    {"HomePage", &TConverteFornece::HomePage},
    {"CampoLivre1", &TConverteFornece::CampoLivre1},
    {"CampoLivre2", &TConverteFornece::CampoLivre2},
    {"codcliente", &TConverteFornece::CodCliente},
    {"ativo", &TConverteFornece::Ativo},
    {"TipoFornece", &TConverteFornece::TipoFornece},
    {"contacx", &TConverteFornece::ContaCx},
    {"ctctbred", &TConverteFornece::CTCTbred},
};

}  // namespace

TConverteFornece::TConverteFornece(platform::FbDatabase* cBanco) : TConversao(cBanco) { LimpaVariavel(); }

void TConverteFornece::LimpaVariavel()
{
    // CodCliente, Ativo, ContaCx and CTCTbred are left as they are.
    SetCodFornec(QString());
    SetNome(QString());
    SetNomeFantasia(QString());
    SetContato(QString());
    SetEndereco(QString());
    SetBairro(QString());
    SetCep(QString());
    SetCodCidade(QString());
    SetNomeCidade(QString());
    SetNumero(QString());
    SetComplemento(QString());
    SetEstado(QString());
    SetInscMunicipal(QString());
    SetPessoa_FJ(QString());
    SetCgcCpf(QString());
    SetInscEst(QString());
    Setobservacao(QString());
    SetFone(QString());
    SetFax(QString());
    SetCelular(QString());
    SetEmail(QString());
    SetHomePage(QString());
    SetCampoLivre1(QString());
    SetCampoLivre2(QString());
    SetTipoFornece(QString());
}

platform::BoundStatement TConverteFornece::MontaSql() const
{
    static const std::vector<QString> kNomes = platform::QualifiedNames(QStringLiteral("fornece."), kColunas);
    platform::RowValues linha(std::size(kColunas));
    const QString* Nome = kNomes.data();
    for (const Coluna& c : kColunas)
        linha.Add(*Nome++, platform::TextValue((this->*c.Valor)()));
    return linha.Insert(QStringLiteral("fornece"));
}

void TConverteFornece::GravaFornecedor()
{
    QDestino->ExecRow(MontaSql());
    LimpaVariavel();
}

void TConverteFornece::LimpaTabela()
{
    ExecutaEConfirma(QStringLiteral("Delete from FORNECE"), QStringLiteral("Commit;"));
}

void TConverteFornece::SetCodFornec(const QString& Value) { FCodFornec = Limpa(Value, kCodFornec); }
void TConverteFornece::SetCodcliente(const QString& Value) { FCodCliente = Limpa(Value, kCodCliente); }
void TConverteFornece::SetNome(const QString& Value) { FNome = Limpa(Value, kNome); }
void TConverteFornece::SetNomeFantasia(const QString& Value) { FNomeFantasia = Limpa(Value, kNomeFantasia); }
void TConverteFornece::SetContato(const QString& Value) { FContato = Limpa(Value, kContato); }
void TConverteFornece::SetEndereco(const QString& Value) { FEndereco = Limpa(Value, kEndereco); }
void TConverteFornece::SetBairro(const QString& Value) { FBairro = Limpa(Value, kBairro); }
void TConverteFornece::SetCep(const QString& Value) { FCep = Limpa(Value, kCep); }
void TConverteFornece::SetNomeCidade(const QString& Value) { FNomeCidade = Limpa(Value, kNomeCidade); }
void TConverteFornece::SetNumero(const QString& Value) { FNumero = Limpa(Value, kNumero); }
void TConverteFornece::SetComplemento(const QString& Value) { FComplemento = Limpa(Value, kComplemento); }
void TConverteFornece::SetEstado(const QString& Value) { FEstado = Limpa(Value, kEstado); }
void TConverteFornece::SetInscMunicipal(const QString& Value) { FInscMunicipal = Limpa(Value, kInscMunicipal); }
void TConverteFornece::SetPessoa_FJ(const QString& Value) { FPessoa_FJ = Limpa(Value, kPessoa_FJ); }
void TConverteFornece::SetCgcCpf(const QString& Value) { FCgcCpf = Limpa(Value, kCgcCpf); }
void TConverteFornece::SetInscEst(const QString& Value) { FInscEst = Limpa(Value, kInscEst); }
void TConverteFornece::SetFone(const QString& Value) { FFone = Limpa(Value, kTelefone); }
void TConverteFornece::SetFax(const QString& Value) { FFax = Limpa(Value, kTelefone); }
void TConverteFornece::SetCelular(const QString& Value) { FCelular = Limpa(Value, kTelefone); }
void TConverteFornece::SetEmail(const QString& Value) { FEmail = Limpa(Value, kEmail); }
void TConverteFornece::SetHomePage(const QString& Value) { FHomePage = Limpa(Value, kHomePage); }
void TConverteFornece::SetCampoLivre1(const QString& Value) { FCampoLivre1 = Limpa(Value, kCampoLivre); }
void TConverteFornece::SetCampoLivre2(const QString& Value) { FCampoLivre2 = Limpa(Value, kCampoLivre); }
void TConverteFornece::SetContaCx(const QString& Value) { FContaCx = Limpa(Value, kConta); }
void TConverteFornece::SetCTCTbred(const QString& Value) { FCTCTbred = Limpa(Value, kConta); }
void TConverteFornece::Setobservacao(const QString& Value) { FObservacao = Limpa(Value, kObservacao); }
void TConverteFornece::SetTipoFornece(const QString& Value) { FTipoFornece = SemApostrofos(Value); }
void TConverteFornece::SetAtivo(const QString& Value) { FAtivo = Maiusculo(Primeiros(Value, 1)); }

void TConverteFornece::SetCodCidade(const QString& Value) { FCodCidade = CodigoCidade(SemApostrofos(Value)); }
