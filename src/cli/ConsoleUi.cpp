/*
 * Shows progress and messages on a console and turns an interrupt into a stopped run. SetMaxValue
 * and SetProgress store the numbers that SetCaption needs, so they come first. A terminal gets one
 * bar redrawn in place, other output gets occasional plain lines. The signal handler only sets a
 * flag, which ProcessMessages later turns into an exception.
 */
#include "cli/ConsoleUi.h"

#include <QDateTime>
#include <atomic>
#include <stdexcept>

#include "platform/Terminal.h"

namespace {

// At file scope because a signal handler receives no object; every ConsoleUi shares it.
std::atomic<bool> interrompido{false};

extern "C" void AoInterromper(int) { interrompido = true; }

}  // namespace

ConsoleUi::ConsoleUi() : terminal_(platform::OutputIsTerminal()) {}

ConsoleUi::~ConsoleUi()
{
    EndLine();
    if (capturando_)
        platform::RestoreInterrupt();
}

void ConsoleUi::CapturaInterrupcao()
{
    capturando_ = true;
    platform::CatchInterrupt(AoInterromper);
}

bool ConsoleUi::InterrupcaoPendente() { return interrompido; }

void ConsoleUi::SetMaxValue(int value) { max_ = value; }

void ConsoleUi::SetProgress(int value)
{
    progress_ = value;
    if (terminal_ && !caption_.isEmpty())
        Draw();
}

void ConsoleUi::SetCaption(const QString& text)
{
    caption_ = text;
    if (text.isEmpty()) {
        EndLine();
        // No tenth is ever -1, so the next table starts afresh.
        lastTenth_ = -1;
        return;
    }
    if (terminal_) {
        Draw();
        return;
    }
    // Not a terminal: a line for the first and the last record and one for
    // every tenth of the table, not one per row.
    const int tenth = max_ > 0 ? static_cast<int>(10LL * progress_ / max_) : 0;
    // With 200 rows this prints at 0, 20, 40 and so on, then at 199. With no maximum set, each
    // caption is printed.
    if (progress_ == 0 || progress_ + 1 >= max_ || tenth != lastTenth_) {
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
        lastTenth_ = tenth;
    }
}

void ConsoleUi::Draw()
{
    const long long now = QDateTime::currentMSecsSinceEpoch();
    const bool last = max_ > 0 && progress_ + 1 >= max_;
    // At most one redraw per 100 ms, but the last record is exempt so that the bar doesn't stop
    // short.
    if (!last && now - lastDraw_ < 100)
        return;
    lastDraw_ = now;
    constexpr int width = 30;
    // Rounds down: 50 of 200 fills 7 of 30 places. Progress must not exceed the maximum, or the
    // remaining width below turns negative.
    const int filled = max_ > 0 ? static_cast<int>(static_cast<long long>(width) * progress_ / max_) : 0;
    const int percent = max_ > 0 ? static_cast<int>(100LL * progress_ / max_) : 0;
    std::string bar(filled, '#');
    bar.append(width - filled, '-');
    const QString rate = rate_.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(rate_);
    // The carriage return overwrites the previous bar and the escape code erases what a longer
    // caption left behind. Without a newline, the flush is what makes it appear.
    std::printf("\r[%s] %3d%% %s%s\033[K", bar.c_str(), percent, caption_.toUtf8().constData(),
                rate.toUtf8().constData());
    std::fflush(stdout);
    lineOpen_ = true;
}

void ConsoleUi::EndLine()
{
    if (lineOpen_) {
        std::printf("\n");
        std::fflush(stdout);
        lineOpen_ = false;
    }
}

void ConsoleUi::ShowMessage(ui::MessageKind kind, const QString& text)
{
    // Closes an open bar first, or the message would continue on its line.
    EndLine();
    const char* word = kind == ui::MessageKind::Information ? "Informação"
                       : kind == ui::MessageKind::Warning   ? "Aviso"
                                                                  : "Erro";
    std::FILE* out = kind == ui::MessageKind::Information ? stdout : stderr;
    std::fprintf(out, "[%s] %s\n", word, text.toUtf8().constData());
    std::fflush(out);
}

void ConsoleUi::ProcessMessages()
{
    // Reading and clearing in one step makes one interrupt stop one run; InterrupcaoPendente only
    // looks and leaves the flag set.
    if (interrompido.exchange(false))
        throw ui::RunStopped();
}
