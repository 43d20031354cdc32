/*
 * Turns what a conversion run recorded into a plain-text summary and a CSV file. The counts and
 * states are worked out per table, and both outputs read them through the same small methods, so
 * an interrupted table is told apart from a finished one in the same way in each. The CSV is built
 * from lists that pair a column name with a function giving its value; a row goes through those
 * lists, then through the cell quoting, and is joined into a line. Saving first checks the chosen
 * path against the databases and their copies, and text comes back only when something stopped it.
 */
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
    // Each character is replaced on its own, so a Windows line end "a\r\nb" becomes "a", two
    // blanks, "/ b". The blanks left at the ends are trimmed afterwards.
    texto.replace(u'\r', u' ');
    texto.replace(u'\n', QStringLiteral(" / "));
    return texto.trimmed();
}

// A spreadsheet reads a cell that begins with one of these as a formula: a
// refused key such as "=HYPERLINK(...)" would run when the operator opens the
// report. A leading apostrophe keeps it text.
bool PareceFormula(const QString& valor)
{
    // Only the first character counts, so a code such as "-12" is marked too and comes out as
    // "'-12". The empty test must come first: front() may not be called on an empty string.
    static const QString inicios = QStringLiteral("=+-@\t\r");
    return !valor.isEmpty() && inicios.contains(valor.front());
}

// Gives one cell ready to be joined. The apostrophe goes on before the quoting test, so it ends up
// inside the quotes, where the spreadsheet sees it as the first character of the cell. For example
// a;"b" becomes "a;""b""".
QString CampoCsv(const QString& valor)
{
    QString v = PareceFormula(valor) ? u'\'' + valor : valor;
    if (!v.contains(u';') && !v.contains(u'"') && !v.contains(u'\n') && !v.contains(u'\r'))
        return v;
    // Inner quotes are doubled before the outer pair is added; the other way round the outer pair
    // would be doubled as well.
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

// Quotes each cell before joining, so a semicolon inside a value cannot shift the columns. A line
// break inside a cell is kept within its quotes, which means one record may cover several lines of
// the file.
QString LinhaCsv(const QStringList& campos)
{
    QStringList c;
    for (const QString& campo : campos)
        c << CampoCsv(campo);
    return c.join(u';') + u'\n';
}

// A number as a spreadsheet in Portuguese reads it: "11,081", never "11.081"
// (eleven thousand and eighty-one there). No thousands separator.
QString DecimalCsv(double valor, int casas)
{
    // QString::number ignores the locale and groups no digits, so the point replaced here is the
    // decimal one: 11.081 with 3 places gives "11,081". The cells are separated by semicolons, so
    // the comma needs no quoting.
    return QString::number(valor, 'f', casas).replace(u'.', u',');
}

// The CSV's columns, in order. Each kind of line fills the columns its list
// names (below) and leaves the others empty; a new field is a column here and
// an entry in the lists of the kinds that have it.
const char* const kColunasCsv[] = {"tipo", "tabela", "lidas", "gravadas", "puladas", "recusadas", "avisos",
                                   "conferidas", "segundos", "situacao", "registro", "codigo", "descricao",
                                   "coluna", "motivo"};

// The heading comes from the same array that LinhaDoTipo uses to place its values, so a column
// added or moved there moves in both.
QStringList ColunasCsv()
{
    QStringList c;
    for (const char* coluna : kColunasCsv)
        c << QLatin1StringView(coluna);
    return c;
}

// One field of a kind of line: its column and how the line's item gives its
// value (the item is the table itself for a "tabela" line).
template <typename Item>
struct CampoLinha {
    // Must be spelled exactly as in kColunasCsv, since LinhaDoTipo finds the position by comparing
    // the text.
    const char* coluna;
    // A plain function pointer: the lambdas in the lists below can capture nothing and must take
    // what they need from the table and the item.
    QString (*valor)(const TTabelaRelatorio& tabela, const Item& item);
};

// Builds one CSV line with a cell for each column of kColunasCsv, whatever the kind of line. The
// position comes from the column's name, not from the order of the list: "registro" always lands
// in cell 10, counting from 0, and the columns the list leaves out stay empty.
template <typename Item>
QString LinhaDoTipo(const QString& tipo, const std::vector<CampoLinha<Item>>& campos, const TTabelaRelatorio& tabela,
                    const Item& item)
{
    QStringList valores(std::size(kColunasCsv));
    valores[0] = tipo;
    for (const CampoLinha<Item>& campo : campos) {
        const auto coluna = std::find_if(std::begin(kColunasCsv), std::end(kColunasCsv),
                                         [&](const char* c) { return qstrcmp(c, campo.coluna) == 0; });
        // Q_ASSERT does nothing in a build with QT_NO_DEBUG, so a new entry in a list should be
        // run in a debug build first: an unknown name would give a position past the last cell.
        Q_ASSERT(coluna != std::end(kColunasCsv));
        valores[std::distance(std::begin(kColunasCsv), coluna)] = campo.valor(tabela, item);
    }
    return LinhaCsv(valores);
}

// Takes qsizetype so that both the int counters and the sizes of the lists can be passed.
QString Numero(qsizetype n)
{
    return QString::number(n);
}

// The item is the table itself here, hence the unnamed second parameter. Rows that would have
// stopped a real run are not in "recusadas"; they get "pararia" lines of their own.
const std::vector<CampoLinha<TTabelaRelatorio>> kCamposTabela = {
    {"tabela", [](const TTabelaRelatorio& t, const TTabelaRelatorio&) { return t.Nome; }},
    {"lidas", [](const TTabelaRelatorio& t, const TTabelaRelatorio&) { return Numero(t.Lidas); }},
    {"gravadas", [](const TTabelaRelatorio& t, const TTabelaRelatorio&) {
         // Left blank for an interrupted table, because a 0 would read as a real count; "motivo"
         // then tells what was left in the destination, when that is known.
         return t.Concluida() ? Numero(t.Gravadas) : QString();
     }},
    {"puladas", [](const TTabelaRelatorio& t, const TTabelaRelatorio&) {
         return t.Concluida() ? Numero(t.Puladas()) : QString();
     }},
    {"recusadas", [](const TTabelaRelatorio& t, const TTabelaRelatorio&) { return Numero(t.Recusadas.size()); }},
    {"avisos", [](const TTabelaRelatorio& t, const TTabelaRelatorio&) { return Numero(t.Avisos.size()); }},
    {"conferidas", [](const TTabelaRelatorio& t, const TTabelaRelatorio&) { return Numero(t.Conferidas); }},
    {"segundos", [](const TTabelaRelatorio& t, const TTabelaRelatorio&) { return DecimalCsv(t.Segundos, 3); }},
    {"situacao", [](const TTabelaRelatorio& t, const TTabelaRelatorio&) { return TextoSituacao(t.Situacao()); }},
    {"motivo", [](const TTabelaRelatorio& t, const TTabelaRelatorio&) { return t.ComoFicou(); }},
};

// Serves both the "recusada" and the "pararia" lines, which differ only in their kind. A row
// number of 0 or less means there is none to show, and the cell stays blank.
const std::vector<CampoLinha<TLinhaRecusada>> kCamposRecusada = {
    {"tabela", [](const TTabelaRelatorio& t, const TLinhaRecusada&) { return t.Nome; }},
    {"registro", [](const TTabelaRelatorio&, const TLinhaRecusada& r) { return r.Linha > 0 ? Numero(r.Linha) : QString(); }},
    {"codigo", [](const TTabelaRelatorio&, const TLinhaRecusada& r) { return r.Codigo; }},
    {"descricao", [](const TTabelaRelatorio&, const TLinhaRecusada& r) { return r.Descricao; }},
    {"coluna", [](const TTabelaRelatorio&, const TLinhaRecusada& r) { return r.Coluna; }},
    {"motivo", [](const TTabelaRelatorio&, const TLinhaRecusada& r) { return r.Porque(); }},
};

// A table ticked that the run never reached: its name and its state.
const std::vector<CampoLinha<QString>> kCamposNaoIniciada = {
    {"tabela", [](const TTabelaRelatorio&, const QString& Nome) { return Nome; }},
    {"situacao", [](const TTabelaRelatorio&, const QString&) { return QStringLiteral("Não iniciada"); }},
    {"motivo", [](const TTabelaRelatorio&, const QString&) { return QStringLiteral("ficou como estava"); }},
};

const std::vector<CampoLinha<TDiferenca>> kCamposDiferenca = {
    {"tabela", [](const TTabelaRelatorio& t, const TDiferenca&) { return t.Nome; }},
    {"codigo", [](const TTabelaRelatorio&, const TDiferenca& d) { return d.Codigo; }},
    {"coluna", [](const TTabelaRelatorio&, const TDiferenca& d) { return d.Coluna; }},
    {"motivo", [](const TTabelaRelatorio&, const TDiferenca& d) { return d.Texto; }},
};

// A warning passed over, or why the run failed (with no table).
const std::vector<CampoLinha<QString>> kCamposTexto = {
    {"tabela", [](const TTabelaRelatorio& t, const QString&) { return t.Nome; }},
    {"motivo", [](const TTabelaRelatorio&, const QString& texto) { return texto; }},
};

}  // namespace

// The rows read that were neither written, refused nor marked as stopping the run: 100 read, 90
// written, 3 refused and 1 that would stop it leave 6. When the other counts add up to more than
// the rows read, the result is held at 0.
int TTabelaRelatorio::Puladas() const
{
    // This 0 means "not known", not "none skipped". The text and the CSV test Concluida()
    // themselves and show a dash or a blank instead.
    if (!Concluida())
        return 0;
    return std::max(0, Lidas - Gravadas - static_cast<int>(Recusadas.size()) - static_cast<int>(Parariam.size()));
}

// The tests run from the gravest state to the mildest and the first that holds wins, so their
// order matters: a finished table with both warnings and a row that would stop the run is Pararia,
// not ComRessalvas.
SituacaoTabela TTabelaRelatorio::Situacao() const
{
    if (!Concluida())
        return SituacaoTabela::Interrompida;
    if (!Parariam.empty())
        return SituacaoTabela::Pararia;
    if (!Recusadas.empty() || !Avisos.isEmpty() || !Diferencas.empty())
        return SituacaoTabela::ComRessalvas;
    return SituacaoTabela::Concluida;
}

QString TextoSituacao(SituacaoTabela Situacao)
{
    switch (Situacao) {
    case SituacaoTabela::Concluida:
        return QStringLiteral("Concluída");
    case SituacaoTabela::ComRessalvas:
        return QStringLiteral("Com ressalvas");
    case SituacaoTabela::Pararia:
        return QStringLiteral("Pararia a conversão");
    // Leaves the switch for the return below it, so the function gives a text on every path. With
    // no default case, a compiler can warn when a new state is added without its text.
    case SituacaoTabela::Interrompida:
        break;
    }
    return QStringLiteral("Interrompida");
}

int TRelatorioConversao::TotalRecusadas() const
{
    int n = 0;
    for (const TTabelaRelatorio& t : Tabelas)
        n += static_cast<int>(t.Recusadas.size());
    return n;
}

// Besides being a count, this decides how ComoTexto words the run's error.
int TRelatorioConversao::TotalParariam() const
{
    int n = 0;
    for (const TTabelaRelatorio& t : Tabelas)
        n += static_cast<int>(t.Parariam.size());
    return n;
}

// Tells what an interrupted table was left holding. It is empty for a finished table and when
// RestamAoParar is negative, which stands for no count; 0 is a real count and has its own wording.
QString TTabelaRelatorio::ComoFicou() const
{
    if (Concluida() || RestamAoParar < 0)
        return QString();
    if (RestamAoParar == 0)
        return QStringLiteral("a tabela %1 ficou vazia").arg(TabelaDestino);
    return QStringLiteral("a tabela %1 ficou com %2 linha(s)").arg(TabelaDestino).arg(RestamAoParar);
}

QString TTabelaRelatorio::TextoEstado() const
{
    if (Concluida())
        return QString();
    const QString Ficou = ComoFicou();
    return Ficou.isEmpty() ? QStringLiteral("interrompida") : QStringLiteral("interrompida; ") + Ficou;
}

// Joins the parts that are known, for example: registro 12, código '0045', "Parafuso", coluna
// PRECO. With nothing known the result is empty.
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

// The explanation comes first, with the original message on the next line. Without an explanation
// the original stands alone, and Motivo is used only when both are empty. The line break stays in
// the CSV cell, while ComoTexto flattens it with UmaLinha.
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

// A negative width aligns to the left and a positive one to the right. The widths here must match
// those of the table rows below, or the headings no longer stand over their columns; a name longer
// than 22 characters is not cut and pushes its row to the right.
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
    // Rows that would stop a real run take precedence over the simulation wording: with at least
    // one of them the message speaks of the real conversion, even when this run was a simulation.
    if (!Sucesso && !Erro.isEmpty())
        s += (TotalParariam() > 0 ? QStringLiteral("A conversão de verdade pararia: %1\n")
              : Simulacao         ? QStringLiteral("A simulação falhou: %1\n")
                                  : QStringLiteral("A conversão falhou: %1\n"))
                 .arg(UmaLinha(Erro));
    return s;
}

// In a simulation a line of a single cell comes before the headings, so whoever reads the file by
// program must not take the first line for the column names.
QString TRelatorioConversao::ComoCsv() const
{
    QString s;
    if (Simulacao)
        s += LinhaCsv({QStringLiteral("SIMULAÇÃO: a conversão foi feita numa cópia do Quavino, que não foi alterado.")});
    s += LinhaCsv(ColunasCsv());
    for (const TTabelaRelatorio& t : Tabelas)
        s += LinhaDoTipo(QStringLiteral("tabela"), kCamposTabela, t, t);
    // The blank table only fills the parameter: the functions of kCamposNaoIniciada read just the
    // name.
    for (const QString& Nome : NaoIniciadas)
        s += LinhaDoTipo(QStringLiteral("tabela"), kCamposNaoIniciada, TTabelaRelatorio{}, Nome);
    for (const TTabelaRelatorio& t : Tabelas)
        for (const TLinhaRecusada& r : t.Parariam)
            s += LinhaDoTipo(QStringLiteral("pararia"), kCamposRecusada, t, r);
    for (const TTabelaRelatorio& t : Tabelas)
        for (const TLinhaRecusada& r : t.Recusadas)
            s += LinhaDoTipo(QStringLiteral("recusada"), kCamposRecusada, t, r);
    for (const TTabelaRelatorio& t : Tabelas)
        for (const QString& a : t.Avisos)
            s += LinhaDoTipo(QStringLiteral("aviso"), kCamposTexto, t, a);
    for (const TTabelaRelatorio& t : Tabelas)
        for (const TDiferenca& d : t.Diferencas)
            s += LinhaDoTipo(QStringLiteral("diferenca"), kCamposDiferenca, t, d);
    // A failure belongs to no table here, so the blank one leaves the "tabela" cell empty.
    if (!Sucesso && !Erro.isEmpty())
        s += LinhaDoTipo(QStringLiteral("falha"), kCamposTexto, TTabelaRelatorio{}, Erro);
    return s;
}

// Returns an empty text on success and the message for the operator otherwise. The path is checked
// before anything is opened. The steps of the write are chained with &&, so the permissions are
// narrowed before the first byte goes in, and a failing step skips the commit.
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
    // Reached when a step failed before or during the commit; QSaveFile then drops its temporary
    // file, and a report already at that path keeps its content.
    return QStringLiteral("Não foi possível gravar o relatório em %1: %2").arg(Arquivo, f.errorString());
}

namespace {

// The file a path names, links resolved; for a file not there yet, its
// folder's real path and its name.
QString CaminhoReal(const QString& Caminho)
{
    // Gives paths one form so that they can be compared as text. If /a/atual is a link to /b, both
    // /a/atual/novo.csv and /b/novo.csv give /b/novo.csv, whether or not the file exists yet.
    const QFileInfo Info(Caminho);
    if (Info.exists())
        return Info.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so the folder is resolved
    // instead. When the folder is missing too, the cleaned absolute path is the best that can be
    // had.
    const QString Pasta = QFileInfo(Info.absolutePath()).canonicalFilePath();
    return Pasta.isEmpty() ? QDir::cleanPath(Info.absoluteFilePath()) : QDir(Pasta).filePath(Info.fileName());
}

}  // namespace

// Returns the reason the report may not go to this path, or an empty text when it may. Saving
// replaces the file of that name, so the Quavino database, the source files, the place for the
// kept simulation and the names used for copies are each compared with it.
QString TRelatorioConversao::ArquivoProibido(const QString& Arquivo, const QString& Quavino,
                                             const QStringList& ArquivosOrigem, const QString& CopiaGuardada)
{
    const QString Relatorio = CaminhoReal(Arquivo);
    // "localhost:/x.FB" is this machine's /x.FB.
    const QString Banco = platform::FbDatabase::Locate(Quavino).path;
    // Both sides go through CaminhoReal, so a relative path or a symbolic link to the database is
    // recognised. An empty path means there is no such file, and must not be resolved: it could
    // come out as a folder.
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
        // The real path of the database is used, so for a linked database the folder searched is
        // that of the file itself. completeBaseName() drops only the last suffix: "loja.2.fdb"
        // gives "loja.2".
        const QFileInfo InfoBanco(CaminhoReal(Banco)), InfoRelatorio(Relatorio);
        // The pattern looks at the file name alone, so the folders must be compared as well; the
        // same name in another folder is allowed.
        if (InfoBanco.absolutePath().compare(InfoRelatorio.absolutePath(), kCaixaNomesArquivo) == 0 &&
            PadraoCopias(InfoBanco.completeBaseName(), false).match(InfoRelatorio.fileName()).hasMatch())
            return Recusa(QStringLiteral("uma cópia de segurança do banco Quavino"));
        if (InfoBanco.absolutePath().compare(InfoRelatorio.absolutePath(), kCaixaNomesArquivo) == 0 &&
            PadraoSimulacoes(InfoBanco.completeBaseName()).match(InfoRelatorio.fileName()).hasMatch())
            return Recusa(QStringLiteral("uma cópia de simulação do banco Quavino"));
    }
    return QString();
}
