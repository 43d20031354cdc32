#include "partners/RegrasTexto.h"

#include "core/classConversao.h"

namespace regras {

QString Aplica(const Passos& passos, QString texto)
{
    for (const Passo& p : passos) {
        switch (p.op) {
        case Op::Apara: texto = TConversao::Apara(texto); break;
        case Op::Corta: texto = TConversao::Primeiros(texto, p.n); break;
        case Op::Maiusculo: texto = TConversao::Maiusculo(texto); break;
        case Op::StrZero: texto = TConversao::StrZero(texto, p.n); break;
        case Op::TiraMascara: texto = TConversao::TiraMascara(texto); break;
        case Op::SoNumero: texto = TConversao::FSoNumero(texto); break;
        case Op::RemoveCaracter: texto = TConversao::FRemoveCaracter(texto); break;
        case Op::RetiraAcento: texto = TConversao::FRetiraAcento(texto); break;
        }
    }
    return texto;
}

QString SemAspasDuplas(const QString& Valor, const Passos& ACadaRemocao, const Passos& Final)
{
    QString copia = Valor;
    qsizetype p;
    while ((p = copia.indexOf(u'"')) >= 0)
        copia = Aplica(ACadaRemocao, copia.left(p) + copia.mid(p + 1));
    return Aplica(Final, copia);
}

bool TemCidade(const QString& Cidade) { return !TConversao::Apara(Cidade).isEmpty() && Cidade != u"00000"; }

QString CodigoCidade(const QString& Codigo)
{
    return Codigo.isEmpty() ? QString() : TConversao::StrZero(TConversao::Primeiros(Codigo, 5), 5);
}

QString FantasiaOuRazao(const QString& Fantasia, const QString& RazaoSocial)
{
    return TConversao::Apara(Fantasia).isEmpty() ? RazaoSocial : Fantasia;
}

QString SemApostrofos(QString Valor)
{
    Valor.remove(u'\'');
    return Valor;
}

}  // namespace regras
