/*
 * Cleans the fields of one customer at a time and turns them into an insert or an update of the
 * Cliente table. Setters store text already cleaned, by a rule local to this code or by the
 * column's description, so the statement builders bind the fields without further checks. Two
 * tables of column names and getters drive both builders, which keeps the insert and the update in
 * step. ExecutaSql builds the statement, runs it and then resets the record; some fields survive
 * that reset and pass on to the next customer unless they are set again.
 */
#include "partners/Cliente.h"

#include <QStringList>
#include <algorithm>

#include "core/MotorLinhas.h"
#include "core/RegrasTexto.h"
#include "partners/DescricoesParceiros.h"

using namespace regras;

namespace {

// What each text setter does: the steps after every double quote it takes
// out, then the steps on what is left. Every field starts each row empty,
// and an empty value always cleans to the same text: each rule's is made once.
struct Regra {
    // Vazio is computed from the member Final, not from the parameter, which has already been
    // moved from by then. This relies on Final being declared before Vazio, since members are
    // initialised in declaration order.
    Regra(Passos aCadaRemocao, Passos final)
        : ACadaRemocao(std::move(aCadaRemocao)), Final(std::move(final)), Vazio(Aplica(Final, QString()))
    {
    }
    // Steps here run between removals, so they can change the final length. With Corta(30), a
    // 40-character text holding quotes at positions 0 and 20 becomes 39, is cut to 30, then loses
    // the second quote and ends at 29; cutting once at the end would have left 30.
    Passos ACadaRemocao;
    Passos Final;
    QString Vazio;
};

// The setters of what the insert does not name keep their own rules.
const Regra kNomeCidade{{Corta(30)}, {Corta(30)}};
// The mask goes before the cut, so separators do not use up the 15 places: 14 digits with 4 mask
// characters keep all their digits, while cutting first would lose some.
const Regra kInscMunicipal{{TiraMascara, Corta(15)}, {TiraMascara, Corta(15)}};
// No steps at all: only the quotes go, and length, case and blanks stay as they came. Setters that
// need a quote-free copy before applying a rule of their own start from this one.
const Regra kSoAspas{{}, {}};

// Cleans by one of the local rules above; columns that have a description go through Descrita
// instead.
QString Limpa(const QString& Value, const Regra& r)
{
    // An empty value holds no quote to remove, so the text prepared in the constructor is the
    // whole answer. The reset passes many empty values for each customer, which is where the
    // shortcut pays.
    return Value.isEmpty() ? r.Vazio : SemAspasDuplas(Value, r.ACadaRemocao, r.Final);
}

// Every other text setter cleans as its column is described (partners/
// DescricoesParceiros.cpp); the steps the reader takes before it (the postal
// codes' separators) are the reader's, not the setter's.
QString Descrita(const char* Nome, const QString& Value)
{
    // The lookup goes by name, so the text each setter passes must match a described column. A
    // renamed column has to change in the description, in the setter and in the statement tables
    // below.
    const TColunaDescrita& c = motor::Coluna(LinhasClientes(), Nome);
    // A description may leave out the steps between quote removals; an empty list then stands in,
    // and only the closing rule shapes the text.
    return SemAspasDuplas(Value, c.AspasDuplas.value_or(Passos{}), c.Regra);
}

// City codes lose their double quotes, then follow the shared rule.
QString CodigoCidadeSemAspas(const QString& Value) { return CodigoCidade(Limpa(Value, kSoAspas)); }

// Codes a blank value must not wipe: the first N of the (untrimmed) copy,
// zero-filled to N, its mask taken off.
void CodigoQueIgnoraBrancos(QString& Campo, const QString& copia, int N)
{
    // Trimming serves this test alone. The caller has already removed the quotes, so a value of
    // just two quotes arrives empty here and leaves the field as it was.
    if (TConversao::Apara(copia).isEmpty())
        return;
    // The order matters: cut, fill, then unmask. With N = 4, "12" gives "0012" and "12345" gives
    // "1234". Leading blanks and mask characters take up places among the N, so a masked code can
    // end shorter than N.
    Campo = TConversao::TiraMascara(TConversao::StrZero(TConversao::Primeiros(copia, N), N));
}

// --- Statements ----------------------------------------------------------------

enum class Forma { Texto, Numeral };

// Ties a column name to the getter that supplies its value. Member pointers let one constant table
// serve whichever record is being written.
struct Coluna {
    const char* Nome;
    QString (TConverteCliente::*Valor)() const;
    // Consulted only when Numero is null; a row with a numeric getter is bound as a number
    // whatever this says.
    Forma forma = Forma::Texto;
    // A number bound as the written form of Valor would be, with no text
    // made and read back.
    double (TConverteCliente::*Numero)() const = nullptr;
};

// The 49 columns every insert and update writes, in their order.
const Coluna kColunas[] = {
    {"codCliente", &TConverteCliente::CodCliente},
    {"nome", &TConverteCliente::Nome},
    {"nomefantasia", &TConverteCliente::NomeFantasia},
    {"endereco", &TConverteCliente::Endereco},
    {"bairro", &TConverteCliente::Bairro},
    {"codcidade", &TConverteCliente::CodCidade},
    {"estado", &TConverteCliente::Estado},
    {"cep", &TConverteCliente::Cep},
    {"cgccpf", &TConverteCliente::CgcCpf},
    {"inscest", &TConverteCliente::InscEst},
    {"pessoa_fj", &TConverteCliente::Pessoa_FJ},
    {"fone", &TConverteCliente::Fone},
    {"fax", &TConverteCliente::Fax},
    {"prefixcelular", &TConverteCliente::PrefixCelular},
    {"celular", &TConverteCliente::Celular},
    {"campolivre1", &TConverteCliente::CampoLivre1},
    {"campolivre2", &TConverteCliente::CampoLivre2},
    {"campolivre3", &TConverteCliente::CampoLivre3},
    {"campolivre4", &TConverteCliente::CampoLivre4},
    {"campolivre5", &TConverteCliente::CampoLivre5},
    {"campolivre6", &TConverteCliente::CampoLivre6},
    {"campolivre7", &TConverteCliente::CampoLivre7},
    {"campolivre8", &TConverteCliente::CampoLivre8},
    {"campolivre9", &TConverteCliente::CampoLivre9},
    {"campolivre10", &TConverteCliente::CampoLivre10},
    {"observacao", &TConverteCliente::Observacao},
    {"RetemISS", &TConverteCliente::RetemISS},
    {"email", &TConverteCliente::Email},
    {"homepage", &TConverteCliente::HomePage},
    {"enderecocob", &TConverteCliente::EnderecoCob},
    {"bairrocob", &TConverteCliente::BairroCob},
    {"cepcob", &TConverteCliente::CepCob},
    {"codcidadecob", &TConverteCliente::CodCidadeCob},
    {"estadocob", &TConverteCliente::EstadoCob},
    {"enderecoent", &TConverteCliente::EnderecoEntr},
    {"bairroent", &TConverteCliente::BairroEntr},
    {"cepent", &TConverteCliente::CepEntr},
    {"codcidadeent", &TConverteCliente::CodCidadeEntr},
    {"estadoent", &TConverteCliente::EstadoEntr},
    {"codfornec", &TConverteCliente::CodFornec},
    {"contato", &TConverteCliente::Contato},
    {"CodSegmento", &TConverteCliente::CodSegmento},
    {"CodClasCli", &TConverteCliente::CodClasCli},
    {"CodVendend1", &TConverteCliente::CodVendend1},
    {"CodPrazo", &TConverteCliente::CodPrazo},
    {"LimiteCredito", &TConverteCliente::LimiteCreditoNumeral, Forma::Numeral, &TConverteCliente::LimiteCredito},
    {"CodPais", &TConverteCliente::CodPais},
    {"CodMunicipio", &TConverteCliente::CodMunicipio},
    {"nomesocio", &TConverteCliente::NomeSocio},
};

// Dates: the insert names only those that hold a value, the update names all.
const Coluna kDatas[] = {
    {"dt_nascimento", &TConverteCliente::DT_Nascimento},
    {"dt_ultvenda", &TConverteCliente::Dt_Ult_Venda},
    {"Data_Ult_Alteracao", &TConverteCliente::Dt_Ult_Alteracao},
    {"dt_cadastro", &TConverteCliente::DT_Cadastro},
    {"DT_ValCad", &TConverteCliente::DT_ValCad},
};

// The fixed flags: "N" for every customer.
const platform::ParamValue kNao = platform::TextValue(QStringLiteral("N"));

// Prefixes a column with its table: "cep" becomes "cliente.cep".
QString Qualificada(const char* Nome) { return QStringLiteral("cliente.") + QString::fromLatin1(Nome); }


// Picks how a column is bound: by its numeric getter if it has one, otherwise as a numeral or as
// plain text. Empty text is bound as text, not as NULL; the date loops treat their empty values
// themselves.
platform::ParamValue Valor(const TConverteCliente& c, const Coluna& col)
{
    // Taken first so that a limit of 1500.5 goes straight from the double, without being formatted
    // as "1500.5".
    if (col.Numero)
        return platform::NumberValue((c.*col.Numero)());
    QString v = (c.*col.Valor)();
    return col.forma == Forma::Numeral ? platform::NumeralValue(v) : platform::TextValue(std::move(v));
}

}  // namespace

// The reset runs in the body, once the base is built, because the date setters need its
// Regionais(). Fields the reset does not reach start as empty strings, and the credit limit as 0.
TConverteCliente::TConverteCliente(platform::FbDatabase* cBanco) : TConversao(cBanco) { LimpaVariavel(); }

TConverteCliente::~TConverteCliente() = default;

// Resets through the setters, so the defaults obey the same cleaning rules as real data. Contato,
// CodFornec, CodSegmento, CodClasCli, NomeSocio, LimiteCredito, the city names, InscMunicipal, the
// parents' names, Dt_Ult_Venda and DT_Valcad are not touched and keep the previous customer's
// value until set again.
void TConverteCliente::LimpaVariavel()
{
    SetCodCliente(QString());
    SetNome(QString());
    SetNomeFantasia(QString());
    SetEndereco(QString());
    SetEnderecoEntr(QString());
    SetEnderecoCob(QString());
    SetBairro(QString());
    SetBairroEntr(QString());
    SetBairroCob(QString());
    SetCodCidade(QString());
    SetCodCidadeEntr(QString());
    SetCodCidadeCob(QString());
    SetEstado(QString());
    SetEstadoEntr(QString());
    SetEstadoCob(QString());
    SetCep(QString());
    SetCepEntr(QString());
    SetCepCob(QString());
    SetCgcCpf(QString());
    SetInscEst(QString());
    SetPessoa_FJ(QStringLiteral("F"));
    SetFone(QString());
    SetFax(QString());
    SetPrefixCelular(QString());
    SetCelular(QString());
    SetEmail(QString());
    SetHomePage(QString());
    SetAtivo(QStringLiteral("S"));
    SetCliBloqueado(QStringLiteral("N"));
    SetRetemISS(QString());
    SetMalaDiretaEletr(QStringLiteral("N"));
    SetProtestarCliente(QStringLiteral("N"));
    SetDT_Nascimento(QString());
    SetDT_Cadastro(QString());
    // An empty value here means today, so a record whose caller never sets this date is still
    // written with one. The day is taken when the reset runs, before the next customer is filled
    // in.
    SetDt_Ult_Alteracao(QString());
    SetCampoLivre1(QString());
    SetCampoLivre2(QString());
    SetCampoLivre3(QString());
    SetCampoLivre4(QString());
    SetCampoLivre5(QString());
    SetCampoLivre6(QString());
    SetCampoLivre7(QString());
    SetCampoLivre8(QString());
    SetCampoLivre9(QString());
    SetCampoLivre10(QString());
    // The country, salesperson and payment-term setters ignore blank text, so this call and those
    // for CodVendend1 and CodPrazo below leave the codes as they are; a code once given lasts
    // until another replaces it.
    SetCodPais(QString());
    SetCodMunicipio(QString());
    SetCodVendend1(QString());
    SetCodPrazo(QString());
    SetObsercacao(QString());
}

// --- Writer ----------------------------------------------------------------------

bool TConverteCliente::ExecutaSql(int Acao)
{
    // Any action other than kAtualiza inserts, 0 included.
    QDestino->ExecRow(Acao == kAtualiza ? AtualizaCliente() : MontaSqlInsere());
    // Must come after the statement is built and handed over, since both builders read the fields
    // this clears. An exception from ExecRow skips it.
    LimpaVariavel();
    // The result carries no news: a failure leaves by exception, so true is the only value
    // returned.
    return true;
}

// Builds the insert from the current record. Text columns are named even when empty, while empty
// dates are left out, so the column list varies from 53 to 58 names.
platform::BoundStatement TConverteCliente::MontaSqlInsere() const
{
    // Names are the same for every customer, so they are built on the first call and kept. Each
    // list follows the order of its table, which the loops below depend on.
    static const std::vector<QString> kNomes = platform::QualifiedNames(QStringLiteral("cliente."), kColunas);
    static const std::vector<QString> kNomesDatas = platform::QualifiedNames(QStringLiteral("cliente."), kDatas);
    static const QString kAtivo = Qualificada("Ativo"), kCliBloqueado = Qualificada("CliBloqueado"),
                         kMalaDireta = Qualificada("maladiretaeletr"), kProtestar = Qualificada("protestarcliente");
    // Sized for the fullest row: 49 columns, 5 dates and 4 flags make 58.
    platform::RowValues linha(std::size(kColunas) + std::size(kDatas) + 4);
    // Walks the names in step with the table; each turn must advance it exactly once or values
    // would land under the wrong columns.
    const QString* Nome = kNomes.data();
    for (const Coluna& c : kColunas)
        linha.Add(*Nome++, Valor(*this, c));
    Nome = kNomesDatas.data();
    for (const Coluna& c : kDatas) {
        QString v = (this->*c.Valor)();
        if (!v.isEmpty())
            linha.Add(*Nome, platform::TextValue(std::move(v)));
        // Advances for a skipped date too. With dt_nascimento empty, the next turn must still find
        // the name dt_ultvenda.
        ++Nome;
    }
    // Ativo and CliBloqueado come from the record; the two flags after them are fixed, so what
    // their setters stored does not reach the statement.
    linha.Add(kAtivo, platform::TextValue(FAtivo));
    linha.Add(kCliBloqueado, platform::TextValue(FCliBloqueado));
    linha.Add(kMalaDireta, kNao);
    linha.Add(kProtestar, kNao);
    return linha.Insert(QStringLiteral("Cliente"));
}

// Builds the update of the current record: 48 columns, 5 dates and 4 flags, with the customer code
// kept for the condition.
platform::BoundStatement TConverteCliente::AtualizaCliente() const
{
    platform::RowValues linha(std::size(kColunas) + std::size(kDatas) + 4);
    for (const Coluna& c : kColunas) {
        // Finds the key by comparing getters, not names, so the spelling of the column in the
        // table does not matter here.
        if (c.Valor == &TConverteCliente::CodCliente)
            continue;  // the key: only in the condition
        linha.Add(Qualificada(c.Nome), Valor(*this, c));
    }
    for (const Coluna& c : kDatas) {
        const QString v = (this->*c.Valor)();
        // NULL replaces whatever date the row held before, so a date left empty in the record is
        // erased in the table. The insert simply omits it.
        linha.Add(Qualificada(c.Nome), v.isEmpty() ? platform::NullValue() : platform::TextValue(v));
    }
    linha.Add(Qualificada("Ativo"), platform::TextValue(FAtivo));
    // CliBloqueado is fixed here, whereas the insert takes it from the record.
    for (const char* flag : {"CliBloqueado", "maladiretaeletr", "protestarcliente"})
        linha.Add(Qualificada(flag), kNao);
    // The key is the code as its setter cleaned it, the same text the insert binds, so both sides
    // of the comparison were shaped by one rule.
    return linha.Update(QStringLiteral("Cliente"), Qualificada("codcliente"), platform::TextValue(FCodCliente));
}

void TConverteCliente::LimpaTabela()
{
    // The delete has no condition: customers that were in the table before the run go as well. The
    // record held in memory is not changed.
    ExecutaEConfirma(QStringLiteral("Delete from CLIENTE"), QStringLiteral("Commit;"));
}

void TConverteCliente::GravaNCliente(int Quant)
{
    // QDestino also serves ExecutaSql, so it is closed before it receives another statement.
    QDestino->Close();
    platform::RowValues linha(2);
    linha.Add(QStringLiteral("ncliente.codempresa"), platform::TextValue(QStringLiteral("00")));
    // QString::number writes plain digits with no grouping, so 1250 goes as "1250" under any
    // regional setting.
    linha.Add(QStringLiteral("ncliente.numeroclientes"), platform::NumeralValue(QString::number(Quant)));
    // An insert each time, never an update: calling twice asks for two rows for company "00".
    QDestino->SetStatement(linha.Insert(QStringLiteral("ncliente")));
    QDestino->ExecSQL();
}

// --- Setters ---------------------------------------------------------------------

void TConverteCliente::SetCodCliente(const QString& Value) { FCodCliente = Descrita("codCliente", Value); }
void TConverteCliente::SetNome(const QString& Value) { FNome = Descrita("nome", Value); }
void TConverteCliente::SetContato(const QString& Value) { FContato = Descrita("contato", Value); }
void TConverteCliente::SetNomeFantasia(const QString& Value) { FNomeFantasia = Descrita("nomefantasia", Value); }
void TConverteCliente::SetEndereco(const QString& Value) { FEndereco = Descrita("endereco", Value); }
void TConverteCliente::SetEnderecoEntr(const QString& Value) { FEnderecoEntr = Descrita("enderecoent", Value); }
void TConverteCliente::SetEnderecoCob(const QString& Value) { FEnderecoCob = Descrita("enderecocob", Value); }
void TConverteCliente::SetBairro(const QString& Value) { FBairro = Descrita("bairro", Value); }
void TConverteCliente::SetBairroEntr(const QString& Value) { FBairroEntr = Descrita("bairroent", Value); }
void TConverteCliente::SetBairroCob(const QString& Value) { FBairroCob = Descrita("bairrocob", Value); }
// The three city codes share a fixed rule instead of a column description. The quotes go first so
// they do not count among the five characters: "123" sent between double quotes becomes 00123.
void TConverteCliente::SetCodCidade(const QString& Value) { FCodCidade = CodigoCidadeSemAspas(Value); }
void TConverteCliente::SetCodCidadeEntr(const QString& Value) { FCodCidadeEntr = CodigoCidadeSemAspas(Value); }
void TConverteCliente::SetCodCidadeCob(const QString& Value) { FCodCidadeCob = CodigoCidadeSemAspas(Value); }
void TConverteCliente::SetCodFornec(const QString& Value) { FCodFornec = Descrita("codfornec", Value); }
// City names are kept for readers of the record; neither statement writes them, only the city
// codes.
void TConverteCliente::SetNomeCidade(const QString& Value) { FNomeCidade = Limpa(Value, kNomeCidade); }
void TConverteCliente::SetNomeCidadeEntr(const QString& Value) { FNomeCidadeEntr = Limpa(Value, kNomeCidade); }
void TConverteCliente::SetNomeCidadeCob(const QString& Value) { FNomeCidadeCob = Limpa(Value, kNomeCidade); }
void TConverteCliente::SetEstado(const QString& Value) { FEstado = Descrita("estado", Value); }
void TConverteCliente::SetEstadoEntr(const QString& Value) { FEstadoEntr = Descrita("estadoent", Value); }
void TConverteCliente::SetEstadoCob(const QString& Value) { FEstadoCob = Descrita("estadocob", Value); }
void TConverteCliente::SetCep(const QString& Value) { FCep = Descrita("cep", Value); }
void TConverteCliente::SetCepEntr(const QString& Value) { FCepEntr = Descrita("cepent", Value); }
void TConverteCliente::SetCepCob(const QString& Value) { FCepCob = Descrita("cepcob", Value); }
void TConverteCliente::SetCgcCpf(const QString& Value) { FCgcCpf = Descrita("cgccpf", Value); }
void TConverteCliente::SetInscEst(const QString& Value) { FInscEst = Descrita("inscest", Value); }
void TConverteCliente::SetCodSegmento(const QString& Value) { FCodSegmento = Descrita("CodSegmento", Value); }
void TConverteCliente::SetInscMunicipal(const QString& Value) { FInscMunicipal = Limpa(Value, kInscMunicipal); }
void TConverteCliente::SetPessoa_FJ(const QString& Value) { FPessoa_FJ = Descrita("pessoa_fj", Value); }
void TConverteCliente::SetFone(const QString& Value) { FFone = Descrita("fone", Value); }
void TConverteCliente::SetFax(const QString& Value) { FFax = Descrita("fax", Value); }
void TConverteCliente::SetPrefixCelular(const QString& Value) { FPrefixCelular = Descrita("prefixcelular", Value); }
void TConverteCliente::SetCelular(const QString& Value) { FCelular = Descrita("celular", Value); }
void TConverteCliente::SetEmail(const QString& Value) { FEmail = Descrita("email", Value); }
void TConverteCliente::SetHomePage(const QString& Value) { FHomePage = Descrita("homepage", Value); }
// Both statements write this flag from the record, so "S" after a reset marks the customer active
// unless the caller says otherwise.
void TConverteCliente::SetAtivo(const QString& Value) { FAtivo = Descrita("Ativo", Value); }
void TConverteCliente::SetCliBloqueado(const QString& Value) { FCliBloqueado = Descrita("CliBloqueado", Value); }
void TConverteCliente::SetRetemISS(const QString& Value) { FRetemISS = Descrita("RetemISS", Value); }
// Kept for its getter only, like the next flag: both statements write "N" for these two columns.
void TConverteCliente::SetMalaDiretaEletr(const QString& Value) { FMalaDiretaEletr = Descrita("maladiretaeletr", Value); }
void TConverteCliente::SetProtestarCliente(const QString& Value) { FProtestarCliente = Descrita("protestarcliente", Value); }
// The columns count from 1 and the array from 0, so campolivre1 lives in position 0 and
// campolivre10 in position 9.
void TConverteCliente::SetCampoLivre1(const QString& Value) { FCampoLivre[0] = Descrita("campolivre1", Value); }
void TConverteCliente::SetCampoLivre2(const QString& Value) { FCampoLivre[1] = Descrita("campolivre2", Value); }
void TConverteCliente::SetCampoLivre3(const QString& Value) { FCampoLivre[2] = Descrita("campolivre3", Value); }
void TConverteCliente::SetCampoLivre4(const QString& Value) { FCampoLivre[3] = Descrita("campolivre4", Value); }
void TConverteCliente::SetCampoLivre5(const QString& Value) { FCampoLivre[4] = Descrita("campolivre5", Value); }
void TConverteCliente::SetCampoLivre6(const QString& Value) { FCampoLivre[5] = Descrita("campolivre6", Value); }
void TConverteCliente::SetCampoLivre7(const QString& Value) { FCampoLivre[6] = Descrita("campolivre7", Value); }
void TConverteCliente::SetCampoLivre8(const QString& Value) { FCampoLivre[7] = Descrita("campolivre8", Value); }
void TConverteCliente::SetCampoLivre9(const QString& Value) { FCampoLivre[8] = Descrita("campolivre9", Value); }
void TConverteCliente::SetCampoLivre10(const QString& Value) { FCampoLivre[9] = Descrita("campolivre10", Value); }
void TConverteCliente::SetObsercacao(const QString& Value) { FObservacao = Descrita("observacao", Value); }
// Stored as given, with no range check. The reset leaves it alone, so a customer without a limit
// of its own needs an explicit 0.
void TConverteCliente::SetLimiteCredito(double Value) { FLimiteCredito = Value; }
// Like NomePai, this has no column in either statement.
void TConverteCliente::SetNomeMae(const QString& Value) { FNomeMae = Limpa(Value, kSoAspas); }
void TConverteCliente::SetNomePai(const QString& Value) { FNomePai = Limpa(Value, kSoAspas); }
void TConverteCliente::SetNomeSocio(const QString& Value) { FNomeSocio = Descrita("nomesocio", Value); }
void TConverteCliente::SetCodMunicipio(const QString& Value) { FCodMunicipio = Descrita("CodMunicipio", Value); }

void TConverteCliente::SetCodClasCli(const QString& Value)
{
    const QString copia = Limpa(Value, kSoAspas);
    // Only a copy with nothing left in it keeps the old code. Nothing is trimmed, so a value of
    // spaces counts as a code here, unlike in CodVendend1 and CodPrazo.
    if (!copia.isEmpty())
        FCodClasCli = copia;
}

void TConverteCliente::SetCodPais(const QString& Value)
{
    // Blank as received (before the quotes go) keeps the country; the copy
    // loses its quotes with zeros and mask redone after each one.
    if (Apara(Value).isEmpty())
        return;
    // A value made only of double quotes passes the test above and reaches this rule, whereas the
    // codes cleaned before their test would keep what they held.
    FCodPais = Descrita("CodPais", Value);
}

void TConverteCliente::SetCodVendend1(const QString& Value)
{
    // Four places: "7" becomes "0007".
    CodigoQueIgnoraBrancos(FCodVendend1, Limpa(Value, kSoAspas), 4);
}

// Three places: "30" becomes "030".
void TConverteCliente::SetCodPrazo(const QString& Value) { CodigoQueIgnoraBrancos(FCodPrazo, Limpa(Value, kSoAspas), 3); }

// Dates lose no quotes: a date text has none to lose. An unknown birth date
// stays unknown; the other dates take today for an empty value, but a birth
// date of today would be invented.
void TConverteCliente::SetDT_Nascimento(const QString& Value) { FDT_Nascimento = DataDeNascimento(Value, Regionais()); }
void TConverteCliente::SetDT_Cadastro(const QString& Value) { FDT_Cadastro = DataOuTexto(Value, Regionais()); }
// Passing an empty value and not calling at all differ: the first stores today, the second leaves
// the field empty, or with the previous customer's date, because the reset skips this field.
// DT_Valcad behaves the same way.
void TConverteCliente::SetDt_Ult_Venda(const QString& Value) { FDT_Ult_Venda = DataOuHoje(Value, Regionais()); }
void TConverteCliente::SetDt_Ult_Alteracao(const QString& Value) { FDT_Ult_Alteracao = DataOuHoje(Value, Regionais()); }
void TConverteCliente::SetDT_Valcad(const QString& Value) { FDT_Valcad = DataOuHoje(Value, Regionais()); }
