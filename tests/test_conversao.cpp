// The converter base on a real Quavino file, and the parameter list a run reads.
#include <gtest/gtest.h>

#include "core/Ui.h"
#include "core/classConversao.h"
#include "platform/FbError.h"
#include "shell/execucao/ListaParametros.h"
#include "shell/execucao/TabelasConversao.h"
#include "support/Fixtures.h"

using namespace platform;
using testsupport::QuavinoDb;
using testsupport::RecordingUi;

namespace {

// Lets the tests read the write-error flag a derived converter sees.
class ConversaoAberta : public TConversao {
public:
    using TConversao::TConversao;
    bool Erro() const { return ErroGravacao; }
};

struct ZeroCase {
    const char* valor;
    int qtd;
    const char* esperado;
};

// The width is a minimum: "7" with 5 gets four zeros, while "123456" with 5 comes back whole.
// Spaces count as characters and are not trimmed, so " 7" with 3 gets a single zero and becomes "0
// 7".
TEST(StrZero, FillsOnTheLeftAndNeverCuts)
{
    const ZeroCase casos[] = {{"7", 5, "00007"}, {"123456", 5, "123456"}, {"", 3, "000"},
                              {"AB", 4, "00AB"}, {"12345", 5, "12345"},   {" 7", 3, "0 7"}};
    for (const auto& c : casos)
        EXPECT_EQ(TConversao::StrZero(QString::fromUtf8(c.valor), c.qtd), QString::fromUtf8(c.esperado)) << c.valor;
}

// Names no transaction, so the statement runs in the database's default one. Several tests call
// this with q.transaction inactive and then cancel or confirm it, so they rely on the query
// starting that transaction by itself.
void Executa(FbDatabase& db, const QString& sql)
{
    FbQuery q(&db);
    q.SetSQL(sql);
    q.ExecSQL();
}

// Takes the three operations through both states of the transaction. Confirming or cancelling an
// inactive one and starting an active one must all pass without an exception, so a caller need not
// ask for the state first.
TEST(Transacoes, OperationsOnlyActWhenTheyHaveSomethingToDo)
{
    QuavinoDb q;
    RecordingUi ui(q.db);
    TConversao c(&q.db);
    c.PConfirmaTransacao(q.transaction);  // inactive: nothing, no error
    c.PCancelaTransacao(q.transaction);
    EXPECT_FALSE(q.transaction.Active());
    c.PIniciaTransacao(q.transaction);
    c.PIniciaTransacao(q.transaction);  // already active: left as it is
    EXPECT_TRUE(q.transaction.Active());
    Executa(q.db, QStringLiteral("INSERT INTO CIDADES (CODCIDADE) VALUES ('00001')"));
    c.PCancelaTransacao(q.transaction);
    EXPECT_FALSE(q.transaction.Active());
    // Empty because the cancel rolled the insert back. A cancel that committed would also leave
    // the transaction inactive, and only this line would tell the two apart.
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")).empty());
}

// City 00001 is inserted before the clearing and 00002 after it. The clearing commits, so the
// cancel that follows can undo only 00002, and 00001 stays in the file. A caller must therefore
// not count on rolling back anything written before a call to PLimpaTabela.
TEST(LimpaTabela, ClearingCommitsEverythingBeforeIt)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO GRUPROD (CODGRUPO) VALUES ('001');"));
    RecordingUi ui(q.db);
    ConversaoAberta c(&q.db);
    Executa(q.db, QStringLiteral("INSERT INTO CIDADES (CODCIDADE) VALUES ('00001')"));
    c.PLimpaTabela(QStringLiteral("GRUPROD"));
    // The clearing ends the transaction and does not open another; the next insert runs in a new
    // one.
    EXPECT_FALSE(q.transaction.Active());
    Executa(q.db, QStringLiteral("INSERT INTO CIDADES (CODCIDADE) VALUES ('00002')"));
    c.PCancelaTransacao(q.transaction);  // undoes only what came after the clearing

    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")),
              (std::vector<QStringList>{{"00001"}}));
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODGRUPO FROM GRUPROD")).empty());
    EXPECT_FALSE(c.Erro());
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// The client row refers to city 00001, so the foreign key makes the database refuse to delete it.
// PLimpaTabela does not throw on this: it shows one message, sets the flag and returns, so a
// caller learns of the failure only from the flag.
TEST(LimpaTabela, FailingDeletionIsShownFlaggedAndPassedOver)
{
    QuavinoDb q;
    q.Apply(QStringLiteral(
        "ALTER TABLE CLIENTE ADD CONSTRAINT FK_CLIENTE_CIDADE FOREIGN KEY (CODCIDADE) "
        "REFERENCES CIDADES (CODCIDADE);"
        "INSERT INTO CIDADES (CODCIDADE) VALUES ('00001');"
        "INSERT INTO CLIENTE (CODCLIENTE, CODCIDADE) VALUES ('00000001', '00001');"));
    RecordingUi ui(q.db);
    ConversaoAberta c(&q.db);
    c.PLimpaTabela(QStringLiteral("CIDADES"));

    EXPECT_TRUE(c.Erro());
    ASSERT_EQ(ui.Messages().size(), 1);
    const QString texto = ui.Messages()[0];
    // The message has three parts: the table's name first, the database's own text in the middle,
    // the advice last. They are checked apart, so the engine's wording may vary as long as it
    // mentions the foreign key.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("E: Erro na Exclusão da tabela CIDADES.\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("FOREIGN KEY"))) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral("\nVerifique se a tabela está em Transação."))) << texto.toStdString();
    // The caller goes on: the transaction is still usable and the rows are still there.
    Executa(q.db, QStringLiteral("INSERT INTO CIDADES (CODCIDADE) VALUES ('00002')"));
    c.PConfirmaTransacao(q.transaction);
    // Two rows: 00001, which the refused deletion left, and 00002, inserted afterwards and
    // confirmed.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES ORDER BY CODCIDADE")).size(), 2u);
}

// Reads the three triggers' state from Firebird's system table, where 1 means switched off and 0
// switched on. A trigger that doesn't exist gives no row at all, and the order by name fixes the
// order of the expected lists.
std::vector<QStringList> EstadoTriggers(const QuavinoDb& q)
{
    return q.Committed(QStringLiteral(
        "SELECT RDB$TRIGGER_NAME, RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN "
        "('PRODUTO_BI0', 'MVGERAL_BI0', 'MVGERAL_AI0') ORDER BY RDB$TRIGGER_NAME"));
}

TEST(Triggers, SwitchedOffAndOn)
{
    QuavinoDb q;
    RecordingUi ui(q.db);
    TConversao c(&q.db);
    c.DesativaTriggers(q.db, q.transaction);
    // DesativaTriggers opens and commits its own transaction. Were it left open, the change would
    // not yet be visible to the committed read that follows.
    EXPECT_FALSE(q.transaction.Active());
    EXPECT_EQ(EstadoTriggers(q), (std::vector<QStringList>{{"MVGERAL_AI0", "1"}, {"MVGERAL_BI0", "1"},
                                                            {"PRODUTO_BI0", "1"}}));
    c.AtivaTriggers(q.db, q.transaction);
    EXPECT_EQ(EstadoTriggers(q), (std::vector<QStringList>{{"MVGERAL_AI0", "0"}, {"MVGERAL_BI0", "0"},
                                                            {"PRODUTO_BI0", "0"}}));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// With one of the three triggers dropped, switching them off fails as a whole: the two that remain
// must end switched on, not half the set off. The message is a warning (W:), unlike the error (E:)
// of a failed clearing, and no exception reaches the caller.
TEST(Triggers, FailureIsAWarningAndRollsBack)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("DROP TRIGGER MVGERAL_AI0;"));
    RecordingUi ui(q.db);
    TConversao c(&q.db);
    c.DesativaTriggers(q.db, q.transaction);
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(QStringLiteral("W: Erro ao desativar as Triggers: ")));
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("MVGERAL_AI0")));
    EXPECT_FALSE(q.transaction.Active());
    // The two that did exist were switched back by the rollback.
    EXPECT_EQ(EstadoTriggers(q), (std::vector<QStringList>{{"MVGERAL_BI0", "0"}, {"PRODUTO_BI0", "0"}}));
}

// Lines are kept as text and read as name=value, split at the first equals sign, so X=1=2 has the
// value "1=2". A line without that sign is never matched by name, which is why the first SetValor
// appends "cidades=S" and leaves the bare CIDADES alone.
TEST(ListaParametros, SetAndReadByNameWithoutCase)
{
    TListaParametros l;
    l.Add(QStringLiteral("CIDADES"));  // a bare line has no name
    EXPECT_EQ(l.Valor(QStringLiteral("CIDADES")), QString());
    l.SetValor(QStringLiteral("cidades"), QStringLiteral("S"));
    EXPECT_EQ(l.Linhas(), (QStringList{"CIDADES", "cidades=S"}));
    EXPECT_EQ(l.Valor(QStringLiteral("CIDADES")), QStringLiteral("S"));
    l.SetValor(QStringLiteral("CIDADES"), QStringLiteral("N"));  // replaces the first named line
    // Replacing a value rewrites the whole line, so the name takes the spelling of the latest
    // call: "cidades=S" becomes "CIDADES=N" in the same position.
    EXPECT_EQ(l.Linhas(), (QStringList{"CIDADES", "CIDADES=N"}));
    l.Add(QStringLiteral("X=1=2"));
    EXPECT_EQ(l.Valor(QStringLiteral("x")), QStringLiteral("1=2"));
    l.SetValor(QStringLiteral("CIDADES"), QString());  // empty value deletes the line
    // Deleting a name that isn't in the list changes nothing and adds no empty line.
    l.SetValor(QStringLiteral("NADA"), QString());
    EXPECT_EQ(l.Linhas(), (QStringList{"CIDADES", "X=1=2"}));
}

// The list is built in two steps that must come in this order to give these lines:
// IniciaListaParametros puts in the bare keys, then CarregaParametros appends a name=value line
// for each ticked table and for the stock option.
TEST(ListaParametros, BuiltFromTheTickedTables)
{
    TListaParametros l;
    IniciaListaParametros(l);
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    s.Marca(Parametro::Produtos);
    CarregaParametros(l, s);
    // The eight tables in their fixed order, then any table added to the
    // list since, then the three other keys.
    QStringList esperadas{"CLIENTES", "CIDADES", "FORNECEDORES", "GRUPOS", "FABRICANTES", "FAMILIAS",
                          "CLASSIFICACAOFISCAL", "PRODUTOS"};
    // Takes the other tables from the program's own list, so adding a table there does not break
    // this test, provided the first eight keep their order.
    for (const TTabelaConversao& t : TabelasConversao())
        if (!esperadas.contains(t.Chave))
            esperadas << t.Chave;
    esperadas << QStringList{"CONVERTEESTOQUE", "CAMINHO BD DESTINO", "CAMINHO BD ORIGEM", "CIDADES=S", "PRODUTOS=S",
                             "CONVERTEESTOQUE=N"};
    EXPECT_EQ(l.Linhas(), esperadas);
    // A table that wasn't ticked reads as empty, not as "N", whereas CONVERTEESTOQUE gets an
    // explicit "N". Code that reads the list must compare with "S" instead of looking for "N".
    EXPECT_EQ(l.Valor(QStringLiteral("CLIENTES")), QString());
    EXPECT_EQ(l.Valor(QStringLiteral("CAMINHO BD DESTINO")), QString());
}

// The operator reads a stop as one text whichever layer raised it, and any
// other error as its layer words it.
TEST(TextoDoErro, AStopOfEitherKindReadsAsTheOperatorsStop)
{
    const QString parada = QStringLiteral("Conversão interrompida pelo operador.");
    // Exception pointers let unrelated classes share one list. Rethrowing them keeps the real
    // class, so ErrorText, given only a std::exception, can still tell a stop from another error.
    const std::pair<std::exception_ptr, QString> casos[] = {
        {std::make_exception_ptr(platform::Stopped()), parada},
        {std::make_exception_ptr(ui::RunStopped()), parada},
        {std::make_exception_ptr(SourceError(QStringLiteral("o driver recusou"))), QStringLiteral("o driver recusou")},
        {std::make_exception_ptr(std::runtime_error("outro")), QStringLiteral("outro")},
    };
    for (const auto& [erro, texto] : casos) {
        try {
            std::rethrow_exception(erro);
        } catch (const std::exception& e) {
            EXPECT_EQ(ui::ErrorText(e), texto);
        }
    }
    // Holds only while ui::RunStopped derives from platform::Stopped. Without that, code that
    // catches the platform's stop would let the operator's stop through.
    EXPECT_THROW(throw ui::RunStopped(), platform::Stopped) << "one catch takes both stops";
}

// An error of the Firebird layer reads as the advice its facts call for,
// then the engine's words; what a layer adds to those words (the row) comes
// after the advice, never inside it.
TEST(TextoDoErro, AQuavinoErrorReadsAsItsAdviceThenTheEnginesWords)
{
    using Kind = FbErrorFacts::Kind;
    FbErrorFacts conflito;
    conflito.kind = Kind::LockConflict;
    // Shows up in the expected advice as "7 segundos", so the text must take the limit from the
    // facts and not from a fixed number.
    conflito.waitLimit = 7;
    // The structure versions are left unset here, and the advice prints a question mark for each
    // instead of a made-up number.
    FbErrorFacts estrutura;
    estrutura.kind = Kind::OtherStructure;
    estrutura.file = QStringLiteral("C:/Q.FB");
    FbErrorFacts preso;
    preso.kind = Kind::FileHeld;
    preso.file = QStringLiteral("C:/Q.FB");
    preso.route = QStringLiteral("localhost:C:/Q.FB");
    preso.localServer = QStringLiteral("localhost");
    // The cause is a copy of estrutura, taken after its fields are filled in; a field set on
    // estrutura later would not reach it. It stands for why the attempt through the server failed,
    // after the file itself was found held.
    preso.cause = std::make_shared<const FbErrorFacts>(estrutura);
    const struct {
        FbErrorFacts fatos;
        const char* inicio;
    } casos[] = {
        {{}, "motor"},
        {conflito, "Outro programa tem alterações ainda não confirmadas na tabela que a conversão usa do Quavino (ou "
                   "as confirmou enquanto a conversão esperava por elas; o limite de espera é de 7 segundos)."},
        {estrutura, "O arquivo C:/Q.FB tem a estrutura em disco (ODS) ?, de outra versão do Firebird; o Firebird "
                    "deste conversor abre a estrutura ?."},
        {preso, "O arquivo C:/Q.FB está aberto por outro programa desta máquina (outra conversão, o Quavino ou um "
                "servidor Firebird), e a conexão por meio de um servidor Firebird (localhost:C:/Q.FB) falhou."},
    };
    // The first case has default facts, which call for no advice, so its text begins directly with
    // the engine's word "motor". The others must begin with their advice and still end with that
    // word.
    for (const auto& c : casos) {
        const FbError erro = FbError(QStringLiteral("motor"), 1).About(c.fatos);
        const QString texto = ui::ErrorText(erro);
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.inicio))) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(u"motor")) << texto.toStdString();
        // WithMessage must keep the facts, or the advice would vanish. Adding to the message
        // lengthens only the end of the text, so the whole of the earlier text is still its
        // beginning.
        EXPECT_EQ(ui::ErrorText(erro.WithMessage(erro.Message() + QStringLiteral("\nlinha 3"))),
                  texto + QStringLiteral("\nlinha 3"));
    }
    EXPECT_EQ(ui::ErrorText(FbError(QStringLiteral("motor")).About(preso)).count(QStringLiteral("(ODS)")), 1)
        << "the attempt through the server is told inside the advice of the held file";
}

}  // namespace

// Each common refusal of Quavino is told in plain words with the column it
// concerns, the database's own text kept beneath; any other error keeps only
// its own text.
TEST(MotivoDaRecusa, TheCommonRefusalsInPlainWordsAndTheDatabasesTextKept)
{
    // One table for each kind of refusal: FILHO has a key, a five-character name that can't be
    // null, and a reference to PAI, while OUTRA refuses every insert through its trigger. The one
    // row in PAI and the one in FILHO give the cases a valid reference and a key to collide with.
    QuavinoDb q;
    q.Apply(QStringLiteral("CREATE TABLE PAI (COD CHAR(3) NOT NULL PRIMARY KEY);"
                           "CREATE TABLE FILHO (COD CHAR(3) NOT NULL PRIMARY KEY, NOME VARCHAR(5) CHARACTER SET WIN1252 "
                           "NOT NULL, PAI CHAR(3) REFERENCES PAI (COD));"
                           "CREATE EXCEPTION RECUSA 'recusado pelo Quavino';"
                           "CREATE TABLE OUTRA (COD INTEGER);"
                           "SET TERM ^ ;"
                           "CREATE TRIGGER OUTRA_BI FOR OUTRA BEFORE INSERT AS BEGIN EXCEPTION RECUSA; END^"
                           "SET TERM ; ^"
                           "INSERT INTO PAI (COD) VALUES ('001');"
                           "INSERT INTO FILHO (COD, NOME, PAI) VALUES ('001', 'Um', '001');"));
    // Each row breaks one rule and keeps the others, so the explanation can come only from that
    // rule. Codes 002 to 005 are free, and 001 is a valid PAI. "Łódź" has four characters and so
    // fits in five; both Ł and ź are outside WIN1252, and the explanation names the first, Ł.
    const struct {
        const char* nome;
        const char* cod;
        const char* valor;  // NOME; nullptr: null
        const char* pai;
        const char* explicacao;  // nullptr: none
        const char* coluna;
        const char* original;  // a part of the database's own text
    } casos[] = {
        {"repeated key", "001", "Dois", "001",
         "O Quavino já tem um registro com esta chave (COD = '001') na tabela FILHO: o código se repete no TELMORA, ou "
         "o registro já estava no Quavino.",
         "FILHO.COD", "violation of PRIMARY or UNIQUE KEY"},
        {"too long", "002", "Comprido", "001",
         "O valor \"Comprido\" tem 8 caracteres, e a coluna FILHO.NOME do Quavino guarda só 5. Encurte-o no TELMORA.",
         "FILHO.NOME", "string right truncation"},
        {"missing reference", "003", "Tres", "999",
         "O registro se refere a um item que não existe no Quavino (PAI = '999'). Converta antes a tabela desse item, "
         "ou corrija o código no TELMORA.",
         "FILHO.PAI", "violation of FOREIGN KEY"},
        {"missing value", "004", nullptr, "001", "A coluna FILHO.NOME do Quavino precisa de um valor, e o registro não tem.",
         "FILHO.NOME", "validation error for column"},
        {"unstorable", "005", "Łódź", "001",
         "O caractere \"Ł\" do valor \"Łódź\" não existe no conjunto de caracteres WIN1252 do Quavino, e a coluna "
         "FILHO.NOME não pode guardá-lo. Troque-o no TELMORA.",
         "FILHO.NOME", "Cannot transliterate"},
    };
    // One transaction serves all the cases. Firebird undoes a refused statement alone and leaves
    // the transaction usable, so the next case starts from the same rows.
    q.transaction.StartTransaction();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        FbQuery insere(&q.db);
        insere.SetSQL(QStringLiteral("INSERT INTO FILHO (COD, NOME, PAI) VALUES (:COD, :NOME, :PAI)"));
        insere.SetParamText(QStringLiteral("COD"), QString::fromUtf8(c.cod));
        // An empty text is not null to Firebird and would satisfy NOT NULL, so the missing value
        // has to be set as a real null.
        if (c.valor)
            insere.SetParamText(QStringLiteral("NOME"), QString::fromUtf8(c.valor));
        else
            insere.SetParamNull(QStringLiteral("NOME"));
        insere.SetParamText(QStringLiteral("PAI"), QString::fromUtf8(c.pai));
        try {
            insere.ExecSQL();
            // Records a failure without throwing, so an insert that wrongly succeeds is reported
            // here and doesn't end up in the catch below.
            ADD_FAILURE() << "written";
        } catch (const std::exception& e) {
            const ui::Motivo m = ui::MotivoDe(e);
            EXPECT_EQ(m.Explicacao, QString::fromUtf8(c.explicacao));
            EXPECT_EQ(m.Coluna, QString::fromUtf8(c.coluna));
            // The original is the same text ErrorText gives for the error, so the explanation is
            // an addition and takes nothing away from it.
            EXPECT_EQ(m.Original, ui::ErrorText(e));
            EXPECT_TRUE(m.Original.contains(QString::fromUtf8(c.original))) << m.Original.toStdString();
        }
    }
    // The trigger's own exception matches none of the known refusals. The explanation must then be
    // empty, leaving the text of the exception as the only thing to show.
    FbQuery outra(&q.db);
    outra.SetSQL(QStringLiteral("INSERT INTO OUTRA (COD) VALUES (1)"));
    try {
        outra.ExecSQL();
        ADD_FAILURE() << "written";
    } catch (const std::exception& e) {
        const ui::Motivo m = ui::MotivoDe(e);
        EXPECT_TRUE(m.Explicacao.isEmpty()) << m.Explicacao.toStdString();
        EXPECT_TRUE(m.Original.contains(QStringLiteral("recusado pelo Quavino"))) << m.Original.toStdString();
    }
    // Ends the transaction the cases shared, with nothing in it worth keeping, since every insert
    // was expected to be refused.
    q.transaction.Rollback();
}
