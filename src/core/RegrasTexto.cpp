#include "core/RegrasTexto.h"

#include <algorithm>

#include "core/classConversao.h"

namespace regras {

QString Aplica(const Passos& passos, QString texto)
{
    // Each step is handed the text and hands it back changed in place.
    for (const Passo& p : passos) {
        switch (p.op) {
        case Op::Apara: texto = TConversao::Apara(std::move(texto)); break;
        case Op::Corta: texto = TConversao::Primeiros(std::move(texto), p.n); break;
        case Op::Ultimos: texto = TConversao::Ultimos(texto, p.n); break;
        case Op::Maiusculo: texto = TConversao::Maiusculo(std::move(texto)); break;
        case Op::StrZero: texto = TConversao::StrZero(std::move(texto), p.n); break;
        case Op::TiraMascara: texto = TConversao::TiraMascara(std::move(texto)); break;
        case Op::SoNumero: texto = TConversao::FSoNumero(std::move(texto)); break;
        case Op::RemoveCaracter: texto = TConversao::FRemoveCaracter(std::move(texto)); break;
        case Op::RetiraAcento: texto = TConversao::FRetiraAcento(std::move(texto)); break;
        case Op::TiraApostrofos: texto.remove(u'\''); break;
        case Op::BrancoVazio:
            if (TConversao::Apara(texto).isEmpty())
                return {};
            break;
        }
    }
    return texto;
}

namespace {

// Steps that leave a text's double quotes as they are and make none, and
// change only letters or the blanks at its ends. Removing the quotes one at
// a time with such steps after each removal comes to the same text as
// removing them all and running the steps once: a trim after a removal
// takes only blanks that stay at an end once every quote is gone, and the
// letters change the same whenever they are changed.
bool DeixaAsAspas(const Passo& p) { return p.op == Op::Apara || p.op == Op::Maiusculo || p.op == Op::RetiraAcento; }

}  // namespace

QString SemAspasDuplas(const QString& Valor, const Passos& ACadaRemocao, const Passos& Final)
{
    QString copia = Valor;
    if (std::all_of(ACadaRemocao.begin(), ACadaRemocao.end(), DeixaAsAspas)) {
        // All at once: one quote at a time would search and move the whole
        // text once per quote.
        if (copia.remove(u'"').size() != Valor.size())
            copia = Aplica(ACadaRemocao, std::move(copia));
        return Aplica(Final, std::move(copia));
    }
    // Every other rule cuts the text after its first removal (or, with
    // SoNumero or TiraMascara, leaves no quote in it): what is left to go
    // through the loop is a column's width at most.
    qsizetype p;
    while ((p = copia.indexOf(u'"')) >= 0) {
        copia.remove(p, 1);
        copia = Aplica(ACadaRemocao, std::move(copia));
    }
    return Aplica(Final, std::move(copia));
}

bool TemCidade(const QString& Cidade) { return !TConversao::Apara(Cidade).isEmpty() && Cidade != u"00000"; }

QString CodigoCidade(const QString& Codigo)
{
    return Codigo.isEmpty() ? QString() : TConversao::StrZero(TConversao::Primeiros(Codigo, 5), 5);
}

QString OuSenao(const QString& Primeira, const QString& Senao)
{
    return TConversao::Apara(Primeira).isEmpty() ? Senao : Primeira;
}

QString SemApostrofos(QString Valor)
{
    Valor.remove(u'\'');
    return Valor;
}

}  // namespace regras
