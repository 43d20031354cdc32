// Customers: the record's setters, the statements its writer builds (run on a
// real Quavino file) and the reader end to end from a Telmora source through
// ODBC, with the city look-ups it makes.
#include <gtest/gtest.h>

#include "partners/Cliente.h"
#include "platform/FbQuery.h"
#include "support/Fixtures.h"

using namespace testsupport;
using Linhas = std::vector<QStringList>;

namespace {

QString Hoje() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }

using Setter = void (TConverteCliente::*)(const QString&);
using Getter = QString (TConverteCliente::*)() const;

struct CasoSetter {
    const char* nome;
    Setter set;
    Getter get;
    QString entrada;
    QString esperado;
};

// One row per rule worth catching; the Part's worked examples among them.
const CasoSetter kSetters[] = {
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

TEST(ClienteRegistro, EverySetterCleansItsValue)
{
    platform::FbDatabase semArquivo;
    for (const CasoSetter& c : kSetters) {
        TConverteCliente r(&semArquivo);
        (r.*c.set)(QStringLiteral("x\"y"));  // a value of another shape first
        (r.*c.set)(c.entrada);
        EXPECT_EQ((r.*c.get)(), c.esperado) << c.nome;
    }
}

TEST(ClienteRegistro, BlankCodesKeepWhatTheyHeld)
{
    platform::FbDatabase semArquivo;
    TConverteCliente r(&semArquivo);
    r.SetCodPais(QStringLiteral("55"));
    r.SetCodVendend1(QStringLiteral("7"));
    r.SetCodPrazo(QStringLiteral("30"));
    r.SetCodClasCli(QStringLiteral("A1"));
    EXPECT_EQ(r.CodPais(), "0055");
    EXPECT_EQ(r.CodVendend1(), "0007");
    EXPECT_EQ(r.CodPrazo(), "030");

    r.SetCodPais(QStringLiteral("  "));
    r.SetCodVendend1(QStringLiteral(" "));
    r.SetCodPrazo(QString());
    r.SetCodClasCli(QString());
    r.LimpaVariavel();
    EXPECT_EQ(r.CodPais(), "0055");
    EXPECT_EQ(r.CodVendend1(), "0007");
    EXPECT_EQ(r.CodPrazo(), "030");
    EXPECT_EQ(r.CodClasCli(), "A1");

    r.SetCodPrazo(QStringLiteral(" 5"));  // cut and padded untrimmed
    EXPECT_EQ(r.CodPrazo(), "05");
}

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

    EXPECT_EQ(r.CodCliente(), "00000000");
    EXPECT_EQ(r.Nome(), "");
    EXPECT_EQ(r.Pessoa_FJ(), "F");
    EXPECT_EQ(r.Ativo(), "S");
    EXPECT_EQ(r.CliBloqueado(), "N");
    EXPECT_EQ(r.MalaDiretaEletr(), "N");
    EXPECT_EQ(r.DT_Cadastro(), Hoje());
    EXPECT_EQ(r.Dt_Ult_Alteracao(), Hoje());
    EXPECT_EQ(r.DT_Nascimento(), "");
    EXPECT_EQ(r.Contato(), "Rui") << "not part of the clearing";
}

const QString kLinhaCliente = QStringLiteral(
    "SELECT CODCLIENTE, NOME, CLIBLOQUEADO, MALADIRETAELETR, PROTESTARCLIENTE, ATIVO, LIMITECREDITO, "
    "DT_NASCIMENTO, DT_CADASTRO, DATA_ULT_ALTERACAO, DT_ULTVENDA, DT_VALCAD, FAX, CODPAIS FROM CLIENTE");

TEST(ClienteEscrita, AFreshRecordWritesTodayFlagsAndEmptyTextNotNull)
{
    QuavinoDb q;
    TConverteCliente r(&q.db);
    EXPECT_TRUE(r.ExecutaSql(TConverteCliente::kInsere));
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(kLinhaCliente),
              (Linhas{{"00000000", "", "N", "N", "N", "S", "0", "<null>", Hoje(), Hoje(), "<null>", "<null>", "", ""}}));
}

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
    ASSERT_TRUE(r.ExecutaSql(TConverteCliente::kInsere));
    EXPECT_EQ(r.CodCliente(), "00000000") << "cleared after the write";
    EXPECT_EQ(r.CodPais(), "0055") << "not cleared";

    r.SetCodCliente(QStringLiteral("42"));
    r.SetNome(QStringLiteral("Novo"));
    r.SetCliBloqueado(QStringLiteral("S"));
    r.SetLimiteCredito(0);
    EXPECT_EQ(r.Dt_Ult_Venda(), "01.12.2026") << "not part of the clearing";
    const QString update = r.AtualizaCliente();
    EXPECT_TRUE(update.contains(QStringLiteral("cliente.dt_nascimento = NULL"))) << update.toStdString();
    EXPECT_FALSE(update.contains(QStringLiteral("cliente.codCliente ="))) << "the key only in the condition";

    q.transaction.Commit();
    EXPECT_EQ(q.Committed(kLinhaCliente),
              (Linhas{{"00000042", "O'BRIEN", "S", "N", "N", "S", "1500.5", "15.03.1980", Hoje(), Hoje(),
                       "01.12.2026", "<null>", "", "0055"}}));

    ASSERT_TRUE(r.ExecutaSql(TConverteCliente::kAtualiza));
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(kLinhaCliente),
              (Linhas{{"00000042", "NOVO", "N", "N", "N", "S", "0", "<null>", Hoje(), Hoje(), "01.12.2026",
                       "<null>", "", "0055"}}));
}

TEST(ClienteEscrita, CreditLimitHasAPointWhateverTheDecimalSeparator)
{
    for (QChar separador : {QChar(u','), QChar(u'.')}) {
        platform::RegionalSettings s;
        s.DecimalSeparator = separador;
        RegionalScope local(s);
        QuavinoDb q;
        TConverteCliente r(&q.db);
        r.SetCodCliente(QStringLiteral("1"));
        r.SetLimiteCredito(1234.75);
        r.ExecutaSql(TConverteCliente::kInsere);
        q.transaction.Commit();
        EXPECT_EQ(q.Committed(QStringLiteral("SELECT LIMITECREDITO FROM CLIENTE")), (Linhas{{"1234.75"}}));
    }
}

TEST(ClienteEscrita, ARefusedInsertRaisesAndKeepsTheFailedCustomer)
{
    QuavinoDb q;
    TConverteCliente r(&q.db);
    r.SetCodCliente(QStringLiteral("5"));
    r.ExecutaSql(TConverteCliente::kInsere);
    r.SetCodCliente(QStringLiteral("5"));
    r.SetNome(QStringLiteral("Repetido"));
    EXPECT_THROW(r.ExecutaSql(TConverteCliente::kInsere), std::exception);
    EXPECT_EQ(r.CodCliente(), "00000005");
    EXPECT_EQ(r.Nome(), "REPETIDO");

    r.SetCodCliente(QStringLiteral("6"));
    r.SetDT_Cadastro(QStringLiteral("31/02/2020"));  // no such day: the database says so
    EXPECT_THROW(r.ExecutaSql(TConverteCliente::kInsere), std::exception);
}

TEST(ClienteEscrita, CountAndClearing)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE) VALUES ('00000001');"));
    TConverteCliente r(&q.db);
    r.GravaNCliente(1234);
    r.LimpaTabela();  // commits the count too
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODEMPRESA, NUMEROCLIENTES FROM NCLIENTE")),
              (Linhas{{"00", "1234"}}));
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCLIENTE FROM CLIENTE")).empty());
}

}  // namespace
