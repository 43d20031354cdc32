// Suppliers: the record's setters, its insert on a real Quavino file, and the
// reader end to end with its city look-ups; customers and suppliers through
// the command line.
#include <gtest/gtest.h>

#include "partners/Fornecedor.h"
#include "support/Fixtures.h"

using namespace testsupport;
using Linhas = std::vector<QStringList>;

namespace {

const CasoSetter<TConverteFornece> kSetters[] = {
    {"code padded to 6", &TConverteFornece::SetCodFornec, &TConverteFornece::CodFornec, "12", "000012"},
    {"code cut to 6", &TConverteFornece::SetCodFornec, &TConverteFornece::CodFornec, "1234567", "123456"},
    {"empty code is six zeros", &TConverteFornece::SetCodFornec, &TConverteFornece::CodFornec, "", "000000"},
    {"only apostrophes give empty text", &TConverteFornece::SetNome, &TConverteFornece::Nome, "'''", ""},
    {"name: apostrophes out, trimmed, upper, accents", &TConverteFornece::SetNome, &TConverteFornece::Nome,
     QStringLiteral(" Açúcar D'Ouro Ltda "), QStringLiteral("ACúCAR DOURO LTDA")},
    {"name cut to 50", &TConverteFornece::SetNome, &TConverteFornece::Nome, QString(55, u'a'), QString(50, u'A')},
    {"trade name cut to 40", &TConverteFornece::SetNomeFantasia, &TConverteFornece::NomeFantasia,
     QString(45, u'b'), QString(40, u'B')},
    {"address keeps its blanks", &TConverteFornece::SetEndereco, &TConverteFornece::Endereco, " Rua X ", " Rua X "},
    {"address cut to 50", &TConverteFornece::SetEndereco, &TConverteFornece::Endereco, QString(51, u'c'),
     QString(50, u'c')},
    {"complement cut, then trimmed", &TConverteFornece::SetComplemento, &TConverteFornece::Complemento,
     QString(58, u' ') + "abcd", "ab"},
    {"postcode digits", &TConverteFornece::SetCep, &TConverteFornece::Cep, "30.140-071", "30140071"},
    {"CNPJ digits, 14 at most", &TConverteFornece::SetCgcCpf, &TConverteFornece::CgcCpf, "17.155.730/0001-64",
     "17155730000164"},
    {"phone digits of the first 16", &TConverteFornece::SetFone, &TConverteFornece::Fone,
     "(31) 3333-4444 ramal 99", "3133334444"},
    {"state cut, case kept", &TConverteFornece::SetEstado, &TConverteFornece::Estado, "mg", "mg"},
    {"city code padded", &TConverteFornece::SetCodCidade, &TConverteFornece::CodCidade, "12", "00012"},
    {"empty city code stays empty", &TConverteFornece::SetCodCidade, &TConverteFornece::CodCidade, "", ""},
    {"active flag keeps its apostrophe", &TConverteFornece::SetAtivo, &TConverteFornece::Ativo, "'s", "'"},
    {"active flag upper", &TConverteFornece::SetAtivo, &TConverteFornece::Ativo, "sim", "S"},
    {"cash account trimmed, 7", &TConverteFornece::SetContaCx, &TConverteFornece::ContaCx, " 1.1.01.001 ",
     "1.1.01."},
};

TEST(FornecedorRegistro, EverySetterCleansItsValue)
{
    ConfereSetters(kSetters, QStringLiteral("x'y"));
}

const QString kFornece = QStringLiteral(
    "SELECT CODFORNEC, NOME, NOMEFANTASIA, ENDERECO, BAIRRO, CEP, CODCIDADE, ESTADO, PESSOA_FJ, CGCCPF, INSCEST, "
    "FONE, FAX, CODCLIENTE, ATIVO, CONTACX FROM FORNECE ORDER BY CODFORNEC");

// One record object is reused for three inserts, so what the second row holds without being set
// shows which properties outlive a write.
TEST(FornecedorEscrita, WritesEmptyTextNotNullAndClearsAllButFourProperties)
{
    QuavinoDb q;
    TConverteFornece r(&q.db);
    r.SetCodFornec(QStringLiteral("7"));
    r.SetNome(QStringLiteral("Forn"));
    r.SetAtivo(QStringLiteral("S"));
    r.SetContaCx(QStringLiteral("1101"));
    r.SetCodcliente(QStringLiteral("5"));
    r.GravaFornecedor();
    // The cleared code reads as six zeros, not as empty text, just as the setter turns "" into
    // "000000".
    EXPECT_EQ(r.CodFornec(), "000000");
    EXPECT_EQ(r.Nome(), "");
    EXPECT_EQ(r.Ativo(), "S") << "not part of the clearing";

    // Only the code is set here, so the customer code, active flag and cash account found in the
    // second row are carried over from the first.
    r.SetCodFornec(QStringLiteral("8"));
    r.GravaFornecedor();
    // The code has to be set again because the successful insert reset it. Repeating 8 collides
    // with the row just written.
    r.SetCodFornec(QStringLiteral("8"));
    r.SetNome(QStringLiteral("Repetido"));
    EXPECT_THROW(r.GravaFornecedor(), std::exception);
    // Clearing comes after the insert succeeds, so a caller that catches the exception still holds
    // the refused values and must overwrite them before reusing the record.
    EXPECT_EQ(r.Nome(), "REPETIDO") << "a refused row is not cleared";

    // The refused insert leaves the transaction usable: the two earlier rows are still in it and
    // are committed here.
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(kFornece),
              (Linhas{{"000007", "FORN", "", "", "", "", "", "", "", "", "", "", "", "00000005", "S", "1101"},
                      {"000008", "", "", "", "", "", "", "", "", "", "", "", "", "00000005", "S", "1101"}}));
}

// --- The reader, end to end ----------------------------------------------------

const QStringList kColunasOrigem{"FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "BAIRRO", "ENDERECO", "CIDADE", "UF",
                                 "CEP",        "FONE",         "CGC_CPF",       "FAX",    "TIPO_PESSOA", "INSCRICAO"};

// Builds the run's parameters from the three tables these tests use. Cities default to off, so any
// row that appears in CIDADES during such a run comes from a customer's or supplier's look-up.
TListaParametros Selecao(bool clientes, bool fornecedores, bool cidades = false)
{
    TSelecaoTabelas s;
    s.Marca(Parametro::Clientes, clientes);
    s.Marca(Parametro::Fornecedores, fornecedores);
    s.Marca(Parametro::Cidades, cidades);
    return Parametros(s);
}

const QString kCidadesQ = QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES ORDER BY CODCIDADE");

TEST(Fornecedores, EveryColumnMappedCitiesLookedUpOrSkipped)
{
    TelmoraDb t;
    // Values follow kColunasOrigem, where BAIRRO comes before ENDERECO, the reverse of kFornece.
    // The four rows cover a city to create, the city text "00000", a blank city among nulls, and a
    // city already created by an earlier row.
    t.Insert(QStringLiteral("TBL_FORNECEDOR"), kColunasOrigem,
             {{"12", QStringLiteral("Distribuidora Pão d'Ouro"), "  ", " Centro ", "Rua A, 1", "Betim", "MG",
               "32600-000", "(31) 3531-0000", "17.155.730/0001-64", "(31) 3531-0001", "J", "isento"},
              {"1234567", "Bebidas Ltda", "Bebidas", "B", "E", "00000", "MG", "", "", "", "", "J", ""},
              {"3", "Sem cidade", QVariant(), QVariant(), QVariant(), "   ", "SP", QVariant(), QVariant(), QVariant(),
               QVariant(), "F", QVariant()},
              {"4", "Mesma cidade", "", "", "", "Betim", "MG", "", "", "", "", "J", ""}});
    QuavinoDb q;
    // Supplier 999999 must vanish when the table is cleared. City 00041 makes the next new city
    // 00042, which shows that numbering goes on from the codes already there.
    q.Apply(QStringLiteral("INSERT INTO FORNECE (CODFORNEC) VALUES ('999999');"
                           "INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00041', 'CONTAGEM', 'MG');"));
    RecordingUi ui(q.db);

    EXPECT_TRUE(Converte(Selecao(false, true), t, q, ui));

    // Betim is named by two suppliers but gets one row, and neither "00000" nor the blank city
    // creates any.
    EXPECT_EQ(q.Committed(kCidadesQ), (Linhas{{"00041", "CONTAGEM", "MG"}, {"00042", "BETIM", "MG"}}));
    const QString nome = QStringLiteral("DISTRIBUIDORA PAO DOURO");
    // Rows come back by code, not in source order. A blank or null trade name takes the company
    // name, 1234567 is stored as 123456, and the customer code, active flag and cash account stay
    // empty because the reader fills none of them.
    EXPECT_EQ(q.Committed(kFornece),
              (Linhas{{"000003", "SEM CIDADE", "SEM CIDADE", "", "", "", "", "SP", "F", "", "", "", "", "", "", ""},
                      {"000004", "MESMA CIDADE", "MESMA CIDADE", "", "", "", "00042", "MG", "J", "", "", "", "", "",
                       "", ""},
                      {"000012", nome, nome, "Rua A, 1", "Centro", "32600000", "00042", "MG", "J", "17155730000164",
                       "ISENTO", "3135310000", "3135310001", "", "", ""},
                      {"123456", "BEBIDAS LTDA", "BEBIDAS", "E", "B", "", "", "MG", "J", "", "", "", "", "", "", ""}}))
        << "the supplier after one with a city has none of its own";
    // The clearing is announced first, then each source row with the total, and the last caption
    // is empty so that no progress text stays behind.
    EXPECT_EQ(ui.Captions(), (QStringList{Esvaziando("FORNECE"), "Convertendo Fornecedores - Registro 1 de 4",
                                          "Convertendo Fornecedores - Registro 2 de 4",
                                          "Convertendo Fornecedores - Registro 3 de 4",
                                          "Convertendo Fornecedores - Registro 4 de 4", ""}));
    EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
}

TEST(Fornecedores, AnEmptySourceStillEmptiesTheTable)
{
    TelmoraDb t;
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO FORNECE (CODFORNEC) VALUES ('999999');"));
    RecordingUi ui(q.db);
    // No source rows still counts as a successful run, and the old supplier is removed all the
    // same.
    EXPECT_TRUE(Converte(Selecao(false, true), t, q, ui));
    EXPECT_TRUE(q.Committed(kFornece).empty());
    EXPECT_EQ(ui.max, 0);
}

// The codes 1234567 and 1234568 both become 123456, so the second insert breaks the primary key
// and ends the run.
TEST(Fornecedores, TwoCodesSharingTheirFirstSixEndTheRunAfterTheCustomersStay)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CLIENTE"), {"CLIENTE", "RAZAO_SOCIAL", "CIDADE", "ESTADO"},
             {{"1", "Cliente", "Betim", "MG"}});
    // The first supplier brings a new city, Sabará, before the second one fails. That gives the
    // rollback a city to undo as well as a supplier row.
    t.Insert(QStringLiteral("TBL_FORNECEDOR"), {"FORNECEDOR", "RAZAO_SOCIAL", "CIDADE", "UF"},
             {{"1234567", "A", "Sabará", "MG"}, {"1234568", "B", "", ""}});
    QuavinoDb q;
    RecordingUi ui(q.db);

    EXPECT_FALSE(Converte(Selecao(true, true), t, q, ui));

    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("PK_FORNECE"))) << ui.Messages()[0].toStdString();
    // The customer and its city survive the suppliers' failure, so the customers' work is
    // committed before the suppliers' rows are written.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCLIENTE, CODCIDADE FROM CLIENTE")), (Linhas{{"00000001", "00001"}}));
    EXPECT_EQ(q.Committed(kCidadesQ), (Linhas{{"00001", "BETIM", "MG"}})) << "the suppliers' new city is undone";
    EXPECT_TRUE(q.Committed(kFornece).empty());
}

TEST(Fornecedores, HostileTextChangesNoStatement)
{
    const QString hostis[] = {
        QStringLiteral("O'Reilly"), QStringLiteral("\"Aspas\" duplas"), QStringLiteral("x'); DELETE FROM CIDADES; --"),
        QStringLiteral("a\\b ; -- c /* d"), QString(10000, u'z'), QStringLiteral("Łódź 中文"),
    };
    TelmoraDb t;
    std::vector<QVariantList> linhas;
    Linhas esperados;
    // This database is never opened: the record bound to it is used only for its setters and
    // getters.
    platform::FbDatabase semArquivo;
    TConverteFornece oraculo(&semArquivo);
    // Starting at 10 keeps the codes at two digits, so ordering by the padded code returns the
    // rows in the order of the list.
    int codigo = 10;
    for (const QString& texto : hostis) {
        linhas.push_back({QString::number(codigo), texto, texto, texto, texto, "SP"});
        // Expected values come from the setters themselves. This test therefore checks that
        // cleaned text reaches the table unchanged, while the cleaning rules are pinned by
        // kSetters.
        oraculo.SetNome(texto);
        oraculo.SetEndereco(texto);
        oraculo.SetBairro(texto);
        esperados.push_back({QString::number(codigo).rightJustified(6, u'0'), oraculo.Nome(), oraculo.Endereco(),
                             oraculo.Bairro()});
        ++codigo;
    }
    t.Insert(QStringLiteral("TBL_FORNECEDOR"), {"FORNECEDOR", "RAZAO_SOCIAL", "ENDERECO", "BAIRRO", "CIDADE", "UF"},
             linhas);
    // The Polish and Chinese letters do not fit a single-byte Western character set, so this file
    // is created in UTF8.
    QuavinoDb q(QStringLiteral("UTF8"));
    // This row is the witness for the text that contains DELETE FROM CIDADES: if that text ran as
    // a statement, FICA would be gone.
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00001', 'FICA', 'MG');"));
    RecordingUi ui(q.db);

    EXPECT_TRUE(Converte(Selecao(false, true), t, q, ui));

    EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODFORNEC, NOME, ENDERECO, BAIRRO FROM FORNECE ORDER BY 1")), esperados);
    // The same six texts serve as city names and stay distinct after cleaning, so the count is 1 +
    // 6 = 7.
    EXPECT_EQ(q.Committed(kCidadesQ).size(), 1 + std::size(hostis)) << "FICA kept, one new city a row";
    EXPECT_EQ(q.Committed(kCidadesQ)[0], (QStringList{"00001", "FICA", "MG"}));
}

// Customers and suppliers clear their table with no handler of their own: a
// table that cannot be emptied ends the run, and nothing of it is written.
TEST(Fornecedores, ATableThatCannotBeClearedEndsTheRunWithTheDatabaseText)
{
    // The flag selects customers when true and suppliers when false, so each pass runs only the
    // table that was dropped.
    for (const auto& [tabela, clientes] : {std::pair{"CLIENTE", true}, std::pair{"FORNECE", false}}) {
        SCOPED_TRACE(tabela);
        TelmoraDb t;
        // Both sources name Betim, so a look-up made before the failed clearing would leave a row
        // in CIDADES.
        t.Insert(QStringLiteral("TBL_CLIENTE"), {"CLIENTE", "CIDADE", "ESTADO"}, {{"1", "Betim", "MG"}});
        t.Insert(QStringLiteral("TBL_FORNECEDOR"), {"FORNECEDOR", "CIDADE", "UF"}, {{"1", "Betim", "MG"}});
        QuavinoDb q;
        q.Apply(QStringLiteral("DROP TABLE %1;").arg(QString::fromLatin1(tabela)));
        RecordingUi ui(q.db);

        EXPECT_FALSE(Converte(Selecao(clientes, !clientes), t, q, ui));

        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages()[0].startsWith(kErro)) << ui.Messages()[0].toStdString();
        EXPECT_TRUE(ui.Messages()[0].contains(QString::fromLatin1(tabela))) << ui.Messages()[0].toStdString();
        EXPECT_TRUE(q.Committed(kCidadesQ).empty()) << "no city looked up for a table that was never cleared";
        // The failure comes before any caption, even the one that announces the clearing.
        EXPECT_TRUE(ui.Captions().isEmpty());
    }
}

TEST(LinhaDeComando, ConvertsCitiesCustomersAndSuppliersInOrder)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"1", "BELO HORIZONTE"}});
    t.Insert(QStringLiteral("TBL_CLIENTE"), {"CLIENTE", "RAZAO_SOCIAL", "CIDADE", "ESTADO", "LIMITE_CREDITO"},
             {{"1", QStringLiteral("João"), "Belo Horizonte", "", 250.75}, {"2", "Maria", "Nova Lima", "MG", QVariant()}});
    t.Insert(QStringLiteral("TBL_FORNECEDOR"), {"FORNECEDOR", "RAZAO_SOCIAL", "CIDADE", "UF"},
             {{"9", "Fornecedor", "Nova Lima", "MG"}});
    QuavinoDb q;
    // The test lets go of the file before the command line opens it by path.
    q.db.Disconnect();

    // The tables are named in reverse on purpose: the run must follow its own order, since
    // customers and suppliers look up cities that the first step converts.
    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables",
                         "fornecedores,clientes,cidades"});

    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    const qsizetype cidades = s.out.indexOf(QStringLiteral("Convertendo Cidades - Registro 1 de 1"));
    const qsizetype clientes = s.out.indexOf(QStringLiteral("Convertendo Clientes - Registro 1 de 2"));
    const qsizetype fornecedores = s.out.indexOf(QStringLiteral("Convertendo Fornecedores - Registro 1 de 1"));
    // indexOf gives -1 for a missing text, so requiring the first position to be at least 0 and
    // the others to rise also proves that all three captions were printed.
    EXPECT_TRUE(cidades >= 0 && cidades < clientes && clientes < fornecedores) << s.out.toStdString();
    // Belo Horizonte is matched whatever its case and with an empty state, so it keeps 00001. Nova
    // Lima is created as 00002 by the second customer and reused by the supplier.
    EXPECT_EQ(q.Committed(kCidadesQ), (Linhas{{"00001", "BELO HORIZONTE", ""}, {"00002", "NOVA LIMA", "MG"}}));
    // A null credit limit is stored as 0, while 250.75 keeps its decimals.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCLIENTE, NOME, CODCIDADE, LIMITECREDITO FROM CLIENTE ORDER BY 1")),
              (Linhas{{"00000001", "JOAO", "00001", "250.75"}, {"00000002", "MARIA", "00002", "0"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODFORNEC, CODCIDADE FROM FORNECE")), (Linhas{{"000009", "00002"}}));
}

}  // namespace
