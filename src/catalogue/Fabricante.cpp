#include "catalogue/Fabricante.h"

#include "platform/FbError.h"
#include "platform/Ui.h"

TFabricante::TFabricante(platform::FbDatabase* cnBanco) : TConversao(cnBanco) { limpaVariavel(); }

void TFabricante::limpaVariavel()
{
    FCodFabric.clear();
    FDescricao.clear();
}

QString TFabricante::montaSQL() const
{
    return QStringLiteral("Insert into cadfabr ( cadfabr.codFabric, cadfabr.Descricao) Values (") +
           LiteralTexto(FCodFabric) + QStringLiteral(",        ") + LiteralTexto(FDescricao) + u')';
}

bool TFabricante::GravaFabr()
{
    try {
        QDestino->SetSQL(montaSQL());
        QDestino->ExecSQL();
    } catch (const std::exception& e) {
        // Firebird undoes only the refused statement: the run's transaction
        // stays usable and the other manufacturers still convert.
        platform::MessageDlg(platform::MessageKind::Error,
                             QStringLiteral("Ocorreu um erro durante a conversão de Fabricantes. Motivo: ") +
                                 platform::ErrorText(e));
    }
    return true;
}

void TFabricante::setCodFabric(const QString& Value) { FCodFabric = StrZero(Value.left(5), 5); }
void TFabricante::setDescricao(const QString& Value) { FDescricao = Value.left(30); }
