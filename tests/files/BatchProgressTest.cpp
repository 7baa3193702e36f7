// A batch job longer than a second shows a progress line on a terminal, written over
// itself and cleared at the end; redirected, standard error stays as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// A 4096 × 4096 map of chip 0 as text: its PNG export at 16-pixel chips runs for seconds.
void WriteBigMap(const QString& path)
{
    constexpr int kSide = 4096;
    QByteArray row;
    for (int x = 0; x < kSide; ++x)
        row += x == 0 ? "0" : ", 0";
    row += "\r\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(kSide) + ", " + QByteArray::number(kSide) + "\r\n");
    for (int y = 0; y < kSide; ++y)
        file.write(row);
}

QStringList ExportArgs(const TempDir& dir)
{
    return {"--export-map", dir.Path("big.txt"), dir.Path("big.png"), "--chip-set", dir.Path("chips.bmp")};
}

}  // namespace

TEST(BatchProgress, ShownOnATerminalAndAbsentWhenRedirected)
{
    TempDir dir;
    WriteBigMap(dir.Path("big.txt"));
    WriteChipSet(dir.Path("chips.bmp"), 32, 32);

    QProcess redirected;
    redirected.start(PLENWICK_BINARY, ExportArgs(dir));
    ASSERT_TRUE(redirected.waitForFinished(120000));
    EXPECT_EQ(redirected.exitCode(), 0);
    EXPECT_TRUE(redirected.readAllStandardError().isEmpty());

    // script(1) gives the program a pseudo-terminal and copies what it writes there.
    QString command = PLENWICK_BINARY;
    for (const QString& arg : ExportArgs(dir))
        command += " '" + arg + "'";
    QProcess onTerminal;
    onTerminal.start("script", {"-qfec", command, "/dev/null"});
    ASSERT_TRUE(onTerminal.waitForFinished(120000));
    EXPECT_EQ(onTerminal.exitCode(), 0);
    const QString shown = QString::fromUtf8(onTerminal.readAllStandardOutput());
    // On a slow build the load shows its own line first.
    EXPECT_TRUE(shown.startsWith("\r")) << shown.left(80).toStdString();
    EXPECT_TRUE(shown.contains("\r書き出しています… ")) << shown.left(80).toStdString();
    EXPECT_TRUE(shown.contains("%\x1b[K\r")) << shown.left(80).toStdString();
    EXPECT_TRUE(shown.endsWith("\r\x1b[K")) << shown.right(40).toStdString();
    EXPECT_FALSE(shown.contains("Error"));
}
