#include "core/RelatorioConversao.h"

#include <QFile>
#include <algorithm>

#include "platform/SourceQuery.h"

namespace {

TTabelaRelatorio* gTabela = nullptr;
const platform::SourceQuery* gOrigem = nullptr;  // the rows being converted
QString gChave;                                   // the column that names them

// One line of a message, for a table cell.
QString UmaLinha(QString texto)
{
    texto.replace(u'\r', u' ');
    texto.replace(u'\n', QStringLiteral(" / "));
    return texto.trimmed();
}

QString CampoCsv(const QString& valor)
{
    if (!valor.contains(u';') && !valor.contains(u'"') && !valor.contains(u'\n') && !valor.contains(u'\r'))
        return valor;
    QString v = valor;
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

int TRelatorioConversao::TotalAvisos() const
{
    int n = 0;
    for (const TTabelaRelatorio& t : Tabelas)
        n += static_cast<int>(t.Avisos.size());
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
                 .arg(t.Concluida() ? QString() : QStringLiteral("  (interrompida)"));
    }
    for (const TTabelaRelatorio& t : Tabelas)
        for (const TLinhaRecusada& r : t.Recusadas)
            s += QStringLiteral("Recusada em %1, código '%2': %3\n").arg(t.Nome, r.Codigo, UmaLinha(r.Motivo));
    for (const TTabelaRelatorio& t : Tabelas)
        for (const QString& a : t.Avisos)
            s += QStringLiteral("Aviso em %1: %2\n").arg(t.Nome, UmaLinha(a));
    if (!Copia.isEmpty())
        s += QStringLiteral("Cópia de segurança do Quavino: %1\n").arg(Copia);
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
    if (!Sucesso && !Erro.isEmpty())
        s += LinhaCsv({QStringLiteral("falha"), {}, {}, {}, {}, {}, {}, {}, Erro});
    return s;
}

QString TRelatorioConversao::GravaCsv(const QString& Arquivo) const
{
    QFile f(Arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(ComoCsv().toUtf8()) >= 0 && f.flush())
        return QString();
    return QStringLiteral("Não foi possível gravar o relatório em %1: %2").arg(Arquivo, f.errorString());
}

namespace relatorio {

void Acompanha(TTabelaRelatorio* tabela) { gTabela = tabela; }

LinhasDe::LinhasDe(const platform::SourceQuery& origem, const QString& chave)
{
    gOrigem = &origem;
    gChave = chave;
}

LinhasDe::~LinhasDe()
{
    gOrigem = nullptr;
    gChave.clear();
}

void LinhaLida()
{
    if (gTabela)
        ++gTabela->Lidas;
}

void Recusa(const QString& motivo)
{
    if (!gTabela)
        return;
    QString codigo;
    try {
        if (gOrigem)
            codigo = gOrigem->FieldText(gChave);
    } catch (const std::exception&) {
        // the key cannot be read: the reason still says what was refused
    }
    gTabela->Recusadas.push_back({codigo, motivo});
}

void Aviso(const QString& texto)
{
    if (gTabela)
        gTabela->Avisos << texto;
}

}  // namespace relatorio
