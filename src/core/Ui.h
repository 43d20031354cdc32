#pragma once
// What the converters need of the window, as small interfaces: a progress
// gauge, a progress label, modal message boxes and the processing of pending
// window messages. The window implements them with widgets, the command line
// with the terminal, the tests by recording what was shown.
#include <QString>
#include <exception>

#include "platform/FbError.h"

namespace ui {

class Gauge {
public:
    virtual ~Gauge() = default;
    virtual int MaxValue() const = 0;
    virtual void SetMaxValue(int value) = 0;
    virtual int Progress() const = 0;
    virtual void SetProgress(int value) = 0;
    void AddProgress(int value) { SetProgress(Progress() + value); }
    // Rows a second and the time left of the table under way, shown beside
    // the progress text (empty clears it). A gauge with no room ignores it.
    virtual void SetRateText(const QString& text) { (void)text; }
};

class Label {
public:
    virtual ~Label() = default;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& text) = 0;
};

enum class MessageKind { Information, Warning, Error };

// The application: modal message boxes with one OK button, and the message
// pump the readers turn once per row.
class Application {
public:
    virtual ~Application() = default;
    // Returns when the operator has pressed OK.
    virtual void ShowMessage(MessageKind kind, const QString& text) = 0;
    // A row refused or a failure passed over, which the run goes on after
    // and writes in its report: there may be hundreds of them in a run, and
    // a front end may let the operator stop seeing them.
    virtual void ShowPassedOver(MessageKind kind, const QString& text) { ShowMessage(kind, text); }
    // May throw to stop a run (for example when the operator closes the window).
    virtual void ProcessMessages() = 0;
    // A question with "Sim" and "Não"; true for "Sim". Where nobody can
    // answer (the command line, no front end) it is "Não": the front end
    // says beforehand what it agrees to.
    virtual bool Confirm(const QString& text)
    {
        (void)text;
        return false;
    }
};

// Boxes on the standard error stream, a pump that does nothing and "Não" to
// every question: for a run no front end has claimed. It keeps no state.
Application& StandardErrorApp();

// What a front end's message pump raises when the operator stops a run; the
// run rolls back and reports it like any other error. It is a stop as the
// source layer raises one (platform::Stopped), so that one catch takes both.
class RunStopped : public platform::Stopped {
public:
    const char* what() const noexcept override { return "Conversão interrompida pelo operador."; }
};

// The text of any exception, as the operator should read it: a stop of
// either kind reads as RunStopped, an error of the Firebird layer with the
// advice its facts call for ahead of the engine's words, any other error as
// its layer words it.
QString ErrorText(const std::exception& e);

// Why Quavino refused a row, for the operator: the common kinds (a key
// repeated, a value too long, a reference to a row that does not exist, a
// character the file cannot hold, an empty value where one is needed) in
// plain words, and the error's own text beneath.
struct Motivo {
    QString Explicacao;  // empty when the error is none of the common kinds
    QString Coluna;      // "TABELA.COLUNA" the refusal concerns, when known
    QString Original;    // ErrorText of the error
};
Motivo MotivoDe(const std::exception& e);

}  // namespace ui
