#pragma once
// What every benchmark shares: a window stand-in that draws nothing and keeps
// the last message, and the process's peak memory.
#include <QFile>
#include <QString>

#include "platform/Ui.h"

namespace bench {

class QuietUi final : public platform::Gauge, public platform::Label, public platform::Application {
public:
    int MaxValue() const override { return max; }
    void SetMaxValue(int v) override { max = v; }
    int Progress() const override { return progress; }
    void SetProgress(int v) override { progress = v; }
    QString Caption() const override { return caption; }
    void SetCaption(const QString& t) override { caption = t; }
    void ShowMessage(platform::MessageKind, const QString& t) override { last = t; }
    void ProcessMessages() override {}
    int max = 0, progress = 0;
    QString caption, last;
};

// Peak resident memory of this process so far, in kilobytes (-1 when unknown).
inline long PeakKilobytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace bench
