#include "catalogue/Familia.h"

#include "platform/FbError.h"
#include "platform/Ui.h"

TFamilia::TFamilia(platform::FbDatabase* CnBanco) : TConversao(CnBanco) { LimpaVariavel(); }

void TFamilia::LimpaVariavel()
{
    FCodFamilia.clear();
    FDescricao.clear();
}

QString TFamilia::MontaSQL() const
{
    return QStringLiteral("INSERT INTO FAMILIA( FAMILIA.CODIGO, FAMILIA.DESCRICAO) VALUES (") +
           LiteralTexto(FCodFamilia) + u',' + QString(20, u' ') + LiteralTexto(FDescricao) + u')';
}

bool TFamilia::GravaFamilia()
{
    try {
        QDestino->SetSQL(MontaSQL());
        QDestino->ExecSQL();
    } catch (const std::exception& e) {
        // Only the refused statement is undone; the run goes on.
        platform::MessageDlg(platform::MessageKind::Error,
                             QStringLiteral("Ocorreu um erro durante a conversão de Famílias. Motivo: ") +
                                 platform::ErrorText(e));
    }
    return true;
}

void TFamilia::SetCodFamilia(const QString& Value) { FCodFamilia = StrZero(Value.left(2), 2); }
void TFamilia::SetDescricao(const QString& Value) { FDescricao = Value.left(30); }
