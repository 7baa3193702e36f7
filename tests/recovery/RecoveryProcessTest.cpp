// The recovery copy across real program processes: painted, killed with SIGKILL after the
// idle delay (even in the middle of writing a 4096 × 4096 copy), started again, and the
// offer answered in its real dialog. Two editors at once keep their own copies.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include "io/MapFile.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

using Cells = std::set<std::string>;   // "x y chip"

// One driven editor process.
class Editor {
public:
    Editor(const TempDir& dir, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_STATE_HOME", dir.Path("state"));
        env.insert("XDG_CONFIG_HOME", dir.Path("config"));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(dir.Path(""));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(PLENWICK_DRIVEN_EDITOR, args);
        EXPECT_TRUE(m_process.waitForStarted(10000));
        EXPECT_TRUE(WaitFor("ready"));
    }
    ~Editor() { Kill(); }

    // Sends a command and waits until it has run.
    void Send(const std::string& line)
    {
        m_process.write((line + "\n").c_str());
        EXPECT_TRUE(WaitFor("done")) << line;
    }
    // The next line that starts with prefix, after what was read before.
    bool WaitFor(const std::string& prefix, std::string* line = nullptr)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            while (m_process.canReadLine()) {
                const std::string got = m_process.readLine().trimmed().toStdString();
                m_lines.push_back(got);
                if (got.rfind(prefix, 0) == 0) {
                    if (line)
                        *line = got;
                    return true;
                }
            }
            if (m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
        return false;
    }
    void Kill()
    {
        if (m_process.state() == QProcess::Running) {
            m_process.kill();   // SIGKILL: no destructor, no clean-up
            m_process.waitForFinished(10000);
        }
    }
    qint64 Pid() const { return m_process.processId(); }
    // The first line read that starts with prefix, "" when none.
    std::string Seen(const std::string& prefix) const
    {
        for (const std::string& line : m_lines)
            if (line.rfind(prefix, 0) == 0)
                return line;
        return {};
    }

private:
    QProcess m_process;
    std::vector<std::string> m_lines;
};

class RecoveryProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteChipSet(dir.Path("chips.bmp"), 64, 64, 16, 8);   // 4 × 8 chips of 16 × 8
        std::string map = "chips.bmp\r\n16, 8\r\n8, 6\r\n";
        for (int y = 0; y < 6; ++y)
            map += "-1, -1, -1, -1, -1, -1, -1, -1\r\n";
        WriteFileBytes(dir.Path("town.pwm"), map);
        folder = dir.Path("state/plenwick/recovery");
    }

    QStringList copies(const char* suffix) const
    {
        return QDir(folder).entryList({QString("*") + suffix}, QDir::Files);
    }
    bool waitForCopies(int count) const
    {
        // The side file is written after the map file: once it is there, the copy is whole.
        return QTest::qWaitFor([&] { return copies(".info").size() >= count; }, 20000);
    }
    // What a report holds: its lines that start with the key.
    std::vector<std::string> reported(const QString& path, const std::string& key) const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFileBytes(path));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + " ", 0) == 0)
                lines.push_back(line.substr(key.size() + 1));
        return lines;
    }
    Cells reportedCells(const QString& path) const
    {
        const std::vector<std::string> lines = reported(path, "cell");
        return Cells(lines.begin(), lines.end());
    }
    static Cells cellsOf(const MapFileData& data)
    {
        Cells cells;
        for (int x = 0; x < data.layers.front().body.width; ++x)
            for (int y = 0; y < data.layers.front().body.height; ++y)
                if (const int chip = data.layers.front().body.cells[std::size_t(x)][std::size_t(y)].chip; chip != -1)
                    cells.insert(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(chip));
        return cells;
    }
    MapFileData parsed(const QString& path) const
    {
        MapFileData data;
        std::wstring error;
        EXPECT_TRUE(ParseMapFile(ReadFileBytes(path), data, error)) << path.toStdString();
        return data;
    }

    TempDir dir;
    QString folder;
};

// Chips count down the columns: (cx, cy) of 8 rows is cx * 8 + cy.
const char* const kPaint = "paint 1,2 0,0 3,5 4,1 2,7 7,5";
const Cells kPainted = {"0 0 10", "4 1 29", "7 5 23"};

TEST_F(RecoveryProcess, PaintedKilledAndRestartedTheOfferGivesTheGridBack)
{
    {
        Editor editor(dir, {dir.Path("town.pwm")});
        QElapsedTimer clock;
        clock.start();
        editor.Send(kPaint);
        ASSERT_TRUE(waitForCopies(1));
        EXPECT_GE(clock.elapsed(), 1500) << "written once the editor was idle";
        editor.Kill();
    }
    ASSERT_EQ(copies(".pwm").size(), 1);
    Editor restarted(dir, {"--answer", "restore", dir.Path("town.pwm")});
    // The offer was answered in its dialog before the editor was ready.
    const std::string offer = restarted.Seen("offer ");
    EXPECT_NE(offer.find("前回保存されなかった変更があります。復元しますか?"), std::string::npos) << offer;
    EXPECT_NE(offer.find("town.pwm (" + dir.Path("").toStdString()), std::string::npos) << offer;
    restarted.Send("report " + dir.Path("r.txt").toStdString());
    const QString report = dir.Path("r.txt");
    EXPECT_EQ(reportedCells(report), kPainted);
    EXPECT_EQ(reported(report, "size"), std::vector<std::string>{"8 6"});
    EXPECT_EQ(reported(report, "chip"), std::vector<std::string>{"16 8"});
    EXPECT_EQ(reported(report, "chipset"), std::vector<std::string>{dir.Path("chips.bmp").toStdString()});
    EXPECT_EQ(reported(report, "path"), std::vector<std::string>{dir.Path("town.pwm").toStdString()});
    EXPECT_EQ(reported(report, "modified"), std::vector<std::string>{"1"});
    EXPECT_EQ(reported(report, "title"), std::vector<std::string>{"town.pwm - Plenwick"});
    // The restored copy stays until the map is saved or discarded.
    EXPECT_EQ(copies(".pwm").size(), 1);
}

TEST_F(RecoveryProcess, AKillDuringAWriteOfAHugeMapLeavesThePreviousCopyWhole)
{
    Editor editor(dir, {dir.Path("chips.bmp")});
    editor.Send("size 4096 4096");
    editor.Send("paint 1,1 0,0 2,2 3,2");   // chips of 16 × 16: 4 a column
    ASSERT_TRUE(waitForCopies(1));
    const QString copy = folder + "/" + copies(".pwm").front();
    const Cells first = cellsOf(parsed(copy));
    ASSERT_EQ(first, (Cells{"0 0 5", "3 2 10"}));

    // The next copy is being written when an open file of the editor's lies in the folder
    // (the lock aside): kill it then.
    editor.Send("paint 3,3 5,5");
    const std::filesystem::path fds = "/proc/" + std::to_string(editor.Pid()) + "/fd";
    const std::string inFolder = folder.toStdString() + "/";
    const auto writing = [&] {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            if (target.rfind(inFolder, 0) == 0 && target.find(".lock") == std::string::npos)
                return true;
        }
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    while (!writing() && clock.elapsed() < 20000)
        QThread::usleep(200);
    ASSERT_TRUE(writing());
    editor.Kill();
    EXPECT_EQ(cellsOf(parsed(copy)), first) << "the previous copy, whole";

    Editor restarted(dir, {"--answer", "restore"});
    restarted.Send("report " + dir.Path("r.txt").toStdString());
    EXPECT_EQ(reported(dir.Path("r.txt"), "size"), std::vector<std::string>{"4096 4096"});
    EXPECT_EQ(reportedCells(dir.Path("r.txt")), first);
}

TEST_F(RecoveryProcess, TwoEditorsAtOnceKeepTheirOwnCopies)
{
    Editor first(dir, {dir.Path("town.pwm")});
    Editor second(dir, {dir.Path("town.pwm")});
    first.Send(kPaint);
    second.Send("paint 0,1 1,1");
    ASSERT_TRUE(waitForCopies(2));
    const QString secondCopy = folder + "/" + QString::number(second.Pid()) + "-1.pwm";
    ASSERT_TRUE(QFileInfo::exists(secondCopy));
    first.Kill();

    // Only the dead editor's copy is offered; the living one's stays where it is.
    Editor third(dir, {"--answer", "restore"});
    third.Send("report " + dir.Path("r.txt").toStdString());
    const std::string offer = third.Seen("offer ");
    EXPECT_EQ(offer.find("town.pwm ("), offer.rfind("town.pwm (")) << "one copy offered: " << offer;
    EXPECT_EQ(reportedCells(dir.Path("r.txt")), kPainted);
    EXPECT_EQ(cellsOf(parsed(secondCopy)), (Cells{"1 1 1"}));
    EXPECT_TRUE(QFileInfo::exists(folder + "/" + QString::number(second.Pid()) + "-1.info"));
}

}  // namespace
