// Files that are not regular files (a FIFO, a folder) are refused before anything opens
// them: through Open, the command line, a map file's chip set and the batch command,
// without waiting and with the open map kept.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include "app/PlenwickApp.h"
#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "res/Commands.h"
#include "tests/support/TestSupport.h"
#include "ui/DialogParts.h"

using namespace testing_support;

namespace {

// Should a reader block on the FIFO after all, this lets it go after two seconds (it
// then sees an empty file), so a failure shows as a slow test rather than a hang.
class Unblocker {
public:
    explicit Unblocker(const QString& fifo) : m_path(fifo.toStdString()), m_thread([this] { Run(); }) {}
    ~Unblocker()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void Run()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!m_stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!m_stop) {
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

QString MakeFifo(const TempDir& dir, const QString& name)
{
    const QString path = dir.Path(name);
    EXPECT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    return path;
}

std::wstring CannotOpen(const QString& path) { return L"ファイルを開けません: " + path.toStdWString(); }

class NotRegularFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPlenwickResources();
        WriteChipSet(dir.Path("chips.bmp"), 64, 48);
        ASSERT_EQ(doc.OpenPartsImage(dir.WPath("chips.bmp")), 1);
        doc.m_cells.WriteColumn(2)[3] = 7;
        parts = doc.m_pParts;
    }
    void TearDown() override
    {
        delete doc.m_pParts;
        ResetDrawingSettings();
    }
    void ExpectMapKept()
    {
        EXPECT_EQ(doc.m_pParts, parts);
        EXPECT_EQ(doc.m_mapWidth, 32);
        EXPECT_EQ(doc.m_cells[2][3].chip, 7);
    }

    TempDir dir;
    RecordingResponder responder;
    CPlenwickDoc doc;
    CDialogParts* parts = nullptr;
};

// Each kind of file, as a FIFO or a folder, is refused at once with the path named.
TEST_F(NotRegularFiles, OpenRefusesThemAndKeepsTheMap)
{
    QDir(dir.Path("")).mkdir("folder.pwm");
    const QString paths[] = {MakeFifo(dir, "pipe.pwm"), MakeFifo(dir, "pipe.txt"), MakeFifo(dir, "pipe.bmp"),
                             dir.Path("folder.pwm")};
    for (const QString& path : paths) {
        responder.messages.clear();
        Unblocker unblock(path);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(doc.OpenByExtension(CString(path.toStdWString())), 0) << path.toStdString();
        EXPECT_LT(clock.elapsed(), 1000) << path.toStdString();
        ASSERT_EQ(responder.messages.size(), 1u) << path.toStdString();
        EXPECT_EQ(responder.messages[0].text, CString(CannotOpen(path)));
        EXPECT_EQ(responder.messages[0].caption, CString(L"Error"));
        ExpectMapKept();
    }
}

// A map file whose first line names a FIFO loads without waiting and without a palette,
// saying which chip set could not be opened.
TEST_F(NotRegularFiles, MapFileWithAFifoAsItsChipSet)
{
    const QString fifo = MakeFifo(dir, "pipe.bmp");
    WriteFileBytes(dir.Path("map.pwm"), fifo.toStdString() + "\r\n16, 16\r\n2, 1\r\n4, 5\r\n");
    Unblocker unblock(fifo);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(doc.OpenByExtension(dir.WPath("map.pwm")), 1);
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, CString(CannotOpen(fifo)));
    EXPECT_EQ(doc.m_pParts, nullptr);
    EXPECT_EQ(doc.m_mapWidth, 2);
    EXPECT_EQ(doc.m_cells[1][0].chip, 5);
}

// Named on the command line, a FIFO is refused once the window is up; the editor starts
// with its new map.
TEST(NotRegularFileOnTheCommandLine, StartsWithANewMap)
{
    TempDir dir;
    const QString fifo = MakeFifo(dir, "pipe.pwm");
    Unblocker unblock(fifo);
    RecordingResponder responder;
    QElapsedTimer clock;
    clock.start();
    {
        CPlenwickApp app({CString(fifo.toStdWString())});
        ASSERT_TRUE(app.InitInstance());
        auto* doc = dynamic_cast<CPlenwickDoc*>(app.m_pMainWnd->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->m_mapWidth, 32);
        EXPECT_EQ(doc->m_mapHeight, 16);
    }
    EXPECT_LT(clock.elapsed(), 1500);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, CString(CannotOpen(fifo)));
    ResetDrawingSettings();
}

// The batch command says so on standard error and fails, for the input and the chip set.
TEST(NotRegularFileInBatch, FailsAtOnceWithTheMessage)
{
    TempDir dir;
    const QString fifo = MakeFifo(dir, "pipe.txt");
    const QString fifoBmp = MakeFifo(dir, "pipe.bmp");
    WriteFileBytes(dir.Path("in.txt"), "1, 1\n0\n");
    struct Case {
        QStringList args;
        QString named;
    };
    const Case cases[] = {{{"--export-map", fifo, dir.Path("out.pwm")}, fifo},
                          {{"--export-map", dir.Path("in.txt"), dir.Path("out.bmp"), "--chip-set", fifoBmp}, fifoBmp}};
    for (const Case& c : cases) {
        Unblocker unblock(c.named);
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(PLENWICK_BINARY, c.args);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_LT(clock.elapsed(), 1800) << c.named.toStdString();
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
                  "Error: " + QString::fromStdWString(CannotOpen(c.named)) + "\n");
        EXPECT_FALSE(QFile::exists(dir.Path("out.pwm")));
        EXPECT_FALSE(QFile::exists(dir.Path("out.bmp")));
    }
}

}  // namespace
