/*
 * Runs the text rules as lists of steps: Aplica passes one string through them in order, each step
 * working on the previous one's result and leaning on TConversao for the actual change. The other
 * functions are small rules for quotes, cities, names and apostrophes.
 */
#include "partners/RegrasTexto.h"

#include "core/classConversao.h"

namespace regras {

QString Aplica(const Passos& passos, QString texto)
{
    // Each step is handed the text and hands it back changed in place.
    for (const Passo& p : passos) {
        // There is no default case: an Op added without its own case would leave the text
        // unchanged.
        switch (p.op) {
        case Op::Apara: texto = TConversao::Apara(std::move(texto)); break;
        case Op::Corta: texto = TConversao::Primeiros(std::move(texto), p.n); break;
        case Op::Maiusculo: texto = TConversao::Maiusculo(std::move(texto)); break;
        case Op::StrZero: texto = TConversao::StrZero(std::move(texto), p.n); break;
        case Op::TiraMascara: texto = TConversao::TiraMascara(std::move(texto)); break;
        case Op::SoNumero: texto = TConversao::FSoNumero(std::move(texto)); break;
        case Op::RemoveCaracter: texto = TConversao::FRemoveCaracter(std::move(texto)); break;
        case Op::RetiraAcento: texto = TConversao::FRetiraAcento(std::move(texto)); break;
        }
    }
    return texto;
}

QString SemAspasDuplas(const QString& Valor, const Passos& ACadaRemocao, const Passos& Final)
{
    QString copia = Valor;
    qsizetype p;
    // With a cut to 4 at each removal, "AB"CD first becomes AB"C and then ABC: the D is lost to a
    // quote still present. A text without quotes skips ACadaRemocao and gets only Final.
    while ((p = copia.indexOf(u'"')) >= 0) {
        copia.remove(p, 1);
        copia = Aplica(ACadaRemocao, std::move(copia));
    }
    return Aplica(Final, std::move(copia));
}

bool TemCidade(const QString& Cidade) { return !TConversao::Apara(Cidade).isEmpty() && Cidade != u"00000"; }

QString CodigoCidade(const QString& Codigo)
{
    // Cuts first because zero-filling never shortens: 123 gives 00123, 1234567 gives 12345.
    return Codigo.isEmpty() ? QString() : TConversao::StrZero(TConversao::Primeiros(Codigo, 5), 5);
}

QString FantasiaOuRazao(const QString& Fantasia, const QString& RazaoSocial)
{
    // Trimming serves only the test; the chosen name is returned with its blanks.
    return TConversao::Apara(Fantasia).isEmpty() ? RazaoSocial : Fantasia;
}

QString SemApostrofos(QString Valor)
{
    Valor.remove(u'\'');
    return Valor;
}

}  // namespace regras
