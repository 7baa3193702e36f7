// The recovery copy inside one process: written after changes from a snapshot that the
// worker hands back, removed once the map is saved, offered to the next editor, and
// failures that never stop the editing.
#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

#include "app/Recovery.h"
#include "document/Settings.h"
#include "io/MapFile.h"
#include "io/RecoveryCopy.h"
#include "res/Commands.h"
#include "tests/support/TestSupport.h"
#include "ui/DialogParts.h"

using namespace testing_support;

namespace {

// Drives CRecovery against a live CPlenwickDoc in the test's own process, then judges the outcome
// by which files exist and by parsing the copy back. Cells are painted straight into the document;
// a write is then either forced with CheckNow and awaited until IsWriting turns false, or left to
// the timing under test. The LeftCopy tests first leave a finished copy on disk, replace the
// document with a small clean map, and let a second CRecovery offer the copy while the responder
// gives queued answers. The three constants are positions in that question's button list.
constexpr int kRestore = 0, kDiscard = 1, kLater = 2;

// Every test has a state folder of its own.
class RecoveryTest : public ::testing::Test {
protected:
    // XDG_STATE_HOME is set here, before a test body constructs its CRecovery, so copies and locks
    // land below this test's temp folder. Opening the picture rather than a map file gives a map
    // 32 cells wide with no map file behind it.
    void SetUp() override
    {
        RegisterPlenwickResources();
        qputenv("XDG_STATE_HOME", dir.Path("state").toUtf8());
        folder = dir.Path("state/plenwick/recovery");
        WriteChipSet(dir.Path("chips.bmp"), 64, 64);
        doc.m_showsPalette = false;
        ASSERT_EQ(doc.OpenByExtension(dir.WPath("chips.bmp")), 1);
    }
    // Tests set g_chipHeight or g_chipWidth to 8, and these globals outlive the fixture: a value
    // left behind would reach the next test in the same process.
    void TearDown() override { ResetDrawingSettings(); }

    // The undo step is pushed before the cell changes, so one OnEditUndo takes back exactly this
    // paint. Columns come first: paint(3, 2, 5) is read back as cells[3][2].
    void paint(int x, int y, int chip)
    {
        doc.PushUndo();
        doc.m_cells.WriteColumn(std::size_t(x))[std::size_t(y)] = chip;
    }
    // Takes the snapshot now and waits for the worker to hand it back.
    void writeNow(CRecovery& recovery)
    {
        // When there is nothing to write, IsWriting is false at once and the wait ends
        // immediately. qWaitFor keeps the event loop running meanwhile. A timeout fails the test
        // but returns only from this helper, so the caller's next lines still run.
        recovery.CheckNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recovery.IsWriting(); }, 10000));
    }
    MapFileData copyOf(const CString& path) const
    {
        MapFileData data;
        std::wstring error;
        EXPECT_TRUE(ParseMapFile(ReadFileBytes(QString::fromStdWString(path.Str())), data, error));
        return data;
    }
    static bool exists(const CString& path) { return QFileInfo::exists(QString::fromStdWString(path.Str())); }

    // Members are destroyed in reverse order, so doc goes first, while the responder and the
    // folder still exist.
    TempDir dir;
    QString folder;
    RecordingResponder responder;
    CPlenwickDoc doc;
};

TEST_F(RecoveryTest, AModifiedMapGetsACopyThatGoesOnceTheMapIsInItsFile)
{
    CRecovery recovery(doc);
    writeNow(recovery);
    EXPECT_FALSE(exists(recovery.MapPath())) << "nothing unsaved, no copy";

    paint(3, 2, 5);
    // Changed without going through the document, so the copy must pick up the chip height in
    // force when the snapshot is taken.
    g_chipHeight = 8;
    writeNow(recovery);
    ASSERT_TRUE(exists(recovery.MapPath()));
    const MapFileData copy = copyOf(recovery.MapPath());
    EXPECT_EQ(copy.chipSetPath, dir.Path("chips.bmp").toStdString()) << "absolute, to open from anywhere";
    EXPECT_EQ(copy.chipHeight, 8);
    EXPECT_EQ(copy.layers.front().body.width, 32);
    EXPECT_EQ(copy.layers.front().body.cells[3][2].chip, 5);
    const RecoveryInfo info = ParseRecoveryInfo(ReadFileBytes(QString::fromStdWString(recovery.InfoPath().Str())));
    // The map came from a picture and has no map file yet, so the side file names no original.
    // After the save below, the same field holds m.pwm.
    EXPECT_TRUE(info.original.IsEmpty());
    EXPECT_EQ(info.processId, QCoreApplication::applicationPid());
    EXPECT_EQ(info.time.GetLength(), 19);
    EXPECT_TRUE(QFileInfo::exists(folder + "/" + QString::number(QCoreApplication::applicationPid()) + "-1.lock"));

    // Saved: gone at once. Changed again, then undone back to the saved map: gone too.
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("m.pwm")), 1);
    EXPECT_FALSE(exists(recovery.MapPath()));
    EXPECT_FALSE(exists(recovery.InfoPath()));
    paint(0, 0, 1);
    writeNow(recovery);
    ASSERT_TRUE(exists(recovery.MapPath()));
    EXPECT_EQ(ParseRecoveryInfo(ReadFileBytes(QString::fromStdWString(recovery.InfoPath().Str()))).original,
              dir.WPath("m.pwm"));
    doc.OnEditUndo();
    writeNow(recovery);
    EXPECT_FALSE(exists(recovery.MapPath()));
}

TEST_F(RecoveryTest, TheSnapshotIsTheMapAtItsMomentWhateverIsPaintedDuringTheWrite)
{
    // No undo steps: the columns are shared by the map and the snapshot alone, so whether
    // a write copies a column rests on the snapshot's references (checked under TSan).
    doc.ResizeMap(1024, 1024, 1);
    CRecovery recovery(doc);
    // Marks every third column on the diagonal: column 18 gets 18 % 16 = 2 in row 18, while
    // columns 1 and 2 stay at -1. The later 15s go to every column, so a 15 in column 1 of the
    // copy would show that the snapshot had moved with the map.
    for (int x = 0; x < 1024; x += 3)
        doc.m_cells.WriteColumn(std::size_t(x))[std::size_t(x)] = x % 16;
    recovery.CheckNow();
    // The UI thread goes on writing the columns the worker is reading: each is copied first.
    for (int x = 0; x < 1024; ++x)
        doc.m_cells.WriteColumn(std::size_t(x))[std::size_t(x)] = 15;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recovery.IsWriting(); }, 20000));
    const MapFileData copy = copyOf(recovery.MapPath());
    for (int x = 0; x < 1024; ++x)
        ASSERT_EQ(copy.layers.front().body.cells[std::size_t(x)][std::size_t(x)].chip, x % 3 == 0 ? x % 16 : -1) << x;
    // Handed back, the columns are the map's alone again and are written in place; the
    // changes reach the next copy.
    for (int x = 0; x < 1024; ++x)
        doc.m_cells.WriteColumn(std::size_t(x))[std::size_t((x + 1) % 1024)] = 14;
    writeNow(recovery);
    const MapFileData next = copyOf(recovery.MapPath());
    // Cell (1, 1) was painted while the first write ran and (1, 2) after it, row 2 being (1 + 1) %
    // 1024. Finding both shows that neither kind of change is lost to the next copy.
    EXPECT_EQ(next.layers.front().body.cells[1][1].chip, 15);
    EXPECT_EQ(next.layers.front().body.cells[1][2].chip, 14);
}

TEST_F(RecoveryTest, IdleInputAndLongWorkBothWriteTheCopy)
{
    // A plain widget takes the keys, so they count as input without changing the map.
    QWidget target;
    target.show();
    struct Case {
        const char* what;
        RecoveryTiming timing;
        int inputForMs;   // input every 20 ms this long
    };
    // Each case leaves one cause for the copy. With {150, 60000} and a single key, the minute is
    // too far off, so the write comes from 150 ms without input. With {150, 400}, a key about
    // every 20 ms keeps the idle delay from running out, so a copy within the 1500 ms has to come
    // from the 400 ms limit.
    const Case cases[] = {
        {"idle after input", {150, 60000}, 0},
        {"unbroken input", {150, 400}, 1500},
    };
    for (const Case& c : cases) {
        CRecovery recovery(doc, c.timing);
        paint(1, 1, 2);
        QElapsedTimer clock;
        clock.start();
        bool writtenDuringInput = false;
        // The body runs once even for 0 ms: one key and a 20 ms wait, well short of the 150 ms
        // delay, so no copy may exist yet. The wait after the loop then sees it appear.
        do {
            QTest::keyClick(&target, Qt::Key_A);
            QTest::qWait(20);
            writtenDuringInput = writtenDuringInput || exists(recovery.MapPath());
        } while (clock.elapsed() < c.inputForMs);
        EXPECT_EQ(writtenDuringInput, c.inputForMs > 0) << c.what;
        EXPECT_TRUE(QTest::qWaitFor([&] { return exists(recovery.MapPath()); }, 3000)) << c.what;
    }
}

TEST_F(RecoveryTest, AFolderThatCannotBeWrittenNeverStopsTheEditing)
{
    struct Case {
        const char* what;
        bool beforeStart;   // a folder that cannot be made stops even the lock
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    // The old limit is kept for mending. Only the soft limit is lowered, and a process may raise
    // that again up to the unchanged hard limit.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error instead, much as on a full disk.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const Case cases[] = {
        {"a file where the folder should be", true, [&] { WriteFileBytes(dir.Path("state"), "x"); },
         [&] { QFile::remove(dir.Path("state")); }},
        {"a full disk", false, [&] { rlimit small = old; small.rlim_cur = 64; setrlimit(RLIMIT_FSIZE, &small); },
         [&] { setrlimit(RLIMIT_FSIZE, &old); }},
    };
    for (const Case& c : cases) {
        // Each case starts without a state folder. The first one needs that, since it puts a plain
        // file at the very path where the folder would be made.
        QDir(dir.Path("state")).removeRecursively();
        if (c.beforeStart)
            c.spoil();
        {
            // Constructed between the two places where spoil can run: the first case is already
            // blocked here, while the second starts with a usable folder and fails only when it
            // writes the copy.
            CRecovery recovery(doc);
            if (!c.beforeStart)
                c.spoil();
            paint(2, 2, 3);
            // The write fails, but IsWriting must still return to false, or this helper's wait
            // would time out.
            writeNow(recovery);
            EXPECT_FALSE(exists(recovery.MapPath())) << c.what;
            paint(2, 3, 3);   // editing goes on
            EXPECT_EQ(doc.m_cells[2][3].chip, 3);
            c.mend();
            // The same CRecovery is used again, so an earlier failure must not have switched it
            // off, not even when its folder could not be made at the start.
            writeNow(recovery);
            ASSERT_TRUE(exists(recovery.MapPath())) << c.what << ": tried again";
            EXPECT_EQ(copyOf(recovery.MapPath()).layers.front().body.cells[2][3].chip, 3) << c.what;
        }
        c.mend();
    }
    // The signal's handling belongs to the whole process, so it is put back for the tests that
    // follow.
    std::signal(SIGXFSZ, previous);
}

// A copy kept at the session's end (as a crash leaves one) is offered to the next editor.
class LeftCopy : public RecoveryTest {
protected:
    // With an original, the map is saved there first and painted afterwards, so the copy holds
    // changes its file lacks. Without one, the copy belongs to an untitled map.
    void leaveCopy(const CString& original = CString())
    {
        if (!original.IsEmpty()) {
            ASSERT_EQ(doc.OnSaveDocument(original), 1);
        }
        paint(1, 0, 7);
        paint(2, 0, 9);
        g_chipWidth = 8;
        {
            // This scope must end before the next start: a copy whose owner still runs is not
            // offered. The paths are taken now because the object is gone when the tests need
            // them.
            CRecovery before(doc);
            before.KeepForNextStart();
            leftMap = before.MapPath();
            leftInfo = before.InfoPath();
        }
        ASSERT_TRUE(exists(leftMap));
        // The next start: an empty map of its own.
        doc.StartUntitled();
        // Width 4 and chip width 16 differ from the copy's 32 and 8, so a test can tell a restored
        // map from an untouched one.
        doc.ResizeMap(4, 4, 1);
        g_chipWidth = 16;
        // Starts the document unmodified, so IsModified afterwards shows whether the offer changed
        // it.
        doc.MarkClean();
    }
    CString leftMap, leftInfo;
};

TEST_F(LeftCopy, RestoreGivesTheMapBackUnsavedUnderItsOwnName)
{
    leaveCopy(dir.WPath("town.pwm"));
    CRecovery recovery(doc);
    // Queued before the call, because the question is answered while OfferLeftCopies runs.
    responder.questionAnswers = {kRestore};
    const std::optional<CString> original = recovery.OfferLeftCopies();
    ASSERT_EQ(responder.questions.size(), 1u);
    const ModalQuestion& q = responder.questions[0];
    EXPECT_EQ(q.caption, CString(L"Plenwick"));
    EXPECT_EQ(q.buttons, (std::vector<CString>{L"復元(&R)", L"破棄(&D)", L"後で(&L)"}));
    EXPECT_EQ(q.defaultIndex, kRestore);
    EXPECT_NE(q.text.Str().find(L"前回保存されなかった変更があります。復元しますか?"), std::wstring::npos);
    const std::wstring from = L"town.pwm (" + QFileInfo(dir.Path("town.pwm")).absolutePath().toStdWString() + L")";
    EXPECT_NE(q.text.Str().find(from), std::wstring::npos) << q.text.ToUtf8();
    ASSERT_TRUE(original);
    EXPECT_EQ(*original, dir.WPath("town.pwm"));
    EXPECT_EQ(doc.m_mapWidth, 32);
    EXPECT_EQ(doc.m_cells[1][0].chip, 7);
    EXPECT_EQ(doc.m_cells[2][0].chip, 9);
    EXPECT_EQ(g_chipWidth, 8);
    EXPECT_EQ(doc.m_chipSet.m_imagePath, dir.WPath("chips.bmp"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_path, dir.WPath("town.pwm"));
    EXPECT_EQ(doc.GetTitle(), CString(L"town.pwm"));
    // Kept until the map is saved; then gone, and Save wrote the original file.
    EXPECT_TRUE(exists(leftMap));
    // Another CRecovery wrote the copy, yet saving removes it: restoring makes the new one
    // answerable for the old files.
    doc.OnFileSave();
    EXPECT_FALSE(exists(leftMap));
    EXPECT_FALSE(exists(leftInfo));
    EXPECT_EQ(copyOf(dir.WPath("town.pwm")).layers.front().body.cells[2][0].chip, 9);
}

TEST_F(LeftCopy, DiscardRemovesItAndLaterKeepsItForTheNextStart)
{
    leaveCopy();
    {
        // Scoped so that this CRecovery is gone before the next one makes its offer, as between
        // two runs of the editor.
        CRecovery recovery(doc);
        responder.questionAnswers = {kLater};
        EXPECT_FALSE(recovery.OfferLeftCopies());
        EXPECT_TRUE(exists(leftMap));
        EXPECT_EQ(doc.m_mapWidth, 4) << "the editor starts as it would have";
        EXPECT_FALSE(doc.IsModified());
    }
    CRecovery recovery(doc);
    responder.questionAnswers = {kDiscard};
    EXPECT_FALSE(recovery.OfferLeftCopies());
    EXPECT_EQ(responder.questions.size(), 2u) << "offered again after Later";
    // leaveCopy was given no original, so the question names the map as untitled.
    EXPECT_NE(responder.questions[1].text.Str().find(L"無題"), std::wstring::npos);
    EXPECT_FALSE(exists(leftMap));
    EXPECT_FALSE(exists(leftInfo));
    EXPECT_EQ(doc.m_mapWidth, 4);
    EXPECT_FALSE(recovery.OfferLeftCopies());
    EXPECT_EQ(responder.questions.size(), 2u) << "nothing left to offer";
}

TEST_F(LeftCopy, ADamagedCopyIsKeptAsideAndNeverLoadedHalf)
{
    leaveCopy();
    const std::string whole = ReadFileBytes(QString::fromStdWString(leftMap.Str()));
    // Keeps the chip set line with its CRLF (the + 2) and puts letters where the chip size
    // belongs. Parsing fails only after a good first line, so a loader that applied values as it
    // read would leave a partly changed document.
    WriteFileBytes(QString::fromStdWString(leftMap.Str()), whole.substr(0, whole.find("\r\n") + 2) + "x, y\r\n");
    CRecovery recovery(doc);
    responder.questionAnswers = {kRestore};
    EXPECT_FALSE(recovery.OfferLeftCopies());
    EXPECT_EQ(doc.m_mapWidth, 4);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_NE(responder.messages[0].text.Str().find(L"壊れて"), std::wstring::npos);
    EXPECT_FALSE(exists(leftMap));
    EXPECT_TRUE(exists(CString(leftMap.Str() + L".damaged")));
    EXPECT_FALSE(recovery.OfferLeftCopies()) << "not offered again";
    EXPECT_EQ(responder.questions.size(), 1u);
}

TEST_F(LeftCopy, ACopyARunningEditorOwnsIsNotOffered)
{
    paint(1, 1, 1);
    CRecovery running(doc);
    writeNow(running);
    // Both objects share one process id, so that alone cannot tell a living owner from a dead one,
    // and the paths must differ in another part.
    CRecovery starting(doc);
    EXPECT_FALSE(starting.OfferLeftCopies());
    EXPECT_TRUE(responder.questions.empty());
    EXPECT_NE(starting.MapPath(), running.MapPath());
}

}  // namespace
