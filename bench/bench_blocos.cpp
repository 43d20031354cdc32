// How much sending N rows' inserts as one EXECUTE BLOCK saves through a
// Firebird server, and where the gain stops: rows of a customer's shape (30
// texts and 10 numbers) inserted through the tests' Firebird server on the
// loopback, and behind a relay holding each packet the milliseconds given
// each way, one execute per row and then N rows per block, with the Firebird
// OO API alone (one prepared statement per N, one commit). Prints rows a
// second and each N's time against one row per execute on the same path,
// and apart what preparing the block took (a run prepares it once a table).
//
//   bench_blocos [rows] [delay ms ...]     (2000 rows, delays 0 and 1 by default)
#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "ReleAtrasado.h"
#include "fb-server/ServidorFirebird.h"
#include "platform/FbDatabase.h"

namespace {

constexpr int kTextos = 30, kNumeros = 10;

class Sonda {
public:
    Sonda() : master_(Firebird::fb_get_master_interface()), status_(master_->getStatus()), st_(status_) {}
    ~Sonda() { status_->dispose(); }

    Firebird::IAttachment* Anexa(const QByteArray& rota, const QByteArray& senha)
    {
        Firebird::IXpbBuilder* dpb = master_->getUtilInterface()->getXpbBuilder(&st_, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st_, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st_, isc_dpb_password, senha.constData());
        dpb->insertString(&st_, isc_dpb_lc_ctype, "WIN1252");
        dpb->insertInt(&st_, isc_dpb_sql_dialect, 1);
        Firebird::IProvider* provedor = master_->getDispatcher();
        Firebird::IAttachment* a = provedor->attachDatabase(&st_, rota.constData(), dpb->getBufferLength(&st_), dpb->getBuffer(&st_));
        dpb->dispose();
        provedor->release();
        return a;
    }

    // Seconds to insert `linhas` rows, `porBloco` to an execute (1: a plain
    // insert; more: an EXECUTE BLOCK of that many inserts, and plain inserts
    // for the rest), and apart the seconds their preparation took.
    std::pair<double, double> Insere(Firebird::IAttachment* a, int linhas, int porBloco)
    {
        Firebird::ITransaction* t = a->startTransaction(&st_, 0, nullptr);
        QElapsedTimer relogio;
        relogio.start();
        Firebird::IStatement* bloco = Prepara(a, t, porBloco, porBloco == 1);
        Firebird::IStatement* linha = porBloco == 1 ? bloco : Prepara(a, t, 1, true);
        const double preparo = relogio.nsecsElapsed() / 1e9;
        relogio.start();
        int feitas = 0;
        for (Firebird::IStatement* s : {bloco, linha}) {
            const int n = s == bloco ? porBloco : 1;
            Firebird::IMessageMetadata* m = s->getInputMetadata(&st_);
            std::vector<unsigned char> buffer(m->getMessageLength(&st_));
            for (; feitas + n <= linhas; feitas += n) {
                Preenche(m, buffer, n, feitas);
                s->execute(&st_, t, m, buffer.data(), nullptr, nullptr);
            }
            m->release();
        }
        t->commit(&st_);
        const double segundos = relogio.nsecsElapsed() / 1e9;
        bloco->free(&st_);
        if (linha != bloco)
            linha->free(&st_);
        return {segundos, preparo};
    }

    void Executa(Firebird::IAttachment* a, const char* sql)
    {
        Firebird::ITransaction* t = a->startTransaction(&st_, 0, nullptr);
        a->execute(&st_, t, 0, sql, 1, nullptr, nullptr, nullptr, nullptr);
        t->commit(&st_);
    }

    void Solta(Firebird::IAttachment* a) { a->detach(&st_); }

    std::string Texto(const Firebird::FbException& e)
    {
        char texto[1024];
        master_->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
        return texto;
    }

private:
    Firebird::IStatement* Prepara(Firebird::IAttachment* a, Firebird::ITransaction* t, int n, bool simples)
    {
        QByteArray colunas, marcas;
        for (int c = 0; c < kTextos + kNumeros; ++c) {
            colunas += (c ? ", C" : "C") + QByteArray::number(c);
            marcas += c ? ", ?" : "?";
        }
        QByteArray sql;
        if (simples) {
            sql = "INSERT INTO SONDA (" + colunas + ") VALUES (" + marcas + ")";
        } else {
            QByteArray parametros, corpo;
            for (int r = 0; r < n; ++r) {
                QByteArray valores;
                for (int c = 0; c < kTextos + kNumeros; ++c) {
                    const QByteArray nome = "P" + QByteArray::number(r) + "_" + QByteArray::number(c);
                    parametros += (parametros.isEmpty() ? "" : ", ") + nome +
                                  (c < kTextos ? " VARCHAR(40) CHARACTER SET WIN1252 = ?" : " DOUBLE PRECISION = ?");
                    valores += (c ? ", :" : ":") + nome;
                }
                corpo += "INSERT INTO SONDA (" + colunas + ") VALUES (" + valores + ");\n";
            }
            sql = "EXECUTE BLOCK (" + parametros + ") AS BEGIN\n" + corpo + "END";
        }
        return a->prepare(&st_, t, 0, sql.constData(), 1, 0);
    }

    void Preenche(Firebird::IMessageMetadata* m, std::vector<unsigned char>& buffer, int n, int primeira)
    {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < kTextos + kNumeros; ++c) {
                const unsigned i = static_cast<unsigned>(r * (kTextos + kNumeros) + c);
                unsigned char* p = buffer.data() + m->getOffset(&st_, i);
                *reinterpret_cast<short*>(buffer.data() + m->getNullOffset(&st_, i)) = 0;
                if (c < kTextos) {
                    const QByteArray v = "valor " + QByteArray::number(primeira + r) + " da coluna " + QByteArray::number(c);
                    const short len = static_cast<short>(v.size());
                    std::memcpy(p, &len, sizeof len);
                    std::memcpy(p + sizeof len, v.constData(), v.size());
                } else {
                    const double d = (primeira + r) * 1.25 + c;
                    std::memcpy(p, &d, sizeof d);
                }
            }
    }

    Firebird::IMaster* master_;
    Firebird::IStatus* status_;
    Firebird::ThrowStatusWrapper st_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    const int linhas = a.size() > 1 ? a[1].toInt() : 2000;
    std::vector<int> atrasos;
    for (qsizetype i = 2; i < a.size(); ++i)
        atrasos.push_back(a[i].toInt());
    if (atrasos.empty())
        atrasos = {0, 1};
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("SONDA.FB"));
    platform::FbDatabase::CreateDatabase(arquivo, QStringLiteral("WIN1252"));
    fbserver::ServidorFirebird servidor;
    Sonda sonda;
    try {
        QByteArray ddl = "CREATE TABLE SONDA (";
        for (int c = 0; c < kTextos + kNumeros; ++c)
            ddl += (c ? ", C" : "C") + QByteArray::number(c) + (c < kTextos ? " VARCHAR(40)" : " DOUBLE PRECISION");
        ddl += ")";
        Firebird::IAttachment* adm = sonda.Anexa(servidor.Rota(arquivo).toUtf8(), servidor.Senha().toUtf8());
        sonda.Executa(adm, ddl.constData());
        std::printf("%8s %8s %10s %10s %8s %10s\n", "delay ms", "per exec", "seconds", "rows/s", "vs 1", "prepare s");
        for (int atraso : atrasos) {
            std::unique_ptr<bench::ReleAtrasado> rele;
            QString host = servidor.Host();
            if (atraso > 0) {
                rele = std::make_unique<bench::ReleAtrasado>(servidor.Porta(), atraso);
                host = QStringLiteral("127.0.0.1/%1").arg(rele->Porta());
            }
            Firebird::IAttachment* at = sonda.Anexa((host + u':' + arquivo).toUtf8(), servidor.Senha().toUtf8());
            // Fewer rows behind the relay: each plain row is a round trip.
            const int n = atraso > 0 ? std::max(200, linhas / 10) : linhas;
            double um = 0;
            for (int porBloco : {1, 2, 4, 8, 16, 32, 64, 128}) {
                double s = 0, preparo = 0;
                try {
                    std::tie(s, preparo) = sonda.Insere(at, n, porBloco);
                } catch (const Firebird::FbException& e) {
                    std::printf("%8d %8d  refused: %s\n", atraso, porBloco, sonda.Texto(e).c_str());
                    break;
                }
                if (porBloco == 1)
                    um = s;
                std::printf("%8d %8d %10.3f %10.0f %7.2fx %10.3f\n", atraso, porBloco, s, n / s, s / um, preparo);
                std::fflush(stdout);
            }
            sonda.Executa(at, "DELETE FROM SONDA");
            sonda.Solta(at);
        }
        sonda.Solta(adm);
    } catch (const Firebird::FbException& e) {
        std::fprintf(stderr, "bench_blocos: %s\n", sonda.Texto(e).c_str());
        return 1;
    }
    return 0;
}
