// Customers: the record's setters, the statements its writer builds (run on a
// real Quavino file) and the reader end to end from a Telmora source through
// ODBC, with the city look-ups it makes.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "partners/Cliente.h"
#include "platform/FbQuery.h"
#include "support/Fixtures.h"

using namespace testsupport;
using Linhas = std::vector<QStringList>;

namespace {

// Today in the dd.MM.yyyy form the record keeps for its dates. The setter table above the tests
// takes this value once, when the table is built at start-up; the tests that compare dates call it
// afresh.
QString Hoje() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }

// One row per rule worth catching; the Part's worked examples among them.
const CasoSetter<TConverteCliente> kSetters[] = {
    {"code padded to 8", &TConverteCliente::SetCodCliente, &TConverteCliente::CodCliente, "123", "00000123"},
    {"code cut to 8", &TConverteCliente::SetCodCliente, &TConverteCliente::CodCliente, "1234567890", "12345678"},
    {"code padded before its mask goes", &TConverteCliente::SetCodCliente, &TConverteCliente::CodCliente, "12-34",
     "0001234"},
    {"empty code is eight zeros", &TConverteCliente::SetCodCliente, &TConverteCliente::CodCliente, "", "00000000"},
    {"name trimmed and upper", &TConverteCliente::SetNome, &TConverteCliente::Nome, "  maria  ", "MARIA"},
    {"name accents off, apostrophe kept, lower-case é not in the table", &TConverteCliente::SetNome,
     &TConverteCliente::Nome, QStringLiteral("José d'Ávila Conceição"), QStringLiteral("JOSé D'AVILA CONCEICAO")},
    {"name cut to 60 after trim", &TConverteCliente::SetNome, &TConverteCliente::Nome,
     "  " + QString(70, u'b'), QString(60, u'B')},
    {"trade name cut to 50", &TConverteCliente::SetNomeFantasia, &TConverteCliente::NomeFantasia,
     " " + QString(55, u'c'), QString(50, u'C')},
    {"quotes removed, rest kept", &TConverteCliente::SetBairro, &TConverteCliente::Bairro, "Vila \"Nova\"",
     "Vila Nova"},
    {"cut after each removal counts the quotes left", &TConverteCliente::SetCampoLivre1,
     &TConverteCliente::CampoLivre1, "\"\"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRS"},
    {"CPF digits only", &TConverteCliente::SetCgcCpf, &TConverteCliente::CgcCpf, "123.456.789-01", "12345678901"},
    {"postcode digits only", &TConverteCliente::SetCep, &TConverteCliente::Cep, "30123-456", "30123456"},
    {"ISENTO survives", &TConverteCliente::SetInscEst, &TConverteCliente::InscEst, "isento", "ISENTO"},
    {"phone digits of the first 16", &TConverteCliente::SetFone, &TConverteCliente::Fone, "(31) 3333-4444",
     "3133334444"},
    {"phone past 16 characters drops the rest", &TConverteCliente::SetFone, &TConverteCliente::Fone,
     "(31) 3333-4444 ramal 12", "3133334444"},
    {"mobile digits", &TConverteCliente::SetCelular, &TConverteCliente::Celular, "(31) 99999-8888", "31999998888"},
    {"mobile prefix only cut", &TConverteCliente::SetPrefixCelular, &TConverteCliente::PrefixCelular, "031-9",
     "031-"},
    {"state upper", &TConverteCliente::SetEstado, &TConverteCliente::Estado, "mg", "MG"},
    {"state cut to 2", &TConverteCliente::SetEstado, &TConverteCliente::Estado, "Minas Gerais", "MI"},
    {"billing state trimmed, cut, upper", &TConverteCliente::SetEstadoEntr, &TConverteCliente::EstadoEntr, "  sp x",
     "SP"},
    {"contact trimmed and cut to 50", &TConverteCliente::SetContato, &TConverteCliente::Contato,
     " " + QString(52, u'd'), QString(50, u'd')},
    {"billing district cut to 30", &TConverteCliente::SetBairroCob, &TConverteCliente::BairroCob,
     " " + QString(40, u'e'), QString(30, u'e')},
    {"city code padded to 5", &TConverteCliente::SetCodCidade, &TConverteCliente::CodCidade, "123", "00123"},
    {"city code cut to 5", &TConverteCliente::SetCodCidade, &TConverteCliente::CodCidade, "1234567", "12345"},
    {"empty city code stays empty", &TConverteCliente::SetCodCidadeCob, &TConverteCliente::CodCidadeCob, "", ""},
    {"municipality code trimmed, cut to 7", &TConverteCliente::SetCodMunicipio, &TConverteCliente::CodMunicipio,
     " 3106200123 ", "3106200"},
    {"person type first letter", &TConverteCliente::SetPessoa_FJ, &TConverteCliente::Pessoa_FJ, "Juridica", "J"},
    {"person type may be empty", &TConverteCliente::SetPessoa_FJ, &TConverteCliente::Pessoa_FJ, "", ""},
    {"free field 3 cut to 60", &TConverteCliente::SetCampoLivre3, &TConverteCliente::CampoLivre3,
     QString(61, u'f'), QString(60, u'f')},
    {"free field 10 cut to 40", &TConverteCliente::SetCampoLivre10, &TConverteCliente::CampoLivre10,
     QString(41, u'g'), QString(40, u'g')},
    {"birth date with points", &TConverteCliente::SetDT_Nascimento, &TConverteCliente::DT_Nascimento, "15/03/1980",
     "15.03.1980"},
    {"birth date with a time", &TConverteCliente::SetDT_Nascimento, &TConverteCliente::DT_Nascimento,
     "15/03/1980 10:20:30", "15.03.1980 10:20:30"},
    {"no birth date stays empty", &TConverteCliente::SetDT_Nascimento, &TConverteCliente::DT_Nascimento, "", ""},
    {"the empty date mask is no birth date", &TConverteCliente::SetDT_Nascimento, &TConverteCliente::DT_Nascimento,
     "  -   -", ""},
    {"an empty slashed mask is no birth date", &TConverteCliente::SetDT_Nascimento, &TConverteCliente::DT_Nascimento,
     "  /  /    ", ""},
    {"a text that is no date goes on", &TConverteCliente::SetDT_Nascimento, &TConverteCliente::DT_Nascimento,
     "abc", "abc"},
    {"an empty registration date is today", &TConverteCliente::SetDT_Cadastro, &TConverteCliente::DT_Cadastro, "",
     Hoje()},
    {"an empty last sale date is today", &TConverteCliente::SetDt_Ult_Venda, &TConverteCliente::Dt_Ult_Venda, "",
     Hoje()},
    {"a no-date last sale has no fallback", &TConverteCliente::SetDt_Ult_Venda, &TConverteCliente::Dt_Ult_Venda,
     "abc", ""},
    {"a cut never splits a character", &TConverteCliente::SetEstado, &TConverteCliente::Estado,
     QStringLiteral("a\U0001F600b"), QStringLiteral("A\U0001F600")},
};

// Several rows turn on the order of the steps. "12-34" is first padded to "00012-34" and only then
// loses its dash, so seven characters remain. For free field 1, two quotes and 20 letters make 22
// characters: taking out one quote and cutting to 20 drops the T, taking out the other leaves 19
// letters. The phone is cut to "(31) 3333-4444 r" before its digits are picked, which is why 12
// never reaches the result. Lengths count whole characters: the state keeps A and an emoji,
// although that is three UTF-16 units.
TEST(ClienteRegistro, EverySetterCleansItsValue)
{
    ConfereSetters(kSetters, QStringLiteral("x\"y"));
}

// Country, seller, payment term and class codes treat a blank value as no change, unlike the
// customer code, where an empty text becomes eight zeros. Whoever reuses one record for many rows
// therefore carries these codes from one row to the next.
TEST(ClienteRegistro, BlankCodesKeepWhatTheyHeld)
{
    // Default-constructed and never opened: the setters and the clearing work on the record's own
    // fields, so these tests need no file.
    platform::FbDatabase semArquivo;
    TConverteCliente r(&semArquivo);
    r.SetCodPais(QStringLiteral("55"));
    r.SetCodVendend1(QStringLiteral("7"));
    r.SetCodPrazo(QStringLiteral("30"));
    r.SetCodClasCli(QStringLiteral("A1"));
    EXPECT_EQ(r.CodPais(), "0055");
    EXPECT_EQ(r.CodVendend1(), "0007");
    EXPECT_EQ(r.CodPrazo(), "030");

    // Both kinds of blank are tried, texts of spaces and a null string, and then the clearing as
    // well. None of the three may touch the four codes.
    r.SetCodPais(QStringLiteral("  "));
    r.SetCodVendend1(QStringLiteral(" "));
    r.SetCodPrazo(QString());
    r.SetCodClasCli(QString());
    r.LimpaVariavel();
    EXPECT_EQ(r.CodPais(), "0055");
    EXPECT_EQ(r.CodVendend1(), "0007");
    EXPECT_EQ(r.CodPrazo(), "030");
    EXPECT_EQ(r.CodClasCli(), "A1");

    // The leading space counts towards the width of three, so one zero is added rather than two,
    // and the result ends up with two digits instead of "005".
    r.SetCodPrazo(QStringLiteral(" 5"));  // cut and padded untrimmed
    EXPECT_EQ(r.CodPrazo(), "05");
}

// Each field first gets a value different from its starting one, so that an assertion below can
// only pass if the clearing really wrote to that field.
TEST(ClienteRegistro, ClearingResetsTheRecordToItsStartingValues)
{
    platform::FbDatabase semArquivo;
    TConverteCliente r(&semArquivo);
    r.SetCodCliente(QStringLiteral("9"));
    r.SetNome(QStringLiteral("Ana"));
    r.SetPessoa_FJ(QStringLiteral("J"));
    r.SetAtivo(QStringLiteral("N"));
    r.SetCliBloqueado(QStringLiteral("S"));
    r.SetDT_Cadastro(QStringLiteral("01/02/2003"));
    r.SetDT_Nascimento(QStringLiteral("01/02/1970"));
    r.SetContato(QStringLiteral("Rui"));

    r.LimpaVariavel();

    // The starting values are not all empty: the code is eight zeros, the person type F, the
    // active flag S, the blocked flag N, and the registration and alteration dates are today. The
    // birth date alone among the dates checked here goes back to empty.
    EXPECT_EQ(r.CodCliente(), "00000000");
    EXPECT_EQ(r.Nome(), "");
    EXPECT_EQ(r.Pessoa_FJ(), "F");
    EXPECT_EQ(r.Ativo(), "S");
    EXPECT_EQ(r.CliBloqueado(), "N");
    EXPECT_EQ(r.MalaDiretaEletr(), "N");
    EXPECT_EQ(r.DT_Cadastro(), Hoje());
    EXPECT_EQ(r.Dt_Ult_Alteracao(), Hoje());
    EXPECT_EQ(r.DT_Nascimento(), "");
    // A contact set for one customer is still there for the next, so code that fills the same
    // record again has to set it each time, even to an empty text.
    EXPECT_EQ(r.Contato(), "Rui") << "not part of the clearing";
}

// The expected rows are compared by position, so a column added or moved here must be added or
// moved in each expected row too. There is no ORDER BY because the tests using it hold a single
// customer.
const QString kLinhaCliente = QStringLiteral(
    "SELECT CODCLIENTE, NOME, CLIBLOQUEADO, MALADIRETAELETR, PROTESTARCLIENTE, ATIVO, LIMITECREDITO, "
    "DT_NASCIMENTO, DT_CADASTRO, DATA_ULT_ALTERACAO, DT_ULTVENDA, DT_VALCAD, FAX, CODPAIS FROM CLIENTE");

// An untouched record is a valid insert. Texts without a value, such as the fax and the country
// code, are stored as empty strings, while dates without a value are stored as NULL, shown here as
// "<null>". The last sale date stays NULL because its fallback to today belongs to the setter,
// which is not called.
TEST(ClienteEscrita, AFreshRecordWritesTodayFlagsAndEmptyTextNotNull)
{
    QuavinoDb q;
    TConverteCliente r(&q.db);
    EXPECT_TRUE(r.ExecutaSql(TConverteCliente::kInsere));
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(kLinhaCliente),
              (Linhas{{"00000000", "", "N", "N", "N", "S", "0", "<null>", Hoje(), Hoje(), "<null>", "<null>", "", ""}}));
}

// Follows one customer through an insert and an update with the same record object, so it also
// shows which fields survive the clearing in between. The blocked flag S is stored by the insert,
// but the update writes N although the record holds S again.
TEST(ClienteEscrita, InsertKeepsTheRecordsFlagsUpdateForcesThemAndNamesEveryDate)
{
    QuavinoDb q;
    TConverteCliente r(&q.db);
    r.SetCodCliente(QStringLiteral("42"));
    r.SetNome(QStringLiteral("O'Brien"));
    r.SetCliBloqueado(QStringLiteral("S"));
    r.SetMalaDiretaEletr(QStringLiteral("S"));  // never written: both columns get "N"
    r.SetDT_Nascimento(QStringLiteral("15/03/1980"));
    r.SetDt_Ult_Venda(QStringLiteral("01/12/2026"));
    r.SetLimiteCredito(1500.5);
    r.SetCodPais(QStringLiteral("55"));
    // A hard assertion, since the cleared fields and the later update mean nothing unless this row
    // went in.
    ASSERT_TRUE(r.ExecutaSql(TConverteCliente::kInsere));
    EXPECT_EQ(r.CodCliente(), "00000000") << "cleared after the write";
    EXPECT_EQ(r.CodPais(), "0055") << "not cleared";

    // The successful insert put the code back to eight zeros, so the key has to be set again or
    // the update would look for customer "00000000".
    r.SetCodCliente(QStringLiteral("42"));
    r.SetNome(QStringLiteral("Novo"));
    r.SetCliBloqueado(QStringLiteral("S"));
    r.SetLimiteCredito(0);
    EXPECT_EQ(r.Dt_Ult_Venda(), "01.12.2026") << "not part of the clearing";
    // Builds the statement and its bound values without running it: the committed row checked
    // below is still the one from the insert.
    const platform::BoundStatement update = r.AtualizaCliente();
    EXPECT_TRUE(update.sql.contains(QStringLiteral("cliente.dt_nascimento = :DT_NASCIMENTO"))) << update.sql.toStdString();
    // The clearing emptied the birth date, and the update names that column all the same. Running
    // it therefore replaces the stored 15.03.1980 with NULL instead of leaving the old date alone.
    EXPECT_EQ(update.Value(QStringLiteral("DT_NASCIMENTO")).kind, platform::ParamKind::Null);
    EXPECT_EQ(update.Value(QStringLiteral("DT_ULTVENDA")).text, QStringLiteral("01.12.2026"));
    EXPECT_FALSE(update.sql.contains(QStringLiteral("cliente.codCliente ="))) << "the key only in the condition";
    // The search ignores case because the setter has already turned the name into "NOVO"; a
    // case-sensitive search for "Novo" would pass even with the value written into the statement.
    EXPECT_FALSE(update.sql.contains(QStringLiteral("Novo"), Qt::CaseInsensitive)) << "no value in the text";

    // Commits the insert alone. Reading the row here, before the update runs, separates what each
    // of the two statements wrote.
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(kLinhaCliente),
              (Linhas{{"00000042", "O'BRIEN", "S", "N", "N", "S", "1500.5", "15.03.1980", Hoje(), Hoje(),
                       "01.12.2026", "<null>", "", "0055"}}));

    // Building the statement earlier did not clear the record, so the values set after the insert
    // are the ones written now. The credit limit goes from 1500.5 to 0, which shows that a zero is
    // written like any other amount.
    ASSERT_TRUE(r.ExecutaSql(TConverteCliente::kAtualiza));
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(kLinhaCliente),
              (Linhas{{"00000042", "NOVO", "N", "N", "N", "S", "0", "<null>", Hoje(), Hoje(), "01.12.2026",
                       "<null>", "", "0055"}}));
}

// The limit must reach the database with a point under either setting; a comma taken over from the
// regional settings would turn 1234.75 into "1234,75".
TEST(ClienteEscrita, CreditLimitHasAPointWhateverTheDecimalSeparator)
{
    // Each pass opens its own database and builds its own record, so the second separator is not
    // judged by a row the first one left behind.
    for (QChar separador : {QChar(u','), QChar(u'.')}) {
        regional::RegionalSettings s;
        s.DecimalSeparator = separador;
        QuavinoDb q;
        // Declared before the record and kept to the end of the pass, so that setting the limit
        // and writing it both happen under the chosen separator.
        RegionalScope local(q.db, s);
        TConverteCliente r(&q.db);
        r.SetCodCliente(QStringLiteral("1"));
        r.SetLimiteCredito(1234.75);
        r.ExecutaSql(TConverteCliente::kInsere);
        q.transaction.Commit();
        EXPECT_EQ(q.Committed(QStringLiteral("SELECT LIMITECREDITO FROM CLIENTE")), (Linhas{{"1234.75"}}));
    }
}

// The record is cleared only after a write that succeeded. When the insert throws, code and name
// stay as they were, and the caller can still tell which customer was refused.
TEST(ClienteEscrita, ARefusedInsertRaisesAndKeepsTheFailedCustomer)
{
    QuavinoDb q;
    TConverteCliente r(&q.db);
    r.SetCodCliente(QStringLiteral("5"));
    r.ExecutaSql(TConverteCliente::kInsere);
    // Set again because the first insert cleared the record. That insert is not committed yet, but
    // a repeated key is refused within the same transaction too.
    r.SetCodCliente(QStringLiteral("5"));
    r.SetNome(QStringLiteral("Repetido"));
    EXPECT_THROW(r.ExecutaSql(TConverteCliente::kInsere), std::exception);
    EXPECT_EQ(r.CodCliente(), "00000005");
    EXPECT_EQ(r.Nome(), "REPETIDO");

    // A new code, so that the refusal that follows comes from the date and not from the key. The
    // setter lets 31/02/2020 through without an error; it is the insert that throws.
    r.SetCodCliente(QStringLiteral("6"));
    r.SetDT_Cadastro(QStringLiteral("31/02/2020"));  // no such day: the database says so
    EXPECT_THROW(r.ExecutaSql(TConverteCliente::kInsere), std::exception);
}

TEST(ClienteEscrita, CountAndClearing)
{
    QuavinoDb q;
    // A customer put in beforehand, so that the empty table at the end proves the clearing and not
    // just a table that never had rows.
    q.Apply(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE) VALUES ('00000001');"));
    TConverteCliente r(&q.db);
    r.GravaNCliente(1234);
    // The test makes no commit of its own. The count is written first, and it is found among the
    // committed rows because the clearing commits the transaction both share.
    r.LimpaTabela();  // commits the count too
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODEMPRESA, NUMEROCLIENTES FROM NCLIENTE")),
              (Linhas{{"00", "1234"}}));
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCLIENTE FROM CLIENTE")).empty());
}

// --- The reader, end to end ----------------------------------------------------

using Linha = TelmoraDb::Linha;

// A row is a list of column and value pairs and may leave columns out, so each test names only the
// columns its rule depends on.
void InsereClientes(TelmoraDb& t, const std::vector<Linha>& linhas)
{
    t.InsereLinhas(QStringLiteral("TBL_CLIENTE"), linhas);
}

// Customers are selected without cities, so whatever appears in CIDADES during such a run comes
// from the customers' own city look-ups.
TListaParametros SoClientes()
{
    TSelecaoTabelas s;
    s.Marca(Parametro::Clientes);
    return Parametros(s);
}

// Sorted by code so that rows can be compared by position; the codes are filled with zeros to five
// digits, which makes text order and number order agree.
const QString kCidadesQ = QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES ORDER BY CODCIDADE");
// Codes sort as text. "12-3" is padded to "000012-3" and loses its dash, and the seven characters
// "0000123" come after "00000008", so the first source row is the last one expected.
const QString kClientes = QStringLiteral(
    "SELECT CODCLIENTE, NOME, NOMEFANTASIA, ENDERECO, BAIRRO, CODCIDADE, ESTADO, CEP, ENDERECOCOB, CODCIDADECOB, "
    "ESTADOCOB, CEPCOB, CGCCPF, INSCEST, PESSOA_FJ, FONE, CELULAR, CONTATO, CAMPOLIVRE1, CAMPOLIVRE2, CAMPOLIVRE3, "
    "CAMPOLIVRE4, LIMITECREDITO, DT_NASCIMENTO, DT_CADASTRO, ATIVO FROM CLIENTE ORDER BY CODCLIENTE");

// Three rows share out the choices. A blank trade name takes the name. A blank CPF lets the CGC
// through, while the second row has both and keeps the CPF. The billing city "00000" and a city of
// spaces count as no city: they create nothing and leave the code empty. The free fields 1 to 4
// receive marital status, identity, father and mother, in that order, and the second telephone
// becomes the mobile.
TEST(Clientes, EveryColumnMappedAndCitiesFoundOrCreatedOnce)
{
    TelmoraDb t;
    InsereClientes(
        t, {{{"CLIENTE", "12-3"},
             {"RAZAO_SOCIAL", QStringLiteral("  Padaria São José d'Ouro ")},
             {"NOME_FANTASIA", "   "},
             {"ENDERECO", " Rua A, 10 "},
             {"BAIRRO", "Centro"},
             {"CIDADE", "Belo Horizonte"},
             {"ESTADO", "mg"},
             {"CEP", "30.140-071"},
             {"ENDERECO_COBRANCA", "Av. B, 20"},
             {"CIDADE_COBRANCA", "Contagem"},
             {"ESTADO_COBRANCA", "MG"},
             {"CEP_COBRANCA", "32000-000"},
             {"CGC", "17.155.730/0001-64"},
             {"CPF", "   "},
             {"INSCRICAO_ESTADUAL", "062.307.904/0081"},
             {"TELEFONE", "(31) 3333-4444"},
             {"TELEFONE_2", "(31) 99999-8888"},
             {"CONTATO", " Maria "},
             {"TIPO_CLIENTE", "Juridica"},
             {"PAI", "Pai"},
             {"MAE", QStringLiteral("Mãe")},
             {"ESTADO_CIVIL", "Casado"},
             {"IDENTIDADE", "MG-12.345.678"},
             {"LIMITE_CREDITO", 1500.5},
             {"DATA_CADASTRO", "2019-05-20 00:00:00"}},
            {{"CLIENTE", "7"},
             {"RAZAO_SOCIAL", "Ana"},
             {"NOME_FANTASIA", "Aninha"},
             {"CIDADE", "Contagem"},
             {"ESTADO", "MG"},
             {"CIDADE_COBRANCA", "00000"},
             {"CPF", "123.456.789-01"},
             {"CGC", "99"},
             {"TIPO_CLIENTE", "F"},
             {"NASCIMENTO", "1980-03-15 00:00:00"}},
            {{"CLIENTE", "8"}, {"RAZAO_SOCIAL", "Sem Cidade"}, {"CIDADE", "   "}, {"LIMITE_CREDITO", 0.1}}});
    QuavinoDb q;
    // The city already there is found although the source spells it in mixed case, and its code
    // 00007 makes the next one created 00008. The old customer 99999999 must be gone after the
    // run.
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00007', 'BELO HORIZONTE', 'MG');"
                           "INSERT INTO CLIENTE (CODCLIENTE) VALUES ('99999999');"));
    RecordingUi ui(q.db);

    EXPECT_TRUE(Converte(SoClientes(), t, q, ui));

    EXPECT_EQ(q.Committed(kCidadesQ), (Linhas{{"00007", "BELO HORIZONTE", "MG"}, {"00008", "CONTAGEM", "MG"}}))
        << "the billing city is created once and the next customer's city finds it";
    // Expected twice in the same row, as name and as trade name. The ã becomes A, while the
    // lower-case é passes through the upper-casing unchanged.
    const QString nome = QStringLiteral("PADARIA SAO JOSé D'OURO");
    // Missing values follow the same pattern as in the direct writes: empty texts, a limit of 0, a
    // NULL birth date and today as registration date. The limit 0.1 has no exact binary form and
    // must still come back as "0.1".
    EXPECT_EQ(q.Committed(kClientes),
              (Linhas{{"00000007", "ANA", "ANINHA", "", "", "00008", "MG", "", "", "", "", "", "12345678901", "", "F",
                       "", "", "", "", "", "", "", "0", "15.03.1980", Hoje(), "S"},
                      {"00000008", "SEM CIDADE", "SEM CIDADE", "", "", "", "", "", "", "", "", "", "", "", "", "",
                       "", "", "", "", "", "", "0.1", "<null>", Hoje(), "S"},
                      {"0000123", nome, nome, "Rua A, 10", "Centro", "00007", "MG", "30140071", "Av. B, 20", "00008",
                       "MG", "32000000", "17155730000164", "0623079040081", "J", "3133334444", "31999998888", "Maria",
                       "Casado", "MG-12.345.678", "Pai", QStringLiteral("Mãe"), "1500.5", "<null>", "20.05.2019",
                       "S"}}));
    // The whole sequence is compared: one caption for the emptying, one for each record and a
    // blank one at the end, so an extra or repeated caption fails as well.
    EXPECT_EQ(ui.Captions(), (QStringList{Esvaziando("CLIENTE"), "Convertendo Clientes - Registro 1 de 3",
                                          "Convertendo Clientes - Registro 2 de 3",
                                          "Convertendo Clientes - Registro 3 de 3", ""}));
    EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
    EXPECT_EQ(ui.max, 0);
    EXPECT_EQ(ui.progress, 0);
}

// Codes "1" and "001" differ in the source but both become 00000001, so the third row is refused.
// The run covers two tables, which shows how far back the rollback goes.
TEST(Clientes, ARepeatedCodeRollsBackToTheClearingAndTheCitiesBeforeStay)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"7", "Belo Horizonte"}});
    InsereClientes(t, {{{"CLIENTE", "1"}, {"CIDADE", "Nova Lima"}, {"ESTADO", "MG"}},
                       {{"CLIENTE", "2"}},
                       {{"CLIENTE", "001"}},
                       {{"CLIENTE", "3"}}});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE) VALUES ('99999999');"));
    RecordingUi ui(q.db);
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    s.Marca(Parametro::Clientes);

    EXPECT_FALSE(Converte(Parametros(s), t, q, ui));

    // A hard assertion, because the checks that follow index the first message.
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro + QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
        << ui.Messages()[0].toStdString();
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("PK_CLIENTE"))) << ui.Messages()[0].toStdString();
    EXPECT_TRUE(ui.Messages()[0].endsWith(QStringLiteral("\nTabela de origem TBL_CLIENTE, registro 3 de 4, CLIENTE = '001'.")))
        << "the row to mend follows the database's words: " << ui.Messages()[0].toStdString();
    // The old customer 99999999 is gone too. The emptying was already committed when the rows
    // began, so the rollback returns to an empty table and not to the table as it was before the
    // run.
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCLIENTE FROM CLIENTE")).empty());
    EXPECT_EQ(q.Committed(kCidadesQ), (Linhas{{"00007", "Belo Horizonte", ""}}))
        << "the cities converted before stay; the city the customers created is undone";
    // After a failure the caption is not blanked as it is after a success: it stays on the refused
    // record, while the progress maximum still goes back to 0.
    EXPECT_EQ(ui.caption, QStringLiteral("Convertendo Clientes - Registro 3 de 4"));
    EXPECT_EQ(ui.max, 0);
}

// The run said one thing: the database refused a repeated key, and the row
// to mend (`Linha`) follows its words.
void UmaChaveRepetida(const RecordingUi& ui, const QString& Linha)
{
    // A fatal assertion leaves only this function, not the test that called it. The callers wrap
    // the call in ASSERT_NO_FATAL_FAILURE so that they stop as well.
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro + QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
        << ui.Messages()[0].toStdString();
    // The newline is part of the comparison: the source row has to stand on a line of its own at
    // the very end of the message.
    EXPECT_TRUE(ui.Messages()[0].endsWith(u'\n' + Linha)) << ui.Messages()[0].toStdString();
}

// Far into a large table, the refused row is found while the rows after it
// are already being cleaned: the message and the label still name it, and
// nothing of the table stays.
TEST(Clientes, ARowRefusedFarIntoALargeTableIsTheOneNamed)
{
    TelmoraDb t;
    std::vector<Linha> linhas;
    // Row 1500 carries "01000", which is padded to 00001000 like the code of row 1000. The
    // remainder by 40 gives the customers 40 different cities, so the run also creates cities that
    // have to be undone.
    for (int i = 1; i <= 3000; ++i)
        linhas.push_back({{"CLIENTE", i == 1500 ? QStringLiteral("01000") : QString::number(i)},
                          {"RAZAO_SOCIAL", QStringLiteral("Cliente %1").arg(i)},
                          {"CIDADE", QStringLiteral("Cidade %1").arg(i % 40)},
                          {"ESTADO", QStringLiteral("MG")}});
    InsereClientes(t, linhas);
    QuavinoDb q;
    RecordingUi ui(q.db);

    EXPECT_FALSE(Converte(SoClientes(), t, q, ui));

    ASSERT_NO_FATAL_FAILURE(
        UmaChaveRepetida(ui, QStringLiteral("Tabela de origem TBL_CLIENTE, registro 1500 de 3000, CLIENTE = '01000'.")));
    // The caption must name row 1500 itself, even if preparation of later rows has already moved
    // past it.
    EXPECT_EQ(ui.caption, QStringLiteral("Convertendo Clientes - Registro 1500 de 3000"));
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCLIENTE FROM CLIENTE")).empty());
    EXPECT_TRUE(q.Committed(kCidadesQ).empty()) << "the cities the customers created are undone with them";
}

// A row refused behind, then a later row that cannot even be cleaned: the
// run stops at the refused row, as it would have had each row been written
// at once, and says so.
TEST(Clientes, ARowRefusedBehindIsToldBeforeALaterRowsOwnError)
{
    // Two errors of different kinds lie next to each other. Row 1500 repeats the key of row 1000,
    // which only the database can notice, while the limit of row 1501 is no number and fails
    // before any insert. The later row's error may thus come to light first, yet the earlier row
    // must be the one reported.
    TelmoraDb t;
    std::vector<Linha> linhas;
    for (int i = 1; i <= 2000; ++i) {
        Linha l{{"CLIENTE", i == 1500 ? QStringLiteral("01000") : QString::number(i)},
                {"RAZAO_SOCIAL", QStringLiteral("Cliente %1").arg(i)}};
        if (i == 1501)
            l.push_back({"LIMITE_CREDITO", QStringLiteral("abc")});
        linhas.push_back(l);
    }
    InsereClientes(t, linhas);
    QuavinoDb q;
    RecordingUi ui(q.db);

    EXPECT_FALSE(Converte(SoClientes(), t, q, ui));

    ASSERT_NO_FATAL_FAILURE(
        UmaChaveRepetida(ui, QStringLiteral("Tabela de origem TBL_CLIENTE, registro 1500 de 2000, CLIENTE = '01000'.")));
    // The text "abc" occurs only in row 1501, so its absence shows that the second error is not
    // added to the message either.
    EXPECT_FALSE(ui.Messages()[0].contains(QStringLiteral("abc"))) << ui.Messages()[0].toStdString();
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCLIENTE FROM CLIENTE")).empty());
}

// The name is cut to 30 characters, ending in "TRINDA". The look-up has to search for the cut
// name: searching for all 32 characters would find nothing and create the city again for the
// second customer and for the billing city.
TEST(Clientes, ACityNameLongerThanTheColumnIsCreatedCutAndFoundAgain)
{
    TelmoraDb t;
    const QString longo = QStringLiteral("Vila Bela da Santíssima Trindade");  // 32 characters
    InsereClientes(t, {{{"CLIENTE", "1"}, {"CIDADE", longo}, {"ESTADO", "MT"}},
                       {{"CLIENTE", "2"}, {"CIDADE", longo}, {"ESTADO", "MT"}, {"CIDADE_COBRANCA", longo},
                        {"ESTADO_COBRANCA", "MT"}}});
    QuavinoDb q;
    RecordingUi ui(q.db);

    EXPECT_TRUE(Converte(SoClientes(), t, q, ui));

    EXPECT_EQ(q.Committed(kCidadesQ), (Linhas{{"00001", QStringLiteral("VILA BELA DA SANTíSSIMA TRINDA"), "MT"}}));
    // The first customer has no billing city and keeps an empty code. The second one's two
    // look-ups both return the code created for the first.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE, CODCIDADECOB FROM CLIENTE ORDER BY CODCLIENTE")),
              (Linhas{{"00001", ""}, {"00001", "00001"}}));
}

TEST(Clientes, AnEmptySourceStillEmptiesTheTable)
{
    TelmoraDb t;
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE) VALUES ('99999999');"));
    RecordingUi ui(q.db);
    // Set to something other than 0, so that the final check proves the run reset the maximum even
    // without a single record to show.
    ui.max = 5;

    EXPECT_TRUE(Converte(SoClientes(), t, q, ui));

    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCLIENTE FROM CLIENTE")).empty());
    EXPECT_EQ(ui.Captions(), (QStringList{Esvaziando("CLIENTE"), QString()}));
    EXPECT_EQ(ui.max, 0);
}

// Source text that would change a statement spliced by hand.
// Cleaning is linear in a value's length. Texts of megabytes full of double
// quotes (each taken out one at a time by the rule) clean in well under the
// bound below, and to what the rule makes of their first thousands of
// characters: every rule here keeps at most a column's width from the front,
// but the mother's name, which only loses its quotes.
TEST(Clientes, TextsOfMegabytesFullOfQuotesCleanAsTheirBeginningDoes)
{
    // One piece holds quotes, spaces, accents, an apostrophe, a comma, digits and a dash, which
    // gives each of the rules below something to do however far it reads.
    const QString unidade = QStringLiteral("\" Jo\"ão d'Ávila, 31-9 \"");
    QString enorme;
    while (enorme.size() < 2'000'000)
        enorme += unidade;
    // Far longer than any width the setters in the table keep, even after the quotes are taken
    // out, so the short text must give the same result as the long one.
    const QString comeco = enorme.left(2000);
    using Setter = void (TConverteCliente::*)(const QString&);
    using Getter = QString (TConverteCliente::*)() const;
    const struct {
        const char* nome;
        Setter set;
        Getter get;
    } casos[] = {
        {"name", &TConverteCliente::SetNome, &TConverteCliente::Nome},
        {"contact, trimmed after each quote", &TConverteCliente::SetContato, &TConverteCliente::Contato},
        {"code, zero-filled and unmasked after each quote", &TConverteCliente::SetCodCliente,
         &TConverteCliente::CodCliente},
        {"person type, nothing after each quote", &TConverteCliente::SetPessoa_FJ, &TConverteCliente::Pessoa_FJ},
        {"postcode", &TConverteCliente::SetCep, &TConverteCliente::Cep},
    };
    // Two records side by side, one fed the long text and one its beginning, so the expected value
    // comes from the same setter and need not be written out.
    platform::FbDatabase semArquivo;
    TConverteCliente grande(&semArquivo), pequeno(&semArquivo);
    QElapsedTimer relogio;
    relogio.start();
    for (const auto& c : casos) {
        (grande.*c.set)(enorme);
        (pequeno.*c.set)(comeco);
        EXPECT_EQ((grande.*c.get)(), (pequeno.*c.get)()) << c.nome;
        // Without this check, two empty results would count as equal and a setter that lost its
        // text would pass.
        EXPECT_FALSE((grande.*c.get)().isEmpty()) << c.nome;
    }
    grande.SetNomeMae(enorme);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, millions of
    // characters, if they differed.
    EXPECT_TRUE(grande.NomeMae() == QString(enorme).remove(u'"')) << "the mother's name loses its quotes alone";
    // The clock has run since before the first setter, so the bound covers all the cases together.
    // Work growing with the square of the length would go far beyond it.
    EXPECT_LT(relogio.elapsed(), 5000) << "a text of 2 million characters took " << relogio.elapsed() << " ms";
}

// Each text goes into the name, address, contact, a free field and the city at once. Between them
// they hold both kinds of quote, a complete second statement, comment marks, a value far wider
// than its columns and letters outside Win1252.
const QString kHostis[] = {
    QStringLiteral("O'Reilly"),
    QStringLiteral("\"Aspas\" duplas"),
    QStringLiteral("x'); DELETE FROM CIDADES; --"),
    QStringLiteral("a\\b ; -- c /* d"),
    QString(10000, u'z'),
    QStringLiteral("Łódź 中文"),
};

// The expected values come from the record's own setters, so this test judges the way from the
// source to the stored row and leaves the cleaning rules to the setter table.
TEST(Clientes, HostileTextIsStoredCleanedAndChangesNoStatement)
{
    TelmoraDb t;
    std::vector<Linha> linhas;
    Linhas esperados, cidades{{"00001", "FICA", "MG"}};
    platform::FbDatabase semArquivo;
    TConverteCliente oraculo(&semArquivo);
    int codigo = 10;
    for (const QString& texto : kHostis) {
        linhas.push_back({{"CLIENTE", QString::number(codigo)}, {"RAZAO_SOCIAL", texto}, {"ENDERECO", texto},
                          {"CONTATO", texto}, {"PAI", texto}, {"CIDADE", texto}, {"ESTADO", "SP"}});
        oraculo.SetNome(texto);
        oraculo.SetEndereco(texto);
        oraculo.SetContato(texto);
        oraculo.SetCampoLivre3(texto);
        // City codes follow the customers: 00001 is taken by FICA, so customer 10 creates 00002
        // and customer 15 creates 00007.
        const QString cidade = QStringLiteral("%1").arg(codigo - 8, 5, 10, QLatin1Char('0'));
        esperados.push_back({QString::number(codigo).rightJustified(8, u'0'), oraculo.Nome(), oraculo.Endereco(),
                             oraculo.Contato(), oraculo.CampoLivre3(), cidade});
        // A city name does not pass through the record's setters: it is cut to 30 characters first
        // and then put in upper case. The text with the DELETE is shorter than that and arrives
        // whole.
        cidades.push_back({cidade, TConversao::Maiusculo(texto.left(30)), "SP"});
        ++codigo;
    }
    InsereClientes(t, linhas);
    // A UTF8 file, because Polish and Chinese letters could not be stored in a Win1252 one.
    QuavinoDb q(QStringLiteral("UTF8"));
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00001', 'FICA', 'MG');"));
    RecordingUi ui(q.db);

    EXPECT_TRUE(Converte(SoClientes(), t, q, ui));

    EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
    EXPECT_EQ(q.Committed(QStringLiteral(
                  "SELECT CODCLIENTE, NOME, ENDERECO, CONTATO, CAMPOLIVRE3, CODCIDADE FROM CLIENTE ORDER BY CODCLIENTE")),
              esperados);
    // FICA must still be the first row: had the DELETE in the source text run as a statement, the
    // city would be gone.
    EXPECT_EQ(q.Committed(kCidadesQ), cidades);
}

// Ł has no place in the Win1252 character set, so the second customer is refused by the database
// itself. The first one is fine on its own but is undone with it, since the table is kept or
// dropped as a whole.
TEST(Clientes, ALetterAWin1252FileCannotHoldEndsTheRunSayingWhichOne)
{
    TelmoraDb t;
    InsereClientes(t, {{{"CLIENTE", "1"}, {"RAZAO_SOCIAL", "Ana"}},
                       {{"CLIENTE", "2"}, {"RAZAO_SOCIAL", QStringLiteral("Łukasz")}}});
    QuavinoDb q;
    RecordingUi ui(q.db);

    EXPECT_FALSE(Converte(SoClientes(), t, q, ui));

    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro)) << ui.Messages()[0].toStdString();
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("Cannot transliterate character"))) << ui.Messages()[0].toStdString();
    // The message has three parts, checked one by one: the database's own words, the character
    // with its code point and column, and the source row to look for.
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("O caractere 'Ł' (U+0141) do valor da coluna CLIENTE.NOME")))
        << ui.Messages()[0].toStdString();
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("TBL_CLIENTE, registro 2 de 2, CLIENTE = '2'")))
        << ui.Messages()[0].toStdString();
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCLIENTE FROM CLIENTE")).empty());
}

}  // namespace
