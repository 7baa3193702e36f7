// A TMX file that held more than the map (here an object layer) is not written over
// without a word: the first save to it asks, naming what would be lost.
#include <gtest/gtest.h>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "res/Commands.h"
#include "tests/support/TestSupport.h"
#include "ui/DialogParts.h"

using namespace testing_support;

namespace {

// Button positions in the question, used both as queued answers and as the indexes expected for
// the default and for Escape.
constexpr int kOverwrite = 0, kSaveAs = 1, kCancel = 2;

// Builds a 3 by 2 map with the given text placed after its layer. SetUp() writes the result and
// original() compares the file with it, so both must come from here.
std::string Tmx(const std::string& more)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
           " <tileset firstgid=\"1\" name=\"c\" tilewidth=\"16\" tileheight=\"16\"><image source=\"chips.bmp\"/></tileset>\n"
           " <layer id=\"1\" name=\"a\" width=\"3\" height=\"2\">\n  <data encoding=\"csv\">\n1,2,3,\n4,5,6\n</data>\n"
           " </layer>\n" + more + "</map>\n";
}
const std::string kObjects = " <objectgroup id=\"2\" name=\"o\"><object id=\"1\" x=\"0\" y=\"0\"/></objectgroup>\n";

class PartialTmx : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPlenwickResources();
        // The map names chips.bmp as its image, so that file is written before the map is opened.
        // 128 by 64 pixels give 8 by 4 chips of 16 pixels, enough for the tile numbers 1 to 6.
        WriteChipSet(dir.Path("chips.bmp"), 128, 64);
        WriteFileBytes(dir.Path("m.tmx"), Tmx(kObjects));
        ASSERT_EQ(doc.OpenByExtension(dir.WPath("m.tmx")), 1);
        // Changes a cell directly, without a tool, so that the map differs from its file before a
        // test begins.
        doc.m_cells.WriteColumn(0)[0] = 7;
        responder.messages.clear();
    }
    void TearDown() override
    {
        delete doc.m_pParts;
        ResetDrawingSettings();
    }
    bool original() const { return ReadFileBytes(dir.Path("m.tmx")) == Tmx(kObjects); }

    // Members are destroyed in reverse order: doc goes while the responder is still installed, and
    // the folder goes last.
    TempDir dir;
    RecordingResponder responder;
    CPlenwickDoc doc;
};

TEST_F(PartialTmx, TheFirstSaveOverItAsksAndEachAnswerDoesWhatItSays)
{
    responder.questionAnswers = {kCancel};
    doc.OnFileSave();
    ASSERT_EQ(responder.questions.size(), 1u);
    const ModalQuestion& q = responder.questions[0];
    EXPECT_EQ(q.text, CString(L"m.tmx には読み込めなかった部分があります (オブジェクトレイヤー 1 個)。上書きすると失われます。"));
    EXPECT_EQ(q.caption, CString(L"Plenwick"));
    EXPECT_EQ(q.buttons, (std::vector<CString>{L"上書き(&O)", L"名前を付けて保存(&A)", L"キャンセル"}));
    EXPECT_EQ(q.defaultIndex, kSaveAs);
    EXPECT_EQ(q.escapeIndex, kCancel);
    EXPECT_TRUE(original());
    EXPECT_TRUE(doc.IsModified());

    // Cancel asks again next time; Save As writes elsewhere and leaves the TMX whole.
    responder.questionAnswers = {kSaveAs};
    responder.filePaths.push_back(dir.WPath("copy.tmx"));
    doc.OnFileSave();
    // The list is never emptied, so 2 means that this save asked once more after the cancelled
    // one.
    EXPECT_EQ(responder.questions.size(), 2u);
    EXPECT_TRUE(original());
    EXPECT_EQ(doc.m_path, dir.WPath("copy.tmx"));
    EXPECT_FALSE(doc.IsModified());

    // Answered once: a later save to the file itself no longer asks.
    responder.filePaths.push_back(dir.WPath("m.tmx"));
    doc.OnFileSaveAs();
    EXPECT_EQ(responder.questions.size(), 2u);
    EXPECT_FALSE(original());
}

TEST_F(PartialTmx, OverwriteWritesTheMapAndDoesNotAskAgain)
{
    responder.questionAnswers = {kOverwrite};
    doc.OnFileSave();
    EXPECT_EQ(responder.questions.size(), 1u);
    EXPECT_FALSE(original());
    EXPECT_EQ(ReadFileBytes(dir.Path("m.tmx")).find("objectgroup"), std::string::npos);
    // A fresh change, so that the second save has something new to write.
    doc.m_cells.WriteColumn(1)[0] = 7;
    doc.OnFileSave();
    EXPECT_EQ(responder.questions.size(), 1u);
}

TEST_F(PartialTmx, SaveAsOntoTheSameFileAsksToo)
{
    responder.filePaths.push_back(dir.WPath("m.tmx"));
    responder.questionAnswers = {kCancel};
    doc.OnFileSaveAs();
    EXPECT_EQ(responder.questions.size(), 1u);
    EXPECT_TRUE(original());
}

TEST_F(PartialTmx, AWholeTmxOrAnotherFileAsksNothing)
{
    WriteFileBytes(dir.Path("whole.tmx"), Tmx(""));
    WriteFileBytes(dir.Path("m.txt"), "1, 1\r\n4\r\n");
    // The map from SetUp() is still loaded with its question pending when the loop starts, so the
    // first open must drop that question too.
    for (const char* name : {"whole.tmx", "m.txt"}) {
        ASSERT_EQ(doc.OpenByExtension(dir.WPath(name)), 1);
        doc.m_cells.WriteColumn(0)[0] = 9;
        doc.OnFileSave();
        EXPECT_TRUE(responder.questions.empty()) << name;
        EXPECT_FALSE(doc.IsModified()) << name;
    }
    // A failed open leaves the question with the map that stays.
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("m.tmx")), 1);
    EXPECT_EQ(doc.OpenByExtension(dir.WPath("missing.txt")), 0);
    // No answer is queued, so the responder returns the Escape index and the save is cancelled. It
    // is the first question of this test, hence 1.
    doc.OnFileSave();
    EXPECT_EQ(responder.questions.size(), 1u);
}

}  // namespace
