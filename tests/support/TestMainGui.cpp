#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A test of the system's signal to end leaves the application ending
// (QCoreApplication::exit): from then on every event loop, a modal box's
// too, returns at once. The application's own loop, entered and left once,
// takes that back, so that the next test of the process starts as it would
// in a process of its own.
class RetomaAplicacao final : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        QEventLoop laco;
        QTimer::singleShot(0, &laco, [&laco] { laco.exit(1); });
        if (laco.exec() != -1)
            return;  // not ending: the loop ran and was left
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // The window tests never need a display, also when the build lists them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The runs' logs go to a folder of this test process (its programs
    // too), never into the user's own state folder; the settings file is
    // read from one of its own too, never the user's (a test that writes
    // one moves the folder with QSettings::setPath: Qt takes this one once,
    // at its first reading).
    QTemporaryDir estado, configuracao;
    qputenv("XDG_STATE_HOME", estado.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", configuracao.path().toUtf8());
    // Numbers and dates the tests compare must not follow the locale of
    // whoever runs them.
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new RetomaAplicacao);
    return RUN_ALL_TESTS();
}
