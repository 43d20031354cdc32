/*
 * Holds one supplier while it is converted and writes it to FORNECE. The setters clean each value
 * on its way in, all but the two for the city by the rules of LinhasFornecedores, so the fields
 * already hold the text to insert. GravaFornecedor has MontaSql pair those fields with the
 * description's columns, runs the statement and clears the record for the next supplier. kColunas
 * and the description must list the same columns in the same order, which MontaSql checks each
 * time.
 */
#include "partners/Fornecedor.h"

#include <QStringList>

#include <stdexcept>

#include "core/MotorLinhas.h"
#include "core/RegrasTexto.h"
#include "partners/DescricoesParceiros.h"

using namespace regras;

namespace {

// Finds the column's rule by name at each call, so the name a setter passes must be spelled as in
// the description.
QString Limpa(const char* Coluna, const QString& Value) { return motor::Limpa(motor::Coluna(LinhasFornecedores(), Coluna), Value); }

// The city's name is no column of the insert.
const Passos kNomeCidade{Apara, Corta(30)};

struct Coluna {
    const char* Nome;
    // Points to a public getter, which lets MontaSql read the fields in a loop instead of naming
    // each one.
    QString (TConverteFornece::*Valor)() const;
};

// The record's value of each column, in the description's order.
const Coluna kColunas[] = {
    {"CODFORNEC", &TConverteFornece::CodFornec},
    {"NOME", &TConverteFornece::Nome},
    {"NOMEFANTASIA", &TConverteFornece::NomeFantasia},
    {"CONTATO", &TConverteFornece::Contato},
    {"ENDERECO", &TConverteFornece::Endereco},
    {"BAIRRO", &TConverteFornece::Bairro},
    {"CEP", &TConverteFornece::Cep},
    {"CODCIDADE", &TConverteFornece::CodCidade},
    {"NUMERO", &TConverteFornece::Numero},
    {"COMPLEMENTO", &TConverteFornece::Complemento},
    {"ESTADO", &TConverteFornece::Estado},
    {"INSCMUNICIPAL", &TConverteFornece::InscMunicipal},
    {"PESSOA_FJ", &TConverteFornece::Pessoa_FJ},
    {"CGCCPF", &TConverteFornece::CgcCpf},
    {"INSCEST", &TConverteFornece::InscEst},
    {"OBSERVACAO", &TConverteFornece::Observacao},
    {"FONE", &TConverteFornece::Fone},
    {"FAX", &TConverteFornece::Fax},
    {"CELULAR", &TConverteFornece::Celular},
    {"EMAIL", &TConverteFornece::Email},
    {"HOMEPAGE", &TConverteFornece::HomePage},
    {"CAMPOLIVRE1", &TConverteFornece::CampoLivre1},
    {"CAMPOLIVRE2", &TConverteFornece::CampoLivre2},
    {"CODCLIENTE", &TConverteFornece::CodCliente},
    {"ATIVO", &TConverteFornece::Ativo},
    {"TIPOFORNECE", &TConverteFornece::TipoFornece},
    {"CONTACX", &TConverteFornece::ContaCx},
    {"CTCTBRED", &TConverteFornece::CTCTbred},
};

}  // namespace

// Clearing goes through the setters, so a new record does not start blank throughout: CodFornec
// already holds 000000.
TConverteFornece::TConverteFornece(platform::FbDatabase* cBanco) : TConversao(cBanco) { LimpaVariavel(); }

// A value given to one of the four fields left out here stays for the next supplier until its
// setter is called again. Before any call they are empty, so CodCliente has no zeros yet, unlike
// CodFornec.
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
    const TDescricaoLinhas& d = LinhasFornecedores();
    std::vector<platform::ParamValue> Valores;
    Valores.reserve(d.Colunas.size());
    for (std::size_t i = 0; i < d.Colunas.size(); ++i) {
        // The bound is tested first, so kColunas is never read past its end. A column added,
        // renamed or moved in the description alone stops here, before its value could land under
        // another column's name; the comparison is case-sensitive.
        if (i >= std::size(kColunas) || qstrcmp(kColunas[i].Nome, d.Colunas[i].Quavino) != 0)
            throw std::logic_error(std::string("the supplier record holds no column ") + d.Colunas[i].Quavino);
        const Coluna& c = kColunas[i];
        // The inner parentheses are needed, since a call binds tighter than ->*.
        Valores.push_back(platform::TextValue((this->*c.Valor)()));
    }
    return motor::Insere(d, std::move(Valores));
}

void TConverteFornece::GravaFornecedor()
{
    // If the insert raises, the clearing below is skipped and the record still holds the refused
    // supplier.
    QDestino->ExecRow(MontaSql());
    LimpaVariavel();
}

// The statements come from the description, and cnBanco must not be null here.
void TConverteFornece::LimpaTabela() { motor::Esvazia(LinhasFornecedores(), *cnBanco); }

void TConverteFornece::SetCodFornec(const QString& Value) { FCodFornec = Limpa("CODFORNEC", Value); }
void TConverteFornece::SetCodcliente(const QString& Value) { FCodCliente = Limpa("CODCLIENTE", Value); }
void TConverteFornece::SetNome(const QString& Value) { FNome = Limpa("NOME", Value); }
// Only cleans what it is given: the fallback to RAZAO_SOCIAL belongs to the column's source in the
// description, so a blank name passed here stays blank.
void TConverteFornece::SetNomeFantasia(const QString& Value) { FNomeFantasia = Limpa("NOMEFANTASIA", Value); }
void TConverteFornece::SetContato(const QString& Value) { FContato = Limpa("CONTATO", Value); }
void TConverteFornece::SetEndereco(const QString& Value) { FEndereco = Limpa("ENDERECO", Value); }
void TConverteFornece::SetBairro(const QString& Value) { FBairro = Limpa("BAIRRO", Value); }
void TConverteFornece::SetCep(const QString& Value) { FCep = Limpa("CEP", Value); }
// Apostrophes go first because kNomeCidade has no step for them. That also lets the trim reach
// blanks they were hiding: ' Santos' becomes Santos.
void TConverteFornece::SetNomeCidade(const QString& Value) { FNomeCidade = Aplica(kNomeCidade, SemApostrofos(Value)); }
void TConverteFornece::SetNumero(const QString& Value) { FNumero = Limpa("NUMERO", Value); }
void TConverteFornece::SetComplemento(const QString& Value) { FComplemento = Limpa("COMPLEMENTO", Value); }
void TConverteFornece::SetEstado(const QString& Value) { FEstado = Limpa("ESTADO", Value); }
void TConverteFornece::SetInscMunicipal(const QString& Value) { FInscMunicipal = Limpa("INSCMUNICIPAL", Value); }
void TConverteFornece::SetPessoa_FJ(const QString& Value) { FPessoa_FJ = Limpa("PESSOA_FJ", Value); }
void TConverteFornece::SetCgcCpf(const QString& Value) { FCgcCpf = Limpa("CGCCPF", Value); }
void TConverteFornece::SetInscEst(const QString& Value) { FInscEst = Limpa("INSCEST", Value); }
void TConverteFornece::SetFone(const QString& Value) { FFone = Limpa("FONE", Value); }
void TConverteFornece::SetFax(const QString& Value) { FFax = Limpa("FAX", Value); }
void TConverteFornece::SetCelular(const QString& Value) { FCelular = Limpa("CELULAR", Value); }
void TConverteFornece::SetEmail(const QString& Value) { FEmail = Limpa("EMAIL", Value); }
void TConverteFornece::SetHomePage(const QString& Value) { FHomePage = Limpa("HOMEPAGE", Value); }
void TConverteFornece::SetCampoLivre1(const QString& Value) { FCampoLivre1 = Limpa("CAMPOLIVRE1", Value); }
void TConverteFornece::SetCampoLivre2(const QString& Value) { FCampoLivre2 = Limpa("CAMPOLIVRE2", Value); }
void TConverteFornece::SetContaCx(const QString& Value) { FContaCx = Limpa("CONTACX", Value); }
void TConverteFornece::SetCTCTbred(const QString& Value) { FCTCTbred = Limpa("CTCTBRED", Value); }
void TConverteFornece::Setobservacao(const QString& Value) { FObservacao = Limpa("OBSERVACAO", Value); }
void TConverteFornece::SetTipoFornece(const QString& Value) { FTipoFornece = Limpa("TIPOFORNECE", Value); }
void TConverteFornece::SetAtivo(const QString& Value) { FAtivo = Limpa("ATIVO", Value); }

// CODCIDADE has no steps in the description, so CodigoCidade shapes the code: 42 becomes 00042.
void TConverteFornece::SetCodCidade(const QString& Value) { FCodCidade = CodigoCidade(SemApostrofos(Value)); }
