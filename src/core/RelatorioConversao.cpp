#include "core/RelatorioConversao.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "core/NomeCopia.h"
#include "platform/FbDatabase.h"
#include "platform/FileAccess.h"
#include "platform/SourceQuery.h"

namespace {

// One line of a message, for a table cell.
QString UmaLinha(QString texto)
{
    texto.replace(u'\r', u' ');
    texto.replace(u'\n', QStringLiteral(" / "));
    return texto.trimmed();
}

// A spreadsheet reads a cell that begins with one of these as a formula: a
// refused key such as "=HYPERLINK(...)" would run when the operator opens the
// report. A leading apostrophe keeps it text.
bool PareceFormula(const QString& valor)
{
    static const QString inicios = QStringLiteral("=+-@\t\r");
    return !valor.isEmpty() && inicios.contains(valor.front());
}

QString CampoCsv(const QString& valor)
{
    QString v = PareceFormula(valor) ? u'\'' + valor : valor;
    if (!v.contains(u';') && !v.contains(u'"') && !v.contains(u'\n') && !v.contains(u'\r'))
        return v;
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

QString LinhaCsv(const QStringList& campos)
{
    QStringList c;
    for (const QString& campo : campos)
        c << CampoCsv(campo);
    return c.join(u';') + u'\n';
}

}  // namespace

int TTabelaRelatorio::Puladas() const
{
    if (!Concluida())
        return 0;
    return std::max(0, Lidas - Gravadas - static_cast<int>(Recusadas.size()));
}

int TRelatorioConversao::TotalRecusadas() const
{
    int n = 0;
    for (const TTabelaRelatorio& t : Tabelas)
        n += static_cast<int>(t.Recusadas.size());
    return n;
}

int TRelatorioConversao::TotalParariam() const
{
    int n = 0;
    for (const TTabelaRelatorio& t : Tabelas)
        n += static_cast<int>(t.Parariam.size());
    return n;
}

QString TTabelaRelatorio::TextoEstado() const
{
    if (Concluida())
        return QString();
    if (RestamAoParar == 0)
        return QStringLiteral("interrompida; a tabela %1 ficou vazia").arg(TabelaDestino);
    if (RestamAoParar > 0)
        return QStringLiteral("interrompida; a tabela %1 ficou com %2 linha(s)").arg(TabelaDestino).arg(RestamAoParar);
    return QStringLiteral("interrompida");
}

QString TLinhaRecusada::Onde() const
{
    QStringList Partes;
    if (Linha > 0)
        Partes << QStringLiteral("registro %1").arg(Linha);
    if (!Codigo.isEmpty())
        Partes << QStringLiteral("código '%1'").arg(Codigo);
    if (!Descricao.trimmed().isEmpty())
        Partes << QStringLiteral("\"%1\"").arg(Descricao.trimmed());
    if (!Coluna.isEmpty())
        Partes << QStringLiteral("coluna %1").arg(Coluna);
    return Partes.join(QStringLiteral(", "));
}

QString TLinhaRecusada::Porque() const
{
    if (Explicacao.isEmpty())
        return Original.isEmpty() ? Motivo : Original;
    return Explicacao + u'\n' + Original;
}

int TRelatorioConversao::TotalAvisos() const
{
    int n = 0;
    for (const TTabelaRelatorio& t : Tabelas)
        n += static_cast<int>(t.Avisos.size());
    return n;
}

int TRelatorioConversao::TotalDiferencas() const
{
    int n = 0;
    for (const TTabelaRelatorio& t : Tabelas)
        n += static_cast<int>(t.Diferencas.size());
    return n;
}

QString TRelatorioConversao::ComoTexto() const
{
    QString s = QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                    .arg(QStringLiteral("Tabela"), -22)
                    .arg(QStringLiteral("Lidas"), 9)
                    .arg(QStringLiteral("Gravadas"), 9)
                    .arg(QStringLiteral("Puladas"), 9)
                    .arg(QStringLiteral("Recusadas"), 9)
                    .arg(QStringLiteral("Segundos"), 9);
    for (const TTabelaRelatorio& t : Tabelas) {
        const QString Gravadas = t.Concluida() ? QString::number(t.Gravadas) : QStringLiteral("-");
        const QString Puladas = t.Concluida() ? QString::number(t.Puladas()) : QStringLiteral("-");
        s += QStringLiteral("%1 %2 %3 %4 %5 %6%7\n")
                 .arg(t.Nome, -22)
                 .arg(t.Lidas, 9)
                 .arg(Gravadas, 9)
                 .arg(Puladas, 9)
                 .arg(static_cast<int>(t.Recusadas.size()), 9)
                 .arg(t.Segundos, 9, 'f', 1)
                 .arg(t.Concluida() ? QString() : QStringLiteral("  (%1)").arg(t.TextoEstado()));
    }
    for (const QString& Nome : NaoIniciadas)
        s += QStringLiteral("%1 %2\n").arg(Nome, -22).arg(QStringLiteral("(não iniciada: ficou como estava)"));
    for (const TTabelaRelatorio& t : Tabelas)
        for (const TLinhaRecusada& r : t.Parariam)
            s += QStringLiteral("Pararia a conversão em %1, %2: %3\n").arg(t.Nome, r.Onde(), UmaLinha(r.Porque()));
    for (const TTabelaRelatorio& t : Tabelas)
        for (const TLinhaRecusada& r : t.Recusadas)
            s += QStringLiteral("Recusada em %1, código '%2': %3\n").arg(t.Nome, r.Codigo, UmaLinha(r.Motivo));
    for (const TTabelaRelatorio& t : Tabelas)
        for (const QString& a : t.Avisos)
            s += QStringLiteral("Aviso em %1: %2\n").arg(t.Nome, UmaLinha(a));
    for (const TTabelaRelatorio& t : Tabelas)
        for (const TDiferenca& d : t.Diferencas)
            s += QStringLiteral("Diferença em %1%2%3: %4\n")
                     .arg(t.Nome, d.Codigo.isEmpty() ? QString() : QStringLiteral(", código '%1'").arg(d.Codigo),
                          d.Coluna.isEmpty() ? QString() : QStringLiteral(", coluna %1").arg(d.Coluna), UmaLinha(d.Texto));
    if (!Copia.isEmpty())
        s += QStringLiteral("Cópia de segurança do Quavino: %1\n"
                            "  (é um backup nível 0 do nbackup, registrado no histórico de backups do Quavino, "
                            "RDB$BACKUP_HISTORY, com o nome %2; um backup incremental feito depois parte dela)\n")
                 .arg(Copia, Copia.endsWith(QStringLiteral(".nbk")) ? Copia : Copia + QStringLiteral(".nbk"));
    if (SemCopia())
        s += QStringLiteral("Esta conversão correu sem cópia de segurança do Quavino (nenhuma foi pedida).\n");
    if (!Sucesso && !Erro.isEmpty())
        s += QStringLiteral("A conversão falhou: %1\n").arg(UmaLinha(Erro));
    return s;
}

QString TRelatorioConversao::ComoCsv() const
{
    QString s = LinhaCsv({QStringLiteral("tipo"), QStringLiteral("tabela"), QStringLiteral("lidas"),
                          QStringLiteral("gravadas"), QStringLiteral("puladas"), QStringLiteral("recusadas"),
                          QStringLiteral("segundos"), QStringLiteral("codigo"), QStringLiteral("motivo")});
    for (const TTabelaRelatorio& t : Tabelas)
        s += LinhaCsv({QStringLiteral("tabela"), t.Nome, QString::number(t.Lidas),
                       t.Concluida() ? QString::number(t.Gravadas) : QString(),
                       t.Concluida() ? QString::number(t.Puladas()) : QString(),
                       QString::number(t.Recusadas.size()), QString::number(t.Segundos, 'f', 3), QString(),
                       t.Concluida() ? QString() : QStringLiteral("interrompida")});
    for (const TTabelaRelatorio& t : Tabelas)
        for (const TLinhaRecusada& r : t.Recusadas)
            s += LinhaCsv({QStringLiteral("recusada"), t.Nome, {}, {}, {}, {}, {}, r.Codigo, r.Motivo});
    for (const TTabelaRelatorio& t : Tabelas)
        for (const QString& a : t.Avisos)
            s += LinhaCsv({QStringLiteral("aviso"), t.Nome, {}, {}, {}, {}, {}, {}, a});
    for (const TTabelaRelatorio& t : Tabelas)
        for (const TDiferenca& d : t.Diferencas)
            s += LinhaCsv({QStringLiteral("diferenca"), t.Nome, {}, {}, {}, {}, {}, d.Codigo,
                           d.Coluna.isEmpty() ? d.Texto : d.Coluna + QStringLiteral(": ") + d.Texto});
    if (!Sucesso && !Erro.isEmpty())
        s += LinhaCsv({QStringLiteral("falha"), {}, {}, {}, {}, {}, {}, {}, Erro});
    return s;
}

QString TRelatorioConversao::GravaCsv(const QString& Arquivo) const
{
    // Written beside the file and renamed over it once whole: a full disk or
    // a crash never leaves half a report where the last one was. The mark at
    // the start tells a spreadsheet the text is UTF-8, so accents read right.
    if (const QString Proibido = ArquivoProibido(Arquivo, Quavino, ArquivosOrigem, CopiaSimulacao);
        !Proibido.isEmpty())
        return Proibido;
    // Every refused row's code and reason is in it: the user's alone.
    QSaveFile f(Arquivo);
    // (On Windows the access list is set once the file is in place.)
    if (f.open(QIODevice::WriteOnly) && f.setPermissions(platform::kOwnerOnly) &&
        f.write("\xEF\xBB\xBF") == 3 && f.write(ComoCsv().toUtf8()) >= 0 && f.commit()) {
        platform::MakeOwnerOnly(Arquivo);
        return QString();
    }
    return QStringLiteral("Não foi possível gravar o relatório em %1: %2").arg(Arquivo, f.errorString());
}

namespace {

// The file a path names, links resolved; for a file not there yet, its
// folder's real path and its name.
QString CaminhoReal(const QString& Caminho)
{
    const QFileInfo Info(Caminho);
    if (Info.exists())
        return Info.canonicalFilePath();
    const QString Pasta = QFileInfo(Info.absolutePath()).canonicalFilePath();
    return Pasta.isEmpty() ? QDir::cleanPath(Info.absoluteFilePath()) : QDir(Pasta).filePath(Info.fileName());
}

}  // namespace

QString TRelatorioConversao::ArquivoProibido(const QString& Arquivo, const QString& Quavino,
                                             const QStringList& ArquivosOrigem, const QString& CopiaGuardada)
{
    const QString Relatorio = CaminhoReal(Arquivo);
    // "localhost:/x.FB" is this machine's /x.FB.
    const QString Banco = platform::FbDatabase::Locate(Quavino).path;
    const auto Mesmo = [&](const QString& Outro) {
        return !Outro.isEmpty() && CaminhoReal(Outro).compare(Relatorio, kCaixaNomesArquivo) == 0;
    };
    const auto Recusa = [&](const QString& Oque) {
        return QStringLiteral("O relatório não pode ser gravado em %1: esse arquivo é %2, e seria apagado. Escolha "
                              "outro nome para o relatório.")
            .arg(Arquivo, Oque);
    };
    if (Mesmo(Banco))
        return Recusa(QStringLiteral("o banco Quavino"));
    for (const QString& Origem : ArquivosOrigem)
        if (Mesmo(Origem))
            return Recusa(QStringLiteral("o banco TELMORA"));
    if (Mesmo(CopiaGuardada))
        return Recusa(QStringLiteral("onde a simulação guarda a cópia convertida do banco Quavino"));
    // The safety copies are named after the Quavino file, beside it.
    if (!Banco.isEmpty()) {
        const QFileInfo InfoBanco(CaminhoReal(Banco)), InfoRelatorio(Relatorio);
        if (InfoBanco.absolutePath().compare(InfoRelatorio.absolutePath(), kCaixaNomesArquivo) == 0 &&
            PadraoCopias(InfoBanco.completeBaseName(), false).match(InfoRelatorio.fileName()).hasMatch())
            return Recusa(QStringLiteral("uma cópia de segurança do banco Quavino"));
        if (InfoBanco.absolutePath().compare(InfoRelatorio.absolutePath(), kCaixaNomesArquivo) == 0 &&
            PadraoSimulacoes(InfoBanco.completeBaseName()).match(InfoRelatorio.fileName()).hasMatch())
            return Recusa(QStringLiteral("uma cópia de simulação do banco Quavino"));
    }
    return QString();
}
