// Every way the map can be replaced or emptied asks first while it is modified, and only
// then: Save saves and goes on, Don't Save goes on, Cancel keeps everything as it was, and
// a save that fails cancels too.
#include <functional>

#include <gtest/gtest.h>

#include <QWindow>

#include "io/SaveQuestions.h"
#include "platform/Translate.h"
#include "res/Ids.h"
#include "tests/app/AppTestSupport.h"
#include "ui/DialogParts.h"

using testing_support::ReadFileBytes;
using testing_support::WriteChipSet;
using testing_support::WriteFileBytes;

namespace {

// Puts a fresh editor through each way of losing its map and checks the question, the file on disk
// and the document afterwards. A test calls start to rebuild the fixture, queues its answers in
// the responder, and passes a Way to run, which acts and lets pending events finish; wentOn then
// tells from the editor's state whether the action happened. The order matters, since start
// replaces the document and window that the action will use. The three constants are button
// positions in the save question.
constexpr int kSave = 0, kDontSave = 1, kCancel = 2;

struct Way {
    const char* name;
    std::function<void()> act;   // after the test's answers are queued
};

class AskBeforeLosing : public AppFixture {
protected:
    // A fresh editor holding town.pwm (a chip set, a 32 × 16 map), and other.pwm of 3 × 2
    // beside it; the map is painted at (1, 1) unless it should stay clean.
    void start(bool paint, bool titled = true)
    {
        // One test body goes through many cases, while the framework sets the fixture up once per
        // test. Rebuilding by hand keeps a closed window or replaced map from reaching the next
        // case.
        TearDown();
        SetUp();
        responder.questions.clear();
        responder.messages.clear();
        WriteChipSet(dir.Path("chips.bmp"), 64, 64);
        // Two rows of three cells: the width of 3 is what wentOn looks for after an opening.
        WriteFileBytes(dir.Path("other.pwm"), "chips.bmp\r\n16, 16\r\n3, 2\r\n1, 2, 3\r\n4, 5, 6\r\n");
        ASSERT_EQ(doc->OpenPartsImage(dir.WPath("chips.bmp")), 1);
        if (titled) {
            ASSERT_EQ(doc->OnSaveDocument(dir.WPath("town.pwm")), 1);
            // The bytes before painting; a later difference means that the changes were written.
            saved = ReadFileBytes(dir.Path("town.pwm"));
        } else {
            // Drops the name but keeps the chip set, so saving has to ask for a path.
            doc->StartUntitled();
        }
        // The click at (25, 25) falls in cell (1, 1) and puts chip 0 there, which the tests look
        // for when an action was cancelled.
        if (paint) {
            frame->ExecuteCommand(ID_TOOL_PEN);
            QTest::mouseClick(frame->GetActiveView()->GetClientWidget(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(17 + 8, 17 + 8));
            ASSERT_TRUE(doc->IsModified());
        }
        // wentOn takes a hidden window as closed, so one that was never shown would pass for a
        // completed close.
        ASSERT_TRUE(window->isVisible());
    }
    // Whether the way's action happened.
    bool wentOn(const Way& way) const
    {
        // Each kind of action leaves its own mark: a hidden window, no palette, width 5 from the
        // New dialog, or width 3 from other.pwm. The starting map is 32 wide, so neither width is
        // there beforehand. The names must match those in ways(); an unknown one falls through to
        // the width 3 check.
        const std::string name = way.name;
        if (name == "close button" || name == "Exit")
            return !window->isVisible();
        if (name == "palette Close" || name == "palette close box")
            return doc->m_pParts == nullptr;
        if (name == "New")
            return doc->m_mapWidth == 5;
        return doc->m_mapWidth == 3;   // other.pwm was opened
    }

    // The actions capture the fixture, not the document or frame, and look these up when they run.
    // A list made before start() therefore still works on the editor that start() rebuilds.
    std::vector<Way> ways()
    {
        return {
            {"close button", [this] { window->windowHandle()->close(); }},
            {"Exit", [this] { frame->ExecuteCommand(ID_APP_EXIT); }},
            {"New", [this] {
                 responder.dialogAnswers.push_back([](CDialog& d) {
                     d.SetDlgItemText(IDC_EDIT_WIDTH, L"5");
                     d.SetDlgItemText(IDC_EDIT_HEIGHT, L"4");
                     return IDOK;
                 });
                 frame->ExecuteCommand(ID_FILE_NEW);
             }},
            {"Open", [this] {
                 responder.filePaths.push_back(dir.WPath("other.pwm"));
                 frame->ExecuteCommand(ID_FILE_OPEN);
             }},
            {"recent file", [this] {
                 app->AddToRecentFileList(dir.WPath("other.pwm"));
                 frame->ExecuteCommand(ID_FILE_MRU_FILE1);
             }},
            {"command line", [this] { app->OpenDocumentFile(dir.WPath("other.pwm")); }},
            {"palette Close", [this] { doc->m_pParts->OnCmdMsg(ID_PARTS_CLOSE, nullptr); }},
            {"palette close box", [this] { doc->m_pParts->GetTopWidget()->close(); }},
        };
    }
    void run(const Way& way)
    {
        way.act();
        QApplication::processEvents();
        // A cancelled action leaves its file path or dialog answer unused. Left in the queue, it
        // would answer a later dialog.
        responder.filePaths.clear();
        responder.dialogAnswers.clear();
    }

    std::string saved;
};

TEST_F(AskBeforeLosing, EveryWayAsksAndFollowsTheAnswer)
{
    for (const Way& way : ways()) {
        // Every pair of way and answer gets its own editor, as Save and Don't Save may leave the
        // map replaced or the window closed.
        for (int answer : {kSave, kDontSave, kCancel}) {
            start(true);
            responder.questionAnswers = {answer};
            run(way);
            ASSERT_EQ(responder.questions.size(), 1u) << way.name << " " << answer;
            EXPECT_EQ(responder.questions[0].text, CString(L"town.pwm への変更を保存しますか?"));
            const bool changesSaved = ReadFileBytes(dir.Path("town.pwm")) != saved;
            EXPECT_EQ(changesSaved, answer == kSave) << way.name << " " << answer;
            EXPECT_EQ(wentOn(way), answer != kCancel) << way.name << " " << answer;
            if (answer == kCancel) {
                EXPECT_TRUE(doc->IsModified()) << way.name;
                EXPECT_EQ(doc->m_cells[1][1].chip, 0) << way.name;
                EXPECT_EQ(doc->m_path, dir.WPath("town.pwm")) << way.name;
            }
        }
    }
}

TEST_F(AskBeforeLosing, ACleanMapIsNeverAskedAbout)
{
    for (const Way& way : ways()) {
        start(false);
        // No answer is queued, and any question asked is still recorded, so an unexpected one
        // shows up in the list.
        run(way);
        EXPECT_TRUE(responder.questions.empty()) << way.name;
        EXPECT_TRUE(wentOn(way)) << way.name;
    }
}

TEST_F(AskBeforeLosing, ASaveThatFailsOrIsCancelledCancelsTheAction)
{
    // An untitled map asks for a name, as a map file; no name, or a folder that cannot be
    // written, keeps the map.
    const std::optional<CString> names[] = {std::nullopt, dir.WPath("gone/town.pwm")};
    for (const Way& way : ways()) {
        for (const std::optional<CString>& name : names) {
            start(true, false);
            responder.questionAnswers = {kSave};
            // Queued before the way runs, so for Open the name to save under stands ahead of the
            // other.pwm that the way adds itself.
            responder.filePaths.push_back(name);
            run(way);
            ASSERT_EQ(responder.questions.size(), 1u) << way.name;
            EXPECT_EQ(responder.questions[0].text, CString(L"無題 への変更を保存しますか?"));
            EXPECT_FALSE(wentOn(way)) << way.name;
            EXPECT_TRUE(doc->IsModified()) << way.name;
            EXPECT_EQ(doc->m_cells[1][1].chip, 0) << way.name;
            // Backing out of the file dialog is the user's own choice and brings no message; a
            // failed write brings one.
            EXPECT_EQ(responder.messages.size(), name ? 1u : 0u) << way.name << ": the failure is reported";
        }
    }
    // A folder the user cannot write to fails the same way (root writes anywhere).
    start(true, false);
    QDir(dir.Path("")).mkdir("locked");
    QFile::setPermissions(dir.Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Tries the folder instead of checking for root: where the probe can be created, the
    // permissions hold nothing back and the case is passed over.
    if (!QFile(dir.Path("locked/probe")).open(QIODevice::WriteOnly)) {
        responder.questionAnswers = {kSave};
        responder.filePaths.push_back(dir.WPath("locked/town.pwm"));
        run(ways()[0]);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(doc->IsModified());
    }
    // Gives the write permission back so that the folder can be cleaned up with the rest.
    QFile::setPermissions(dir.Path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(AskBeforeLosing, SavingAnUntitledMapWritesAMapFile)
{
    start(true, false);
    responder.questionAnswers = {kSave};
    responder.filePaths.push_back(dir.WPath("named.pwm"));
    run(ways()[2]);   // New
    EXPECT_EQ(doc->m_mapWidth, 5);
    const std::string named = ReadFileBytes(dir.Path("named.pwm"));
    // The first line of a map file is its chip set's path; cutting at the first carriage return
    // leaves just that, here as an absolute path.
    EXPECT_EQ(named.substr(0, named.find('\r')), dir.Path("chips.bmp").toStdString());
}

TEST(SaveQuestion, ItsWordsAndButtonsInBothLanguages)
{
    testing_support::RecordingResponder responder;
    struct Case {
        Language language;
        const wchar_t* text;
        std::vector<CString> buttons;
    };
    const Case cases[] = {
        {Language::Japanese, L"town.pwm への変更を保存しますか?", {L"保存(&S)", L"保存しない(&N)", L"キャンセル"}},
        {Language::English, L"Save changes to town.pwm?", {L"&Save", L"Do&n't Save", L"Cancel"}},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        responder.questions.clear();
        // No answer is queued, so the question ends as if Escape were pressed: escapeIndex 2 is
        // the third button, Cancel.
        EXPECT_EQ(AskSaveChanges(L"town.pwm"), SaveChoice::Cancel) << "Escape";
        ASSERT_EQ(responder.questions.size(), 1u);
        const ModalQuestion& q = responder.questions[0];
        EXPECT_EQ(q.text, CString(c.text));
        EXPECT_EQ(q.caption, CString(L"Plenwick"));
        EXPECT_EQ(q.buttons, c.buttons);
        EXPECT_EQ(q.defaultIndex, 0);
        EXPECT_EQ(q.escapeIndex, 2);
    }
    // The language is shared by the process, and the other tests here compare Japanese text.
    SetLanguage(Language::Japanese);
}

}  // namespace

// Closing the window closes the palette after it: the map let go is asked about once.
TEST_F(AskBeforeLosing, DontSaveOnCloseAsksOnceThoughThePaletteClosesAfter)
{
    start(true);
    // Without a palette the second close would have nothing to test.
    ASSERT_NE(doc->m_pParts, nullptr);
    responder.questionAnswers = {kDontSave};
    run(ways()[0]);
    ASSERT_FALSE(window->isVisible());
    // Don't Save wrote nothing, so the changes are still unsaved when the palette closes. The
    // count must stay at 1: the answer given for the window covers this close too.
    doc->m_pParts->GetTopWidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(doc->m_pParts, nullptr);
    EXPECT_EQ(responder.questions.size(), 1u);
}
