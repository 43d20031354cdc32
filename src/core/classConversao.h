#pragma once
// TConversao: the base of every converter and the toolbox the readers and the
// run use directly. It binds a converter to the open Quavino database and
// owns the two queries a converter works through: QDestino for its own
// record, QAuxiliar for look-ups and table clearing. Every statement runs in
// the database's default transaction (the run's), with the rules of FbQuery.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/Execucao.h"
#include "core/RegionalSettings.h"
#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/FbQuery.h"
#include "platform/FbTransaction.h"

// Line break inside the texts of message boxes.
inline constexpr char16_t kQuebraLinha = u'\n';

// Width of a city name in Quavino's CIDADES: the city converter and the
// look-up that creates cities for customers and suppliers cut to it alike.
inline constexpr int kLarguraNomeCidade = 30;

class TConversao {
public:
    explicit TConversao(platform::FbDatabase* cBanco);
    virtual ~TConversao();
    TConversao(const TConversao&) = delete;
    TConversao& operator=(const TConversao&) = delete;

    int QuantRegistro() const { return FQuantRegistro; }
    void SetQuantRegistro(int Value) { FQuantRegistro = Value; }
    int NumRegistroAtual() const { return FNumRegistroAtual; }
    void SetNumRegistroAtual(int Value) { FNumRegistroAtual = Value; }

    // Puts "0" in front of Valor until it is Qtd characters long (as a reader
    // counts them); never cuts.
    static QString StrZero(QString Valor, int Qtd);

    // --- Text rules every setter shares -------------------------------------
    // StrZero, these and the cleaning rules below that a setter's steps use
    // (TiraMascara, FRetiraAcento, FRemoveCaracter, FSoNumero) take their
    // text by value and change it where it stands: a text handed over with
    // std::move goes through a chain of them without a new string per step,
    // and one that needs no change is handed back as it is.
    // Upper case as the Quavino data know it: a to z only, accented letters keep their case.
    static QString Maiusculo(QString Valor);
    // Trim: every character with code 32 or lower goes at both ends.
    static QString Apara(QString Valor);
    // The first N characters as a reader counts them: a character written
    // with two UTF-16 units (outside the basic plane) is kept whole or not at all.
    static QString Primeiros(QString Valor, qsizetype N);
    // The last N characters, counted the same way.
    static QString Ultimos(const QString& Valor, qsizetype N);
    // A date text as Firebird reads it in day.month.year: "/" and the
    // operator's date separator become ".".
    static QString DataComPontos(QString Data, const regional::RegionalSettings& Regionais = {});

    // --- Value cleaning (pure text functions) --------------------------------
    // Digits of a masked number (CPF, CNPJ, IE); the word ISENTO alone survives.
    static QString TiraMascara(QString Valor);
    // Dates as Telmora gives them (dd/mm/yyyy, yyyy-mm-dd, serial numbers, the
    // empty mask) made readable for Quavino; Data is changed too. An empty
    // date is today in the settings' short date format.
    static QString FValidaData(QString& Data, const regional::RegionalSettings& Regionais = {});
    // Upper case and the accents of the Portuguese letters taken off; ":" and ";" become ".".
    static QString FRetiraAcento(QString Valor);
    // Drops "-", ".", "/" and "'" (postal codes, tax numbers, names with apostrophes).
    static QString FRemoveCaracter(QString Valor);
    // Only the digits.
    static QString FSoNumero(QString MNumero);
    static QString FVirgulaPonto(const QString& Valor);

    // --- Reference look-ups: find by name, or create with the next code ------
    QString FCidade(const QString& Cidade, const QString& Estado);
    QString FUnidade(const QString& VFUNID);

    // Empties a Quavino table and commits the run's transaction. A failure is
    // shown to the operator and flagged in ErroGravacao, never raised.
    void PLimpaTabela(const QString& NomeTabela);

    void PIniciaTransacao(platform::FbTransaction& Transacao);
    void PConfirmaTransacao(platform::FbTransaction& Transacao);
    void PCancelaTransacao(platform::FbTransaction& Transacao);

    // The fixed form of the opening-stock movement: company, agent type and
    // agent, grid and movement type. A later run finds its movements by it.
    struct MovimentoInicial {
        static inline const QString Empresa = QStringLiteral("00");
        static inline const QString TipoAgente = QStringLiteral("F");
        static inline const QString Agente = QStringLiteral("000000");
        static inline const QString Grade = QStringLiteral("0000");
        static inline const QString TipoMov = QStringLiteral("04");
    };
    // Writes the opening stock of a product as one movement row in MVGERAL.
    void PGravaEstoqueProduto(platform::FbDatabase* Banco, const QString& CodProduto, double Estoque,
                              double PrecoCusto, double PrecoMedio);

    // What no failure shown and passed over may swallow: a lost Quavino (it
    // would refuse every row that follows), and the operator's stop taken
    // while a statement waited (at a lock wait, or the statement cancelled).
    static bool EncerraConversao(const std::exception& e);

    // How a failure that is shown and passed over goes into the report: as a
    // refused row of the table (a row's own statement), or as a warning.
    enum class Registro { Aviso, Recusa };
    // The one way a step shows a failure and goes on: what EncerraConversao
    // names is raised again, never passed over; anything else goes to the
    // report and to a box of the given kind, both with `Texto` followed by the
    // reason. `Caixa`, when given, is the box's whole text instead (a message
    // the operator knows by its fixed words).
    void MostraEPassa(const std::exception& e, ui::MessageKind Tipo, const QString& Texto,
                             Registro Como = Registro::Aviso, const QString& Caixa = QString());
    // In a rehearsal, a row that would stop the run: recorded in the report
    // with no box, and the rehearsal goes on. A lost Quavino and a stop are
    // raised again, as MostraEPassa does.
    void Pararia(const std::exception& e);

    // --- Named operations no run calls ----------------------------------------
    // Kept, with their tests, for the callers the converter base was made for;
    // a conversion run goes through none of them.
    static QString FRetiraTraco(const QString& Valor);
    // Runs of blanks inside become one blank.
    static QString RemoveDuploEspaco(const QString& S);
    // A phone number with the area code "31" when it came without one.
    static QString FValidaTelefone(const QString& Tel);
    static QString FPontoVirgula(const QString& Valor);
    // "J" for a CNPJ (legal person), "F" for a CPF, by length alone.
    static QString FRetornaFJ(const QString& sCNPJ_CPF);
    // Unmarks the structural CDX index in the header of a dBASE/FoxPro table.
    static void PRemoveByteCDX(const QString& NomeArquivo);
    QString FFabricante(const QString& Fabricante);
    QString FFamilia(const QString& Familia);
    QString FPais(const QString& Pais);
    QString FClasCli(const QString& ClasCli);
    QString FLocalProd(const QString& LocalProd);
    QString FGrupo(const QString& Grupo);
    QString FGrupoComCodigoPredefinido(const QString& CodGrupo, const QString& Descricao);
    QString FSubGrupoComCodigoPredefinido(const QString& CodGrupo, const QString& CodSubgrupo,
                                          const QString& Descricao);
    QString FRetornaCodClasFis(const QString& ClasFis);
    // Switch the triggers that fire on products and stock movements off and on.
    void DesativaTriggers(platform::FbDatabase& DbDestino, platform::FbTransaction& Transacao);
    void AtivaTriggers(platform::FbDatabase& DbDestino, platform::FbTransaction& Transacao);

protected:
    // The run this converter works for (see core/Execucao.h), and its settings.
    TExecucao& Execucao() const;
    const regional::RegionalSettings& Regionais() const;

    // What every converter's LimpaTabela makes (and the product's serial
    // switch): the statement, then the commit statement, both on QAuxiliar. A
    // failure is raised, and when the statement fails the commit does not run.
    void ExecutaEConfirma(const QString& Comando, const QString& Confirmacao);
    void ExecutaEConfirma(const platform::BoundStatement& Comando, const QString& Confirmacao);
    // Runs a row's statement on QDestino; a refusal is shown in an error box
    // (Aviso + the database's message) and passed over. Firebird undoes only
    // the refused statement, so the run's transaction stays usable.
    void ExecutaOuAvisa(const platform::BoundStatement& Comando, const QString& Aviso);

    std::unique_ptr<platform::FbQuery> QDestino;
    std::unique_ptr<platform::FbQuery> QAuxiliar;
    platform::FbDatabase* cnBanco;
    bool ErroGravacao = false;
    bool Acao = false;

private:
    // FCidade's question put to the database.
    QString BuscaOuCriaCidade(const QString& Cidade, const QString& Estado);
    // Reads CIDADES whole into the remembered answers when its name and state
    // compare as plain text; whether it did.
    bool LeCidades();
    // Opens the look-up set on QAuxiliar; the code of its first row, or
    // nothing when it returns no row (or, with NuloNaoConta, a null code).
    std::optional<QString> AchaCodigo(const QString& ColunaCodigo, bool NuloNaoConta = false);
    // The code after the highest code of the table (compared as text), or the
    // table's first code when it has none.
    QString ProximoCodigo(const QString& Tabela, const QString& ColunaCodigo, int Largura);
    // The code after Maior, the highest code of Tabela (the first code when
    // there is none); raises when Maior is not a whole number.
    static QString CodigoApos(const QString& Maior, const QString& Tabela, int Largura);
    // CodigoApos, unless that no longer fits the column: then the lowest
    // code from 1 up that no row uses; raises when every code is taken.
    QString CodigoNovo(const QString& Maior, const QString& Tabela, const QString& ColunaCodigo, int Largura);
    // Inserts a reference row through QAuxiliar, a text value per column. With
    // ComALinha it is written as the converted row's own statement (behind,
    // while the rows are written behind): only for a caller that lets its
    // failure be the row's, never for one that passes it over.
    void InsereReferencia(const QString& Tabela, const QStringList& Colunas, const QStringList& Valores,
                          bool ComALinha = false);
    struct CadastroComCommit;
    QString BuscaOuCriaComCommit(const CadastroComCommit& Cadastro, const QString& Nome);
    // The common find-or-create for the tables found by one name column.
    QString BuscaPorNome(const QString& Tabela, const QString& ColunaCodigo, int Largura, const QString& ColunaNome,
                         const QString& Nome);
    void TrocaTriggers(platform::FbDatabase& DbDestino, platform::FbTransaction& Transacao, const char* Estado,
                       const QString& TextoErro);

    // The answers FCidade and FUnidade have given, by the question as asked:
    // a run asks the same cities and units over and over. Kept for one
    // transaction: it sees the tables as they were when it started plus its
    // own work, so within it the answers cannot change; forgotten when it
    // ends (a rollback may have taken the rows they name, and the next
    // transaction may see rows other programs wrote meanwhile).
    struct Lembradas {
        quint64 Transacoes = 0;  // transactions ended when these were read
        QHash<QString, QString> Cidades;
        QSet<QString> Unidades;
        // CIDADES as FCidade's look-ups see it, read whole once when its name
        // and state compare as plain text (blanks at the end not counting):
        // a city absent from here is then absent from the table. Nothing
        // until read; false when the columns compare otherwise (a collation
        // of their own), and every city is then asked of the database.
        std::optional<bool> CidadesLidas;
        QHash<QString, QString> CidadePorNomeUf;  // first code of each name and state
        QHash<QString, QString> CidadePorNome;    // first code of each name
        QString MaiorCodigoCidade;                // MAX(CODCIDADE), as text
    };
    Lembradas& Lembrancas();
    Lembradas FLembradas;

    int FQuantRegistro = 0;
    int FNumRegistroAtual = 0;
    mutable std::unique_ptr<TExecucao> FSemBanco;
};
