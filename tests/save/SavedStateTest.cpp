// The modified state: derived from what the map's file would hold, so edits make it
// modified, undo back to the saved point makes it clean, and only saves to the map's own
// file (not exports) record it. New and a chip set opened on its own start untitled.
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "platform/Cmd.h"
#include "platform/Dialog.h"
#include "res/Ids.h"
#include "tests/doc/EditKit.h"

using namespace edit_kit;
using testing_support::ReadFileBytes;
using testing_support::WriteChipSet;
using testing_support::WriteFileBytes;

namespace {

class SavedStateTest : public PaletteDoc {
protected:
    void penAt(int x, int y)
    {
        doc.OnTool(ID_TOOL_PEN);
        input.Press(Qt::LeftButton);
        doc.OnMapLButtonDown(PointOf(x, y));
        input.Release(Qt::LeftButton);
        doc.OnMapLButtonUp(PointOf(x, y));
    }
    // Answers the next size dialog with w × h.
    void answerSize(const wchar_t* w, const wchar_t* h)
    {
        responder.dialogAnswers.push_back([w, h](CDialog& dialog) {
            dialog.SetDlgItemText(IDC_EDIT_WIDTH, w);
            dialog.SetDlgItemText(IDC_EDIT_HEIGHT, h);
            return IDOK;
        });
    }

    HeldInput input;
};

TEST_F(SavedStateTest, OnlyWhatTheFileHoldsMakesTheMapModified)
{
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("m.pwm")), 1);
    ASSERT_FALSE(doc.IsModified());
    struct Case {
        const char* what;
        std::function<void()> act;
        bool modified;
    };
    const Case cases[] = {
        {"a selection", [&] { doc.OnTool(ID_TOOL_SELECT_RECT); doc.SelectRect(0, 0, 2, 2); }, false},
        {"zoom", [&] { doc.OnZoom(ID_ZOOM_200); }, false},
        {"the tool", [&] { doc.OnTool(ID_TOOL_FILL); }, false},
        {"the count direction", [&] { doc.OnCountDirection(ID_COUNT_HORIZONTAL); }, false},
        {"the palette's zoom and picks", [&] { doc.m_pParts->OnCmdMsg(ID_ZOOM_200, nullptr); doc.m_pParts->m_primary = CPoint(2, 2); }, false},
        {"a chip", [&] { doc.OnZoom(ID_ZOOM_100); penAt(1, 1); }, true},
        {"the map size", [&] { answerSize(L"40", L"16"); doc.OnEditMapSize(); }, true},
        {"the chip size", [&] { answerSize(L"8", L"8"); doc.OnEditChipSize(); }, true},
        {"the current layer", [&] { doc.OnLayerNew(); doc.OnEditUndo(); doc.SelectLayer(0); }, false},
        {"a new layer", [&] { doc.OnLayerNew(); }, true},
        {"a layer's name", [&] { doc.RenameLayer(0, L"地面"); }, true},
        {"a layer hidden", [&] { doc.SetLayerVisible(0, false); }, true},
        {"the transparent colour", [&] { doc.SetTransparentColour(0x00FF00); }, true},
        {"the chip set", [&] {
             WriteChipSet(dir.Path("other.bmp"), 64, 64);
             doc.OpenPartsImage(dir.WPath("other.bmp"));
         }, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(doc.OnSaveDocument(dir.WPath("m.pwm")), 1) << c.what;
        c.act();
        EXPECT_EQ(bool(doc.IsModified()), c.modified) << c.what;
    }
}

TEST_F(SavedStateTest, UndoBackToTheSavedMapMakesItCleanAndRedoModified)
{
    penAt(0, 0);
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("m.pwm")), 1);
    penAt(1, 0);
    penAt(2, 0);
    EXPECT_TRUE(doc.IsModified());
    doc.OnEditUndo();
    EXPECT_TRUE(doc.IsModified());
    doc.OnEditUndo();
    EXPECT_FALSE(doc.IsModified()) << "back at the saved chips";
    doc.OnEditUndo();
    EXPECT_TRUE(doc.IsModified()) << "before the save";
    doc.OnEditRedo();
    EXPECT_FALSE(doc.IsModified());
    doc.OnEditRedo();
    EXPECT_TRUE(doc.IsModified());
    // A save at a redone step moves the saved point there.
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("m.pwm")), 1);
    doc.OnEditUndo();
    EXPECT_TRUE(doc.IsModified());
    doc.OnEditRedo();
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SavedStateTest, SavesToTheMapsOwnFileRecordTheCleanStateExportsDoNot)
{
    int x = 0;
    for (const char* own : {"m.pwm", "m.txt", "m.tmx"}) {
        penAt(x++, 1);
        ASSERT_TRUE(doc.IsModified());
        ASSERT_EQ(doc.OnSaveDocument(dir.WPath(own)), 1) << own;
        EXPECT_FALSE(doc.IsModified()) << own;
        EXPECT_EQ(doc.m_path, dir.WPath(own));
    }
    for (const char* picture : {"m.bmp", "m.png"}) {
        penAt(x++, 2);
        ASSERT_EQ(doc.OnSaveDocument(dir.WPath(picture)), 1) << picture;
        EXPECT_TRUE(doc.IsModified()) << picture;
        EXPECT_EQ(doc.m_path, dir.WPath("m.tmx"));
    }
    // A failed save records nothing.
    EXPECT_EQ(doc.OnSaveDocument(dir.WPath("missing/m.pwm")), 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SavedStateTest, OpenedMapsAreCleanUnderTheirNames)
{
    penAt(1, 1);
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("m.pwm")), 1);
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("m.tmx")), 1);
    WriteFileBytes(dir.Path("m.txt"), "2, 1\r\n3, 4\r\n");
    for (const char* name : {"m.pwm", "m.txt", "m.tmx"}) {
        penAt(0, 0);
        ASSERT_EQ(doc.OpenByExtension(dir.WPath(name)), 1) << name;
        EXPECT_FALSE(doc.IsModified()) << name;
        EXPECT_EQ(doc.m_path, dir.WPath(name));
        EXPECT_EQ(doc.GetTitle(), CString(QString(name).toStdWString()));
    }
    // The chip set named in a map file is part of that map: still titled.
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("m.pwm")), 1);
    EXPECT_NE(doc.m_pParts, nullptr);
    EXPECT_EQ(doc.GetTitle(), CString(L"m.pwm"));
}

TEST_F(SavedStateTest, NewAndAChipSetOnItsOwnStartAnUntitledCleanMap)
{
    // Ctrl+S after either must ask for a name, not write the new map over the old file.
    const std::string saved = "chips.bmp\r\n16, 16\r\n1, 1\r\n5\r\n";
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"New", [&] {
             responder.questionAnswers.push_back(1);   // Don't Save
             answerSize(L"5", L"4");
             doc.OnNewMap();
         }},
        {"a chip set", [&] {
             WriteChipSet(dir.Path("other.bmp"), 32, 32);
             ASSERT_EQ(doc.OpenByExtension(dir.WPath("other.bmp")), 1);
         }},
        {"closing the palette", [&] { doc.CloseChipSet(); }},
    };
    for (const Case& c : cases) {
        WriteFileBytes(dir.Path("m.pwm"), saved);
        ASSERT_EQ(doc.OpenByExtension(dir.WPath("m.pwm")), 1) << c.what;
        penAt(0, 0);
        c.act();
        EXPECT_TRUE(doc.m_path.IsEmpty()) << c.what;
        EXPECT_EQ(doc.GetTitle(), CString(L"無題")) << c.what;
        EXPECT_FALSE(doc.IsModified()) << c.what;
        doc.OnFileSave();   // asks for a name: the test's file dialog cancels
        EXPECT_EQ(ReadFileBytes(dir.Path("m.pwm")), saved) << c.what;
    }
    // A New whose size dialog is cancelled keeps the map, its name and its changes.
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("m.pwm")), 1);
    penAt(0, 0);
    responder.questionAnswers.push_back(1);
    doc.OnNewMap();
    EXPECT_EQ(doc.m_path, dir.WPath("m.pwm"));
    EXPECT_TRUE(doc.IsModified());
}

}  // namespace

namespace {

// A small map is buffered whole: the full disk shows only when the last bytes go out,
// and the save must still fail rather than put a cut file in place of the old one.
TEST_F(SavedStateTest, ASaveOnAFullDiskKeepsTheOldFileAndTheModifiedMap)
{
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("m.pwm")), 1);
    const std::string before = ReadFileBytes(dir.Path("m.pwm"));
    penAt(3, 3);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BOOL saved = doc.OnSaveDocument(dir.WPath("m.pwm"));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ReadFileBytes(dir.Path("m.pwm")), before);
    EXPECT_TRUE(doc.IsModified());
}

}  // namespace
