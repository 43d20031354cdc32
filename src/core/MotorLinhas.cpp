#include "core/MotorLinhas.h"

#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "core/PercorreOrigem.h"
#include "core/classConversao.h"
#include "platform/FbError.h"

using namespace platform;
using namespace regional;
using namespace ui;

namespace motor {

namespace {

// The converter the engine writes through: the run's queries and its
// look-ups, with the clearing and the refusal the description asks for.
class TMotor : public TConversao {
public:
    explicit TMotor(FbDatabase& Banco) : TConversao(&Banco) {}

    void Esvazia(const TDescricaoLinhas& d)
    {
        if (d.Limpeza.SeFalha == TRecusa::Passa) {
            PLimpaTabela(QString::fromLatin1(d.Destino));
            return;
        }
        ExecutaEConfirma(d.Limpeza.Apaga ? QString::fromLatin1(d.Limpeza.Apaga)
                                         : QStringLiteral("DELETE FROM ") + QString::fromLatin1(d.Destino),
                         d.Limpeza.Confirma ? QString::fromLatin1(d.Limpeza.Confirma) : QStringLiteral("COMMIT"));
    }

    // At once, or handed to the writer while the rows are written behind.
    void Grava(BoundStatement Linha) { QDestino->ExecRow(std::move(Linha)); }
};

}  // namespace

QStringList ColunasLidas(const TDescricaoLinhas& d)
{
    QStringList Lidas;
    const auto Le = [&](const char* c) {
        if (c && !Lidas.contains(QLatin1StringView(c)))
            Lidas << QString::fromLatin1(c);
    };
    for (const TColunaDescrita& c : d.Colunas) {
        Le(c.Fonte.Coluna);
        Le(c.Fonte.Senao);
        Le(c.Fonte.Estado);
    }
    if (d.SoCom)
        Le(d.SoCom->Coluna);
    return Lidas;
}

QString SelectDe(const TDescricaoLinhas& d)
{
    if (d.Leitura)
        return QString::fromLatin1(d.Leitura);
    return QStringLiteral("SELECT %1 FROM %2").arg(ColunasLidas(d).join(QStringLiteral(", ")), QLatin1StringView(d.Origem));
}

const TColunaDescrita& Coluna(const TDescricaoLinhas& d, const char* Quavino)
{
    for (const TColunaDescrita& c : d.Colunas)
        if (qstrcmp(c.Quavino, Quavino) == 0)
            return c;
    throw Error(QStringLiteral("%1 não descreve a coluna %2").arg(QLatin1StringView(d.Destino), QLatin1StringView(Quavino)));
}

QString Limpa(const TColunaDescrita& c, const QString& Valor, const RegionalSettings& Regionais)
{
    if (c.Funcao)
        return c.Funcao(Valor, Regionais);
    const QString Lido = c.Antes.empty() ? Valor : regras::Aplica(c.Antes, Valor);
    return c.AspasDuplas ? regras::SemAspasDuplas(Lido, *c.AspasDuplas, c.Regra) : regras::Aplica(c.Regra, Lido);
}

ParamValue Valor(const TColunaDescrita& c, const QString& Limpo)
{
    if (c.Tipo == TTipoColuna::Texto)
        return TextValue(Limpo);
    if (c.Tipo == TTipoColuna::Numero)
        return NumberValue(TConversao::Apara(Limpo).isEmpty() ? 0 : ReadNumber(Limpo, u'.').value_or(0));
    ParamValue v;
    v.kind = ParamKind::Integer;
    v.integer = Limpo.toLongLong();
    return v;
}

ParamValue Constante(const TColunaDescrita& c)
{
    if (c.Tipo == TTipoColuna::Texto)
        return TextValue(QString::fromUtf8(c.Fonte.Texto));
    ParamValue v;
    v.kind = ParamKind::Integer;
    v.integer = c.Fonte.Inteiro;
    return v;
}

BoundStatement Insere(const TDescricaoLinhas& d, std::vector<ParamValue> Valores) { return Insere(d, std::move(Valores), 0); }

BoundStatement Insere(const TDescricaoLinhas& d, std::vector<ParamValue> Valores, quint64 Fora)
{
    QStringList Colunas, Marcas;
    auto Nomes = std::make_shared<std::vector<QString>>();
    auto Alvo = std::make_shared<StatementTarget>(StatementTarget{QString::fromLatin1(d.Destino).toUpper(), {}});
    for (std::size_t i = 0; i < d.Colunas.size(); ++i) {
        if (i < 64 && (Fora >> i & 1))
            continue;
        const TColunaDescrita& c = d.Colunas[i];
        const QString Parametro = QString::fromLatin1(c.Parametro ? c.Parametro : c.Quavino);
        Colunas << QString::fromLatin1(c.Quavino);
        Marcas << u':' + Parametro;
        Nomes->push_back(Parametro.toUpper());
        Alvo->columns.push_back(QString::fromLatin1(c.Quavino).toUpper());
    }
    // A statement of the description's own text is read back as written.
    if (d.Insercao)
        return {QString::fromLatin1(d.Insercao), std::move(Nomes), std::move(Valores)};
    const QString Sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QLatin1StringView(d.Destino), Colunas.join(QStringLiteral(", ")),
                                 Marcas.join(QStringLiteral(", ")));
    return {Sql, std::move(Nomes), std::move(Valores), std::move(Alvo)};
}

QString Aviso(const TDescricaoLinhas& d)
{
    return QStringLiteral("Ocorreu um erro durante a conversão de %1. Motivo: ").arg(QString::fromUtf8(d.Nome));
}

void Esvazia(const TDescricaoLinhas& d, FbDatabase& DbDestino)
{
    TMotor Motor(DbDestino);
    Motor.Esvazia(d);
}

void ConverteLinhas(const TDescricaoLinhas& d, SourceConnection& DbOrigem, FbDatabase& DbDestino, Gauge& Barra,
                    Label& lblInfo)
{
    TMotor Motor(DbDestino);
    SourceQuery qryBusca(&DbOrigem);
    Motor.Esvazia(d);
    AbreOrigem(qryBusca, SelectDe(d));

    // The statement's text and names are made once per shape (the optional
    // columns a row leaves out); each row brings its values.
    const RegionalSettings& Regionais = Execucao(DbDestino).Regionais;
    std::unordered_map<quint64, BoundStatement> Formas;
    const auto Forma = [&](quint64 Fora) -> const BoundStatement& {
        auto f = Formas.find(Fora);
        if (f == Formas.end())
            f = Formas.emplace(Fora, Insere(d, {}, Fora)).first;
        return f->second;
    };
    const QString AvisoDaTabela = Aviso(d);
    std::vector<ParamValue> Constantes;
    for (const TColunaDescrita& c : d.Colunas)
        Constantes.push_back(c.Fonte.Origem == TFonte::De::Constante && !c.Funcao ? Constante(c) : ParamValue{});
    // A row's shape is a mask of the optional columns it leaves out.
    bool Opcionais = false;
    for (std::size_t i = 0; i < d.Colunas.size(); ++i) {
        if (!d.Colunas[i].Opcional)
            continue;
        if (i >= 64)
            throw std::logic_error(std::string("an optional column past the 64th: ") + d.Colunas[i].Quavino);
        Opcionais = true;
    }

    const bool Atras = d.Atras && d.Recusa == TRecusa::Para;
    const auto Linha = [&] {
        if (d.SoCom && regras::Aplica(d.SoCom->Regra, qryBusca.FieldText(d.SoCom->Coluna)).isEmpty())
            return;
        std::vector<ParamValue> Valores;
        Valores.reserve(d.Colunas.size());
        quint64 Fora = 0;
        for (std::size_t i = 0; i < d.Colunas.size(); ++i) {
            const TColunaDescrita& c = d.Colunas[i];
            ParamValue v;
            switch (c.Fonte.Origem) {
            case TFonte::De::Telmora:
                if (c.Tipo == TTipoColuna::Numero) {
                    // As the source reads its own numbers; blank is 0.
                    v = NumberValue(TConversao::Apara(qryBusca.FieldText(c.Fonte.Coluna)).isEmpty()
                                        ? 0
                                        : qryBusca.FieldNumber(c.Fonte.Coluna));
                    break;
                }
                v = Valor(c, Limpa(c, qryBusca.FieldText(c.Fonte.Coluna), Regionais));
                break;
            case TFonte::De::TelmoraOu:
                v = Valor(c, Limpa(c, regras::OuSenao(qryBusca.FieldText(c.Fonte.Coluna), qryBusca.FieldText(c.Fonte.Senao)),
                                   Regionais));
                break;
            case TFonte::De::Constante:
                v = c.Funcao ? Valor(c, c.Funcao(QString(), Regionais)) : Constantes[i];
                break;
            case TFonte::De::Cidade: {
                const QString Nome = qryBusca.FieldText(c.Fonte.Coluna);
                const QString Codigo = regras::TemCidade(Nome) ? Motor.FCidade(Nome, qryBusca.FieldText(c.Fonte.Estado))
                                                                : QString();
                v = Valor(c, Limpa(c, Codigo, Regionais));
                break;
            }
            }
            if (c.Opcional && v.kind == ParamKind::Text && v.text.isEmpty()) {
                Fora |= quint64(1) << i;
                continue;
            }
            Valores.push_back(std::move(v));
        }
        const BoundStatement& f = Opcionais ? Forma(Fora) : Forma(0);
        Motor.Grava({f.sql, f.names, std::move(Valores), f.target});
    };

    const QString Chave = ColunasLidas(d).value(0);
    PercorreOrigem(DbDestino, qryBusca, Barra, lblInfo, QString::fromUtf8(d.Progresso),
                   {QString::fromLatin1(d.Origem), Chave}, [&] {
        if (d.Recusa == TRecusa::Para)
            return Linha();
        // The whole row is passed over, its look-ups too; a lost Quavino or
        // the operator's stop is never (MostraEPassa raises those again).
        try {
            Linha();
        } catch (const std::exception& e) {
            Motor.MostraEPassa(e, MessageKind::Error, AvisoDaTabela, TConversao::Registro::Recusa);
        }
    }, Atras ? EscritaAtras::Sim : EscritaAtras::Nao);
}

}  // namespace motor
