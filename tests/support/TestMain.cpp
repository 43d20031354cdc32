#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The runs' logs go to a folder of this test process (its programs
    // too), never into the user's own state folder.
    QTemporaryDir estado;
    qputenv("XDG_STATE_HOME", estado.path().toUtf8());
    qputenv("LOCALAPPDATA", estado.path().toUtf8());  // the same on Windows
    // Numbers and dates the tests compare must not follow the locale of
    // whoever runs them.
    qputenv("LC_ALL", "C.UTF-8");
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
