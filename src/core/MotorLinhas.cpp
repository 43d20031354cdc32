#include "core/MotorLinhas.h"

#include <memory>

#include "core/PercorreOrigem.h"
#include "core/classConversao.h"
#include "platform/FbError.h"

using namespace platform;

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

    void Grava(BoundStatement Linha, bool Atras)
    {
        if (Atras)
            return QDestino->ExecRow(std::move(Linha));
        QDestino->SetStatement(std::move(Linha));
        QDestino->ExecSQL();
    }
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

QString Limpa(const TColunaDescrita& c, const QString& Valor) { return regras::Aplica(c.Regra, Valor); }

ParamValue Valor(const TColunaDescrita& c, const QString& Limpo)
{
    if (c.Tipo == TTipoColuna::Texto)
        return TextValue(Limpo);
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

BoundStatement Insere(const TDescricaoLinhas& d, std::vector<ParamValue> Valores)
{
    QStringList Colunas, Marcas;
    auto Nomes = std::make_shared<std::vector<QString>>();
    for (const TColunaDescrita& c : d.Colunas) {
        const QString Parametro = QString::fromLatin1(c.Parametro ? c.Parametro : c.Quavino);
        Colunas << QString::fromLatin1(c.Quavino);
        Marcas << u':' + Parametro;
        Nomes->push_back(Parametro.toUpper());
    }
    const QString Sql = d.Insercao ? QString::fromLatin1(d.Insercao)
                                   : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(QLatin1StringView(d.Destino), Colunas.join(QStringLiteral(", ")),
                                              Marcas.join(QStringLiteral(", ")));
    return {Sql, std::move(Nomes), std::move(Valores)};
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

    // The statement's text and names are made once; each row brings its values.
    const BoundStatement Forma = Insere(d, {});
    const QString AvisoDaTabela = Aviso(d);
    std::vector<ParamValue> Constantes;
    for (const TColunaDescrita& c : d.Colunas)
        Constantes.push_back(c.Fonte.Origem == TFonte::De::Constante ? Constante(c) : ParamValue{});

    const bool Atras = d.Atras && d.Recusa == TRecusa::Para;
    const auto Linha = [&] {
        if (d.SoCom && regras::Aplica(d.SoCom->Regra, qryBusca.FieldText(d.SoCom->Coluna)).isEmpty())
            return;
        std::vector<ParamValue> Valores;
        Valores.reserve(d.Colunas.size());
        for (std::size_t i = 0; i < d.Colunas.size(); ++i) {
            const TColunaDescrita& c = d.Colunas[i];
            switch (c.Fonte.Origem) {
            case TFonte::De::Telmora:
                Valores.push_back(Valor(c, Limpa(c, qryBusca.FieldText(c.Fonte.Coluna))));
                break;
            case TFonte::De::TelmoraOu: {
                const QString Primeira = qryBusca.FieldText(c.Fonte.Coluna);
                Valores.push_back(Valor(c, Limpa(c, TConversao::Apara(Primeira).isEmpty()
                                                        ? qryBusca.FieldText(c.Fonte.Senao)
                                                        : Primeira)));
                break;
            }
            case TFonte::De::Constante:
                Valores.push_back(Constantes[i]);
                break;
            case TFonte::De::Cidade: {
                const QString Nome = qryBusca.FieldText(c.Fonte.Coluna);
                const QString Codigo = regras::TemCidade(Nome) ? Motor.FCidade(Nome, qryBusca.FieldText(c.Fonte.Estado))
                                                                : QString();
                Valores.push_back(Valor(c, Limpa(c, Codigo)));
                break;
            }
            }
        }
        Motor.Grava({Forma.sql, Forma.names, std::move(Valores)}, Atras);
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
