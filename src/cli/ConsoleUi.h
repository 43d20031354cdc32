#pragma once
// The command line's stand-ins for the window: a progress bar on a terminal
// (plain lines otherwise), message boxes printed with their kind, and Ctrl+C
// turned into an orderly stop of the run.
#include <QString>
#include <cstdio>

#include "core/Ui.h"

class ConsoleUi final : public ui::Gauge, public ui::Label, public ui::Application {
public:
    ConsoleUi();
    ~ConsoleUi() override;

    // From here on Ctrl+C stops the run at the next row (and rolls it back)
    // instead of ending the program; before, it ends the program at once, so
    // a slow connection can still be abandoned.
    void CapturaInterrupcao();
    // Whether a stop (Ctrl+C, a request to terminate) still waits for the
    // run to reach its next row.
    static bool InterrupcaoPendente();

    int MaxValue() const override { return max_; }
    void SetMaxValue(int value) override;
    int Progress() const override { return progress_; }
    void SetProgress(int value) override;
    // On a terminal, after the percentage; plain lines leave it out.
    void SetRateText(const QString& text) override { rate_ = text; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& text) override;

    void ShowMessage(ui::MessageKind kind, const QString& text) override;
    void ProcessMessages() override;

private:
    void Draw();
    void EndLine();

    int max_ = 0;
    int progress_ = 0;
    QString caption_;
    QString rate_;
    bool terminal_;
    bool lineOpen_ = false;
    bool capturando_ = false;
    int lastTenth_ = -1;
    long long lastDraw_ = 0;
};
