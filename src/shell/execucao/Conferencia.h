#pragma once
// The check after a run: what the run wrote, read back from Quavino.
//
// While the run goes, it hears of every INSERT that succeeded and keeps, for
// each table, the count of rows inserted into the table the step fills, the
// sums of the opening stock posted, and a sample of source rows
// spread over the whole table (between N and 2N rows, however many the table
// has) with the values the cleaning rules gave them, column by column.
// Afterwards it compares: the rows inserted against the rows the table holds
// when its step ended; the stock's quantities and quantity x cost against
// what MVGERAL holds; and each sampled row, column by column, against the
// row Quavino holds under its key (each value as its column stores it). Any
// difference goes into the report's table.
#include <QHash>
#include <QString>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Execucao.h"
#include "core/RelatorioConversao.h"
#include "platform/ParamValue.h"
#include "platform/RecentTexts.h"
#include "platform/StatementColumns.h"
#include "platform/WriteObserver.h"

namespace platform {
class FbDatabase;
}

class TConferencia final : public platform::WriteObserver {
public:
    // Listens to what the run writes into `Banco` from here until destroyed.
    explicit TConferencia(platform::FbDatabase& Banco, int Amostra = 50);
    ~TConferencia() override;
    TConferencia(const TConferencia&) = delete;
    TConferencia& operator=(const TConferencia&) = delete;

    void Written(const platform::BoundStatement& Instrucao) override;

    // Compares what was noted with what `Banco` holds now and fills the
    // tables of `Relatorio` that ended (Conferidas, Diferencas). Reads in
    // the database's default transaction and commits it.
    void Confere(platform::FbDatabase& Banco, TRelatorioConversao& Relatorio);

private:
    struct Registro {
        QString Tabela;
        std::vector<std::pair<QString, platform::ParamValue>> Valores;
    };
    struct Linha {
        int Numero = 0;
        QString Codigo;
        std::vector<Registro> Registros;
    };
    struct DaTabela {
        int Passo = 1;
        int UltimaLinha = 0;
        bool NaAmostra = false;
        std::vector<Linha> Amostra;
        QString Destino;  // the table the step fills, upper case
        qint64 Inseridas = 0;
        // The opening stock posted: its document (the run's date), the
        // movements, and the sums of quantity and of quantity x cost in
        // whole units of their last decimal (see Unidades), exact however
        // many movements there are.
        QString Documento;
        qint64 Quantidade = 0;
        __int128 Valor = 0;
        int Movimentos = 0;
    };
    // How each statement text the run ran reads (looked at once per text).
    const std::optional<platform::StatementShape>& Forma(const QString& Sql);
    void NovaLinha(DaTabela& D, int Numero);
    void ConfereAmostra(platform::FbDatabase& Banco, const DaTabela& D, TTabelaRelatorio& T);
    void ConfereEstoque(platform::FbDatabase& Banco, const DaTabela& D, TTabelaRelatorio& T);
    QStringList ChavePrimaria(platform::FbDatabase& Banco, const QString& Tabela);

    platform::FbDatabase& FBanco;
    TExecucao& FExecucao;
    int FAmostra;
    // Each text's reading (the map's entries stay where they are as it grows),
    // and the last few found again by the text's address.
    std::unordered_map<QString, std::optional<platform::StatementShape>> FFormas;
    platform::RecentTexts<const std::optional<platform::StatementShape>*> FRecentes;
    QHash<const TTabelaRelatorio*, DaTabela> FTabelas;
    QHash<QString, QStringList> FChaves;
};
