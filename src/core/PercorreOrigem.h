#pragma once
// The loop every source reader runs over its open Telmora query: the gauge
// gets the row count, and for each row the label shows "Convertendo <what> -
// Registro <n> de <total>", pending window messages are processed, the row
// is converted and the gauge moves on. At the end the label and the gauge are
// reset; an error leaves them as they were for the run to report, with the
// source row it happened on added after its own text.
#include <QElapsedTimer>
#include <QString>

#include "core/RelatorioConversao.h"

#include "platform/FbError.h"
#include "platform/SourceQuery.h"
#include "platform/Ui.h"

// What every reader's Busca...BDOrigem does: set its statement and open it.
inline platform::SourceQuery& AbreOrigem(platform::SourceQuery& qryBusca, const QString& Sql)
{
    qryBusca.ClearSQL();
    qryBusca.SetSQL(Sql);
    qryBusca.Open();
    return qryBusca;
}

// Where a failed row came from: the Telmora table and the column that names
// its rows.
struct LinhaOrigem {
    QString Tabela;
    QString Chave;
};

// "Tabela de origem TBL_X, registro n de N, CHAVE = 'valor'.": enough for the
// operator to find the row and mend it.
QString DescreveLinha(const platform::SourceQuery& qryBusca, const LinhaOrigem& Origem, int Registro, int Total);

// "1.234 registros/s, faltam 2:05" after `Feitas` of `Total` rows in
// `Milissegundos`; empty while too little has been done to tell.
QString TextoRitmo(int Feitas, int Total, qint64 Milissegundos);

// Keeps the gauge's rate text current, at most twice a second.
class Ritmo {
public:
    explicit Ritmo(platform::Gauge& Barra) : Barra_(Barra) { Relogio_.start(); }
    void Linha(int Feitas, int Total)
    {
        const qint64 Agora = Relogio_.elapsed();
        if (Agora - UltimoMostrado_ < 500)
            return;
        UltimoMostrado_ = Agora;
        Barra_.SetRateText(TextoRitmo(Feitas, Total, Agora));
    }
    ~Ritmo() { Barra_.SetRateText(QString()); }

private:
    platform::Gauge& Barra_;
    QElapsedTimer Relogio_;
    qint64 UltimoMostrado_ = 0;
};

template <class ConverteLinha>
void PercorreOrigem(platform::SourceQuery& qryBusca, platform::Gauge& Barra, platform::Label& lblInfo,
                    const QString& OQue, const LinhaOrigem& Origem, ConverteLinha&& Converte)
{
    Barra.SetMaxValue(qryBusca.RecordCount());
    qryBusca.First();
    const QString Prefixo = QStringLiteral("Convertendo ") + OQue + QStringLiteral(" - Registro ");
    const QString Total = QStringLiteral(" de ") + QString::number(Barra.MaxValue());
    int vContaRegistro = 1;
    Ritmo Andamento(Barra);
    const relatorio::LinhasDe Linhas(qryBusca, Origem.Chave);
    while (!qryBusca.Eof()) {
        lblInfo.SetCaption(Prefixo + QString::number(vContaRegistro) + Total);
        platform::ProcessMessages();
        // The counter names the row being converted, then the row being read.
        try {
            relatorio::LinhaLida();
            Converte();
            ++vContaRegistro;
            qryBusca.Next();
        } catch (const platform::RunStopped&) {
            throw;
        } catch (const std::exception& e) {
            const QString Texto =
                platform::ErrorText(e) + u'\n' + DescreveLinha(qryBusca, Origem, vContaRegistro, Barra.MaxValue());
            // A Quavino error keeps its codes: what follows tells a lost
            // server from a refused row by them.
            if (const auto* Quavino = dynamic_cast<const platform::FbError*>(&e))
                throw Quavino->WithMessage(Texto);
            throw platform::Error(Texto);
        }
        Barra.AddProgress(1);
        Andamento.Linha(vContaRegistro - 1, Barra.MaxValue());
    }
    lblInfo.SetCaption(QString());
    Barra.SetProgress(0);
    Barra.SetMaxValue(0);
}
