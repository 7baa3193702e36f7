// Runs the tests inside a real application object on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of their own: test processes run side by side and must not see each
    // other's recent-file lists.
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", QDir(scratch.path()).filePath("config").toUtf8());
    // Recovery copies too: an editor under test must not offer another process's.
    qputenv("XDG_STATE_HOME", QDir(scratch.path()).filePath("state").toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir(scratch.path()).mkpath("runtime");
        QFile::setPermissions(QDir(scratch.path()).filePath("runtime"), QFileDevice::ReadOwner |
                              QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QDir(scratch.path()).filePath("runtime").toUtf8());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
