// The batch conversion run as a real process: exit codes, standard error, output files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// Starts the built program once for each conversion and judges it from outside, by its exit
// status, its two output streams and the files it leaves. runPlenwick strips the display
// variables, waits for the end and gathers the outcome in a RunResult. The tests write their input
// into temporary folders first, then compare output bytes or pixels with the colours of the
// generated chip set. Success ends with 0, a failed conversion with 1 and a wrong command line
// with 2.
struct RunResult {
    int exitCode;
    QString stdErr;
    QString stdOut;
};

RunResult runPlenwick(const QStringList& args, const QString& workingFolder = QString())
{
    QProcess process;
    // Without a folder the program inherits the test's own, so those callers pass full paths for
    // the files they use.
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");   // batch mode must not need a display setting
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("XDG_RUNTIME_DIR");   // nor a runtime folder: the toolkit must stay quiet
    process.setProcessEnvironment(env);
    process.start(PLENWICK_BINARY, args);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError()),
            QString::fromUtf8(process.readAllStandardOutput())};
}

TEST(Batch, ConvertsTextToMapFileAndExportsWithAChipSet)
{
    TempDir dir;
    WriteFileBytes(dir.Path("in.txt"), "2, 1\n0, 3\n");
    WriteChipSet(dir.Path("chips.bmp"), 32, 32);

    RunResult toMap = runPlenwick({"--export-map", dir.Path("in.txt"), dir.Path("out.pwm")});
    EXPECT_EQ(toMap.exitCode, 0) << toMap.stdErr.toStdString();
    EXPECT_TRUE(toMap.stdErr.isEmpty());
    EXPECT_TRUE(toMap.stdOut.isEmpty());
    // The empty first line stands for "no chip set", then come the chip size, the map size and the
    // rows. Lines end in CR LF although the input had bare LF.
    EXPECT_EQ(ReadFileBytes(dir.Path("out.pwm")), "\r\n16, 16\r\n2, 1\r\n0, 3\r\n");

    RunResult toBmp = runPlenwick({"--export-map", dir.Path("in.txt"), dir.Path("out.bmp"), "--chip-set",
                             dir.Path("chips.bmp"), "--count-direction", "horizontal"});
    EXPECT_EQ(toBmp.exitCode, 0) << toBmp.stdErr.toStdString();
    const std::string bmp = ReadFileBytes(dir.Path("out.bmp"));
    // Two 16-pixel cells at 3 bytes a pixel make rows of 96 bytes, already a multiple of 4, so no
    // padding is added. The headers take 54 bytes.
    ASSERT_EQ(bmp.size(), 54u + 96u * 16u);
    // Bottom-left pixel of chip 0; the right cell holds chip 3 = (1, 1) in horizontal order.
    const COLORREF left = ChipColor(0, 0);
    // Rows are stored from the bottom and pixels as blue, green, red, so offset 54 is blue and 56
    // red. The cast keeps values above 127 from reading as negative where char is signed.
    EXPECT_EQ(std::uint8_t(bmp[54]), GetBValue(left));
    EXPECT_EQ(std::uint8_t(bmp[56]), GetRValue(left));
    const COLORREF right = ChipColor(1, 1);
    // The second cell starts 16 pixels, or 48 bytes, further along the same row.
    EXPECT_EQ(std::uint8_t(bmp[54 + 48]), GetBValue(right));
    EXPECT_EQ(std::uint8_t(bmp[54 + 50]), GetRValue(right));
}

TEST(Batch, ExportsPngFromAPngChipSet)
{
    TempDir dir;
    WriteFileBytes(dir.Path("in.txt"), "2, 1\n0, 3\n");
    WriteChipSet(dir.Path("chips.bmp"), 32, 32);
    ASSERT_TRUE(QImage(dir.Path("chips.bmp")).save(dir.Path("chips.png")));
    RunResult run = runPlenwick({"--export-map", dir.Path("in.txt"), dir.Path("out.png"), "--chip-set",
                                 dir.Path("chips.png")});
    EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    const QImage png(dir.Path("out.png"), "png");
    ASSERT_EQ(png.size(), QSize(32, 16));
    EXPECT_FALSE(png.hasAlphaChannel());
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels have to be
    // moved one by one.
    const auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); };
    // QImage counts rows from the top, so (0, 15) is the bottom left of the left cell and (31, 0)
    // the top right of the right one.
    EXPECT_EQ(png.pixel(0, 15), rgb(ChipColor(0, 0)));
    EXPECT_EQ(png.pixel(31, 0), rgb(ChipColor(1, 1)));   // chip 3, counted down the columns
}

// A chip set named relative to the working folder is kept by its full path, so the map
// written elsewhere finds it when read from yet another folder.
TEST(Batch, RelativeChipSetIsStoredInFullAndFoundFromAnotherFolder)
{
    // a holds the input and the chip set, b receives the map, and c is where the second run
    // starts.
    TempDir a, b, c;
    WriteFileBytes(a.Path("in.txt"), "2, 1\n0, 3\n");
    WriteChipSet(a.Path("tiles.bmp"), 32, 32);
    RunResult write = runPlenwick({"--export-map", "in.txt", b.Path("map.pwm"), "--chip-set", "tiles.bmp"}, a.Path(""));
    ASSERT_EQ(write.exitCode, 0) << write.stdErr.toStdString();
    const std::string map = ReadFileBytes(b.Path("map.pwm"));
    // The chip set's path is the first line of a map file.
    const std::string chipSet = map.substr(0, map.find("\r\n"));
    // Compared in resolved form, because a temporary folder may be reached through a symbolic link
    // and be spelled in two ways.
    EXPECT_EQ(QFileInfo(QString::fromStdString(chipSet)).canonicalFilePath().toStdString(),
              QFileInfo(a.Path("tiles.bmp")).canonicalFilePath().toStdString()) << chipSet;
    // Checked separately, since resolving would also turn a relative name into a full path.
    EXPECT_TRUE(QDir::isAbsolutePath(QString::fromStdString(chipSet))) << chipSet;

    // The picture export needs the chip set: it fails unless the map found it.
    RunResult read = runPlenwick({"--export-map", b.Path("map.pwm"), "out.bmp"}, c.Path(""));
    EXPECT_EQ(read.exitCode, 0) << read.stdErr.toStdString();
    EXPECT_TRUE(read.stdErr.isEmpty()) << read.stdErr.toStdString();
    EXPECT_EQ(ReadFileBytes(c.Path("out.bmp")).size(), 54u + 96u * 16u);
}

TEST(Batch, FailuresGoToStandardErrorWithStatusOne)
{
    TempDir dir;
    WriteFileBytes(dir.Path("in.txt"), "2, 1\n0, 3\n");
    // An empty message means that just the "Error: " prefix and the single line are checked.
    struct Case {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{"--export-map", dir.Path("in.txt"), dir.Path("out.doc")}, "Error: ファイル形式が未対応です。\n"},
        {{"--export-map", dir.Path("missing.txt"), dir.Path("out.txt")}, ""},
        {{"--export-map", dir.Path("in.txt"), dir.Path("out.bmp")}, ""},
        {{"--export-map", dir.Path("in.txt"), dir.Path("out.txt"), "--chip-set", dir.Path("none.bmp")},
         "Error: BMPファイルが見つかりません\n"},
    };
    for (const Case& c : cases) {
        RunResult run = runPlenwick(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.stdErr.startsWith("Error: ")) << run.stdErr.toStdString();
        // Exactly one line break: a failure is reported once and with nothing after it.
        EXPECT_EQ(run.stdErr.count('\n'), 1) << run.stdErr.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(run.stdErr, c.message);
        }
    }
    // The second and fourth cases both name out.txt as output. A missing input or chip set
    // therefore has to stop the run before a file is made.
    EXPECT_FALSE(QFile::exists(dir.Path("out.txt")));
}

TEST(Batch, WrongCommandLinesPrintTheUsage)
{
    // A missing output name, an unknown direction and an unknown option: each ends with 2, not
    // with the 1 of a conversion that failed.
    for (const QStringList& args : {QStringList{"--export-map", "only-one"},
                                    QStringList{"--export-map", "a.txt", "b.txt", "--count-direction", "diagonal"},
                                    QStringList{"--bogus"}}) {
        RunResult run = runPlenwick(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.stdErr.contains("usage: plenwick --export-map")) << run.stdErr.toStdString();
    }
}

}  // namespace
