#include "core/Ui.h"

#include <cstdio>

namespace ui {
namespace {

class StandardErrorApplication final : public Application {
public:
    void ShowMessage(MessageKind kind, const QString& text) override
    {
        const char* word = kind == MessageKind::Information ? "Informação"
                           : kind == MessageKind::Warning   ? "Aviso"
                                                            : "Erro";
        std::fprintf(stderr, "[%s] %s\n", word, text.toUtf8().constData());
    }
    void ProcessMessages() override {}
};

}  // namespace

Application& StandardErrorApp()
{
    static StandardErrorApplication application;
    return application;
}

QString ErrorText(const std::exception& e)
{
    if (dynamic_cast<const platform::Stopped*>(&e) != nullptr)
        return QString::fromUtf8(RunStopped().what());
    return platform::ErrorText(e);
}

}  // namespace ui
