#pragma once
// The raw floor of the benchmarks: rows copied from one Quavino file into
// another with the Firebird OO API alone. The rows are fetched beforehand
// (outside the time taken) into the very message buffers the engine filled;
// then one prepared INSERT runs once per row on its buffer, with the same
// message layout, and one commit ends it. Nothing of the project's layers
// runs per row: no parameter names, no values turned into text and back.
// What the conversion takes beyond this is everything the tool adds.
#include <firebird/Interface.h>

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/FbDatabase.h"

namespace bench {

class PisoBruto {
public:
    // Attaches the files in `caracteres` (lc_ctype), as the tool attaches them.
    explicit PisoBruto(QByteArray caracteres)
        : master_(Firebird::fb_get_master_interface()), status_(master_->getStatus()), st_(status_),
          caracteres_(std::move(caracteres))
    {
    }
    ~PisoBruto() { status_->dispose(); }
    PisoBruto(const PisoBruto&) = delete;
    PisoBruto& operator=(const PisoBruto&) = delete;

    // Seconds to insert into `destino` the rows `origem` holds in `tabela`
    // (its `colunas`), with one prepared statement and one commit.
    double Copia(const QString& origem, const QString& destino, const char* tabela, const QStringList& colunas)
    {
        try {
            return CopiaOuLanca(origem, destino, tabela, colunas);
        } catch (const Firebird::FbException& e) {
            char texto[1024];
            master_->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
            throw std::runtime_error(std::string("raw floor: ") + texto);
        }
    }

private:
    Firebird::IAttachment* Anexa(const QString& arquivo)
    {
        Firebird::IXpbBuilder* dpb = master_->getUtilInterface()->getXpbBuilder(&st_, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st_, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st_, isc_dpb_password, platform::FbDatabase::DefaultPassword().toUtf8().constData());
        // As the tool attaches a Quavino file: in its character set, the
        // embedded engine.
        dpb->insertString(&st_, isc_dpb_lc_ctype, caracteres_.constData());
        dpb->insertString(&st_, isc_dpb_config, "Providers = Engine12");
        Firebird::IProvider* provedor = master_->getDispatcher();
        const QByteArray nome = arquivo.toUtf8();
        Firebird::IAttachment* a =
            provedor->attachDatabase(&st_, nome.constData(), dpb->getBufferLength(&st_), dpb->getBuffer(&st_));
        dpb->dispose();
        provedor->release();
        return a;
    }

    double CopiaOuLanca(const QString& origem, const QString& destino, const char* tabela, const QStringList& colunas)
    {
        const QByteArray lista = colunas.join(u',').toUtf8();
        Firebird::IAttachment* de = Anexa(origem);
        Firebird::IAttachment* para = Anexa(destino);
        Firebird::ITransaction* leitura = de->startTransaction(&st_, 0, nullptr);
        const QByteArray selecao = "SELECT " + lista + " FROM " + QByteArray(tabela);
        Firebird::IStatement* consulta = de->prepare(&st_, leitura, 0, selecao.constData(), 1,
                                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata* forma = consulta->getOutputMetadata(&st_);
        const unsigned tamanho = forma->getMessageLength(&st_);
        QByteArray marcas;
        for (qsizetype i = 0; i < colunas.size(); ++i)
            marcas += i ? ",?" : "?";
        const QByteArray insercao = "INSERT INTO " + QByteArray(tabela) + " (" + lista + ") VALUES (" + marcas + ")";
        qint64 nanos = 0;
        QElapsedTimer relogio;
        relogio.start();
        Firebird::ITransaction* escrita = para->startTransaction(&st_, 0, nullptr);
        Firebird::IStatement* insere = para->prepare(&st_, escrita, 0, insercao.constData(), 1, 0);
        nanos += relogio.nsecsElapsed();
        // Blocks of rows fetched outside the time taken, so that memory stays
        // flat however large the table.
        Firebird::IResultSet* cursor = consulta->openCursor(&st_, leitura, nullptr, nullptr, forma, 0);
        std::vector<unsigned char> linhas(std::size_t(kBloco) * tamanho);
        for (bool fim = false; !fim;) {
            std::size_t n = 0;
            while (n < kBloco && !(fim = cursor->fetchNext(&st_, linhas.data() + n * tamanho) != Firebird::IStatus::RESULT_OK))
                ++n;
            relogio.start();
            for (std::size_t i = 0; i < n; ++i)
                insere->execute(&st_, escrita, forma, linhas.data() + i * tamanho, nullptr, nullptr);
            nanos += relogio.nsecsElapsed();
        }
        cursor->close(&st_);
        consulta->free(&st_);
        leitura->commit(&st_);
        relogio.start();
        insere->free(&st_);
        escrita->commit(&st_);
        nanos += relogio.nsecsElapsed();
        const double segundos = nanos / 1e9;
        forma->release();
        de->detach(&st_);
        para->detach(&st_);
        return segundos;
    }

    static constexpr std::size_t kBloco = 5000;
    Firebird::IMaster* master_;
    Firebird::IStatus* status_;
    Firebird::ThrowStatusWrapper st_;
    QByteArray caracteres_;
};

}  // namespace bench
