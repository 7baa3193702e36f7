// Long work cancelled from its progress: a save or an export leaves the old file exactly
// as it was and no temporary file; a load leaves the open map as it was. Nothing is said.
#include <gtest/gtest.h>

#include <QDir>

#include "document/PlenwickDoc.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// Breaks off saves, exports and loads at a chosen progress step and checks that the file or the
// open map is untouched. SetUp opens a chip set, which picture export needs, and makes a 512 × 512
// map that is long enough to report progress several times. The responder records each progress
// label and cancels at the step set in cancelProgressAtStep; 0 lets the work finish.
class CancelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteChipSet(dir.Path("tiles.bmp"), 64, 64);
        doc.m_showsPalette = false;
        ASSERT_TRUE(doc.OpenPartsImage(dir.WPath("tiles.bmp")));
        doc.ResizeMap(512, 512, 1);
        // 64 × 64 pixels hold sixteen chips, so x % 16 stays within the set.
        for (int x = 0; x < 512; ++x)
            doc.m_cells.WriteColumn(std::size_t(x))[std::size_t(x)] = x % 16;
    }
    QStringList Files() const { return QDir(dir.Path("")).entryList(QDir::Files, QDir::Name); }

    TempDir dir;
    RecordingResponder responder;
    CPlenwickDoc doc;
};

}  // namespace

TEST_F(CancelTest, ACancelledSaveOrExportKeepsTheOldFile)
{
    for (const char* name : {"map.pwm", "map.txt", "map.png", "map.bmp"}) {
        WriteFileBytes(dir.Path(name), "the old file");
        responder.progressLabels.clear();
        // The third step, so that part of the output has already been produced when the cancel
        // comes.
        responder.cancelProgressAtStep = 3;
        EXPECT_EQ(doc.OnSaveDocument(dir.WPath(name)), 0) << name;
        // Exactly three labels: no more progress is reported after the cancel.
        EXPECT_EQ(responder.progressLabels.size(), 3u) << name;
        EXPECT_EQ(ReadFileBytes(dir.Path(name)), "the old file") << name;
        EXPECT_TRUE(responder.messages.empty()) << name;
    }
    // A temporary file left behind would show up as an extra name.
    EXPECT_EQ(Files(), (QStringList{"map.bmp", "map.png", "map.pwm", "map.txt", "tiles.bmp"}));
    // Not cancelled, the same save goes through.
    responder.cancelProgressAtStep = 0;
    EXPECT_EQ(doc.OnSaveDocument(dir.WPath("map.pwm")), 1);
    EXPECT_NE(ReadFileBytes(dir.Path("map.pwm")), "the old file");
}

TEST_F(CancelTest, ACancelledLoadKeepsTheOpenMap)
{
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("map.pwm")), 1);
    // Now different from the saved 512 × 512 map, so a load that got through would show in the
    // width and the cell.
    doc.ResizeMap(3, 2, 1);
    doc.m_cells.WriteColumn(2)[1] = 7;
    for (const char* name : {"map.pwm", "map.txt"}) {
        if (std::string(name) == "map.txt")
            WriteFileBytes(dir.Path(name), "4, 1\r\n1, 2, 3, 4\r\n");
        // The first step is used because the text file is small; it is valid and would load if not
        // cancelled.
        responder.cancelProgressAtStep = 1;
        responder.progressLabels.clear();
        EXPECT_EQ(doc.OpenByExtension(dir.WPath(name)), 0) << name;
        ASSERT_EQ(responder.progressLabels.size(), 1u) << name;
        EXPECT_EQ(responder.progressLabels[0], CString(L"読み込んでいます…")) << name;
        EXPECT_EQ(doc.m_mapWidth, 3) << name;
        EXPECT_EQ(doc.m_cells[2][1].chip, 7) << name;
        EXPECT_TRUE(responder.messages.empty()) << name;
    }
}
