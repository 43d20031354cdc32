#pragma once
// A table's rows as data: the Telmora table they are read from, the Quavino
// table they go to and, for each of its columns, where the value comes from
// (a Telmora column, a constant, or a look-up), how it is cleaned and how it
// is bound; how the table is emptied first; and what a row Quavino refuses
// does to the run. The engine (core/MotorLinhas.h) moves every described
// table's rows one way, and what the check before the run needs of both
// databases is read from the same description.
#include <QtGlobal>
#include <optional>
#include <vector>

#include "core/RegionalSettings.h"
#include "core/RegrasTexto.h"

// What a step does with a row Quavino refuses.
enum class TRecusa {
    Para,   // the run stops and rolls back to the last commit
    Passa,  // the row is shown, recorded in the report and passed over
};

// How a column's value is bound: as text, as a whole number, or as a number
// (a Telmora column read as a number, a blank one as 0).
enum class TTipoColuna { Texto, Inteiro, Numero };

// A look-up in another Telmora table, asked with the text of a column of the
// row read: "SELECT <Respostas> FROM <Tabela> WHERE <Chave> = :<Chave>",
// whose first row answers (no row answers empty texts). Each question is
// asked once in a step: its answers are kept. A look-up whose every row asks
// its own question (a product's bar code) asks for the rows ahead in one
// statement instead, each branch the single question of one row.
struct TConsulta {
    const char* Tabela;
    const char* Chave;                    // the look-up table's column compared
    const char* Da;                       // the column of the row read whose text is asked
    std::vector<const char*> Respostas;  // the columns it answers
    bool EmLote = false;
};

// Where a Quavino column's value comes from.
struct TFonte {
    enum class De {
        Telmora,    // the text of a Telmora column, cleaned by the column's rule
        TelmoraOu,  // the same, or another column's when the first holds only blanks
        Constante,  // the same value for every row
        Cidade,     // the code of a city found by name and state, or made (TConversao::FCidade)
        Consulta,   // an answer of a look-up (Coluna names it among the look-up's answers)
        Unidade,    // the unit a look-up answers, found or made in Quavino (TConversao::FUnidade)
        Igual,      // the clean value of a column before it in the same row (Coluna names it)
    };
    De Origem;
    const char* Coluna = nullptr;  // the Telmora column (a city's name)
    const char* Estado = nullptr;  // a city's state
    const char* Senao = nullptr;   // TelmoraOu: the column read when the first is blank
    const char* Texto = "";        // a constant text
    qint64 Inteiro = 0;            // a constant whole number
    const TConsulta* Consulta = nullptr;
};

inline TFonte Lida(const char* Coluna) { return {TFonte::De::Telmora, Coluna}; }
inline TFonte LidaOuSenao(const char* Coluna, const char* Senao)
{
    return {TFonte::De::TelmoraOu, Coluna, nullptr, Senao};
}
inline TFonte Constante(const char* Texto) { return {TFonte::De::Constante, nullptr, nullptr, nullptr, Texto}; }
inline TFonte ConstanteInteira(qint64 Valor) { return {TFonte::De::Constante, nullptr, nullptr, nullptr, "", Valor}; }
// A Telmora city with no name (blanks, or "00000") looks nothing up: the column is empty.
inline TFonte CidadeDe(const char* Nome, const char* Estado) { return {TFonte::De::Cidade, Nome, Estado}; }
inline TFonte Consultada(const TConsulta& Consulta, const char* Resposta)
{
    return {TFonte::De::Consulta, Resposta, nullptr, nullptr, "", 0, &Consulta};
}
inline TFonte UnidadeDe(const TConsulta& Consulta, const char* Resposta)
{
    return {TFonte::De::Unidade, Resposta, nullptr, nullptr, "", 0, &Consulta};
}
inline TFonte IgualA(const char* Quavino) { return {TFonte::De::Igual, Quavino}; }

// A cleaning that is no list of steps: a date read by the run's regional settings.
using TFuncaoLimpeza = QString (*)(const QString& Valor, const regional::RegionalSettings& Regionais);

struct TColunaDescrita {
    const char* Quavino;  // the column written
    TFonte Fonte;
    regras::Passos Regra = {};  // how a value read from Telmora (or given to a record's setter) is cleaned
    TTipoColuna Tipo = TTipoColuna::Texto;
    const char* Parametro = nullptr;  // its parameter in the insert; the column's name when none
    // Steps on the value as read, before anything else.
    regras::Passos Antes = {};
    // With these, the value's double quotes go one at a time, these steps
    // after each removal, and Regra after the last (regras::SemAspasDuplas).
    std::optional<regras::Passos> AspasDuplas = std::nullopt;
    // Instead of the steps: a function of the value (empty for a constant
    // source) and the run's settings, asked for every row.
    TFuncaoLimpeza Funcao = nullptr;
    // Named by the insert only when its clean value holds something.
    bool Opcional = false;
};

// How the step empties its table before the first row.
struct TLimpeza {
    // Para: a failure ends the run. Passa: the base's PLimpaTabela empties
    // it ("DELETE FROM <table>", "COMMIT"; the two texts below are not read),
    // and a failure is shown and recorded as a warning ("Erro na Exclusão da
    // tabela ..."), and the rows are written.
    TRecusa SeFalha = TRecusa::Para;
    const char* Apaga = nullptr;     // the statement; "DELETE FROM <table>" when none
    const char* Confirma = nullptr;  // the commit after it; "COMMIT" when none
    // Tables emptied with it, before the same commit ("DELETE FROM <table>"
    // each, in this order; with SeFalha Para only).
    std::vector<const char*> Tambem = {};
};

// A value of the row (a Telmora column or a look-up's answer), cleaned by
// Regra, holds something; or, with Igual, is that text.
struct TCondicao {
    TFonte Fonte;
    regras::Passos Regra;
    const char* Igual = nullptr;
};

struct TDescricaoLinhas;

// A row of another Quavino table written after each row of the step, when
// its condition holds; its columns are constants and clean values of the
// step's row (IgualA).
struct TLigada {
    const TDescricaoLinhas* Linhas;
    TCondicao Quando;
};

struct TDescricaoLinhas {
    // The step as the report names it; a refused row that is passed over is
    // shown as "Ocorreu um erro durante a conversão de <Nome>. Motivo: ...".
    const char* Nome;
    const char* Progresso;  // "Convertendo <Progresso> - Registro n de N"
    const char* Origem;     // the Telmora table
    const char* Destino;    // the Quavino table
    std::vector<TColunaDescrita> Colunas;  // in the insert's order
    TLimpeza Limpeza;
    TRecusa Recusa;
    // A row is converted only when this holds; one passed over so still moves the gauge.
    std::optional<TCondicao> SoCom = std::nullopt;
    // The insert as the table's own statement words it, its parameters in the
    // columns' order; when none, the engine words it from the columns.
    const char* Insercao = nullptr;
    // The select as the table's own statement words it (the columns read, in
    // their order); when none, the engine words it.
    const char* Leitura = nullptr;
    // The rows' statements are written behind while the next rows are
    // cleaned (platform::WriteBehind), when the database does so; a refused
    // row then stops the run as it would at once. Only for a table whose
    // refused rows stop the run: one passed over is written at once.
    bool Atras = false;
    // A row is cleaned whatever this says (its look-ups are asked, the units
    // they name are made, the step's own work for the row is done), and
    // written only when it holds.
    std::optional<TCondicao> GravaSe = std::nullopt;
    std::vector<TLigada> Ligadas = {};
    // Telmora columns the step's own work reads besides its columns'.
    std::vector<const char*> Tambem = {};
};
