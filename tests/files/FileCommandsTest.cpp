// Open, Save and Save As through the document: dispatch by extension, the path kept for
// Save, failures reported and nothing lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "res/Commands.h"
#include "tests/support/TestSupport.h"
#include "ui/DialogParts.h"

using namespace testing_support;

namespace {

// Saves and opens real files in a temporary folder and compares their bytes, the map, the palette,
// the kept path and the messages. The responder stands in for the user: it hands out queued file
// names and collects the messages, and with no name queued a file dialog counts as cancelled. Many
// tests start from the small map of paint(), whose text form is known exactly. Messages pile up in
// the responder, so tests that check several cases clear them in between.
class FileCommands : public ::testing::Test {
protected:
    void SetUp() override { RegisterPlenwickResources(); }
    void TearDown() override
    {
        // The palette's removal also sets doc.m_pParts to null, so a test may delete it earlier
        // and this line then does nothing.
        delete doc.m_pParts;
        ResetDrawingSettings();
    }

    // Gives the rows 0, 1, -1 and 5, 5, 5. Cell (2, 0) is never written, so it is empty only if it
    // was so before the resize, as in a new document.
    void paint()
    {
        doc.ResizeMap(3, 2, 1);
        doc.m_cells.WriteColumn(0)[0] = 0;
        doc.m_cells.WriteColumn(1)[0] = 1;
        for (int x = 0; x < 3; ++x)
            doc.m_cells.WriteColumn(x)[1] = 5;
    }

    // Checks every caption on the way, so comparing the returned texts covers both.
    std::vector<std::wstring> messages() const
    {
        std::vector<std::wstring> texts;
        for (const auto& m : responder.messages) {
            EXPECT_EQ(m.caption, CString(L"Error"));
            texts.push_back(m.text.Str());
        }
        return texts;
    }

    TempDir dir;
    RecordingResponder responder;
    CPlenwickDoc doc;
};

TEST_F(FileCommands, TextFileRoundTripIsByteExact)
{
    paint();
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("map.txt")), 1);
    // The size comes first, then one line for each row, with -1 for an empty cell.
    EXPECT_EQ(ReadFileBytes(dir.Path("map.txt")), "3, 2\r\n0, 1, -1\r\n5, 5, 5\r\n");
    EXPECT_EQ(doc.m_path, dir.WPath("map.txt"));

    // Another size, so that the 3 and 2 below have to come from the file.
    doc.ResizeMap(7, 7, 1);
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("map.txt")), 1);
    EXPECT_EQ(doc.m_mapWidth, 3);
    EXPECT_EQ(doc.m_mapHeight, 2);
    EXPECT_EQ(doc.m_cells[1][0].chip, 1);
    EXPECT_EQ(doc.m_cells[2][0].chip, -1);
    EXPECT_EQ(doc.m_cells[2][1].chip, 5);
    EXPECT_TRUE(responder.messages.empty());
}

TEST_F(FileCommands, ExtensionsAreMatchedExactly)
{
    paint();
    // Wrong case, no extension, and a known extension that is not the last one.
    for (const char* name : {"MAP.PWM", "map.Txt", "map", "map.bmp.old"}) {
        responder.messages.clear();
        EXPECT_EQ(doc.OnSaveDocument(dir.WPath(name)), 0) << name;
        EXPECT_FALSE(QFile::exists(dir.Path(name))) << name;
        EXPECT_EQ(messages(), std::vector<std::wstring>{L"ファイル形式が未対応です。"}) << name;
    }
    // Valid contents, a 1 × 1 map with chip 4, so nothing but the name can be the reason for
    // refusing it.
    WriteFileBytes(dir.Path("MAP.PWM"), "\r\n16, 16\r\n1, 1\r\n4\r\n");
    responder.messages.clear();
    EXPECT_EQ(doc.OpenByExtension(dir.WPath("MAP.PWM")), 0);
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"ファイル形式が未対応です。"});
    EXPECT_EQ(doc.m_mapWidth, 3);
    EXPECT_TRUE(doc.m_path.IsEmpty());
}

TEST_F(FileCommands, RefusedFilesLeaveTheMapAsItWas)
{
    paint();
    // A path of its own, to show that a refused file does not become the target of the next Save.
    doc.m_path = dir.WPath("kept.txt");
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Text without numbers, a map of ten thousand million cells, a chip width of 0 and a file that
    // is not there.
    const Case cases[] = {
        {"nodigits.txt", "width, height\r\n1, 2\r\n"},
        {"huge.txt", "100000, 100000\r\n"},
        {"badchip.pwm", "\r\n0, 16\r\n1, 1\r\n3\r\n"},
        {"missing.txt", ""},
    };
    for (const Case& c : cases) {
        // Empty bytes mean that the file is not created.
        if (!c.bytes.empty())
            WriteFileBytes(dir.Path(c.name), c.bytes);
        responder.messages.clear();
        EXPECT_EQ(doc.OpenByExtension(dir.WPath(c.name)), 0) << c.name;
        EXPECT_EQ(responder.messages.size(), 1u) << c.name;
        EXPECT_EQ(doc.m_mapWidth, 3) << c.name;
        EXPECT_EQ(doc.m_cells[1][0].chip, 1) << c.name;
        // The bad map file gives its chip size before the map, so this shows that no half-read
        // setting is applied.
        EXPECT_EQ(g_chipWidth, 16) << c.name;
        EXPECT_EQ(doc.m_path, dir.WPath("kept.txt")) << c.name;
    }
}

TEST_F(FileCommands, FailedSaveKeepsTheOldFile)
{
    paint();
    const QString target = dir.Path("sub/map.txt");
    QDir(dir.Path("")).mkpath("sub");
    WriteFileBytes(target, "old contents");
    // The write permission is taken from the folder, not from the file, so no new file can be
    // created beside the old one.
    QFile::setPermissions(dir.Path("sub"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permission bits do not stop a privileged user. The probe finds that out, and the block below
    // is then skipped.
    const bool canStillWrite = QFile(dir.Path("sub/probe")).open(QIODevice::WriteOnly);
    if (!canStillWrite) {
        EXPECT_EQ(doc.OnSaveDocument(CString(target.toStdWString())), 0);
        EXPECT_EQ(responder.messages.size(), 1u);
        EXPECT_EQ(ReadFileBytes(target), "old contents");
        EXPECT_TRUE(doc.m_path.IsEmpty());
    }
    // Given back so that the temporary folder can be emptied at the end.
    QFile::setPermissions(dir.Path("sub"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Saving into a folder that does not exist fails the same way.
    EXPECT_EQ(doc.OnSaveDocument(dir.WPath("nowhere/map.txt")), 0);
    EXPECT_FALSE(responder.messages.empty());
}

TEST_F(FileCommands, MapFileRestoresChipSetChipSizeAndGrid)
{
    WriteChipSet(dir.Path("chips.bmp"), 256, 240, 32, 24);
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("chips.bmp")), 1);
    ASSERT_NE(doc.m_pParts, nullptr);
    // Opening a picture by extension goes to the palette and leaves the map's own path alone.
    EXPECT_TRUE(doc.m_path.IsEmpty()) << "a chip set is not the map's file";
    g_chipWidth = 32;
    g_chipHeight = 24;
    paint();
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("map.pwm")), 1);
    // The path, the chip size, the map size and then the rows, as in a text file.
    const std::string expected = dir.Path("chips.bmp").toStdString() + "\r\n32, 24\r\n3, 2\r\n0, 1, -1\r\n5, 5, 5\r\n";
    EXPECT_EQ(ReadFileBytes(dir.Path("map.pwm")), expected);

    delete doc.m_pParts;
    ASSERT_EQ(doc.m_pParts, nullptr);
    // Back to the default chip size, so that 32 and 24 can be restored only from the file.
    ResetDrawingSettings();
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("map.pwm")), 1);
    ASSERT_NE(doc.m_pParts, nullptr);
    EXPECT_EQ(g_chipWidth, 32);
    EXPECT_EQ(g_chipHeight, 24);
    // 256 / 32 = 8 columns and 240 / 24 = 10 rows. At the default size of 16 there would be 16 and
    // 15, so the chip size must take effect on the palette too.
    EXPECT_EQ(doc.m_pParts->m_columns, 8);
    EXPECT_EQ(doc.m_pParts->m_rows, 10);
    EXPECT_EQ(doc.m_cells[2][1].chip, 5);
    EXPECT_EQ(doc.m_path, dir.WPath("map.pwm"));
}

TEST_F(FileCommands, RelativeChipSetIsFoundNextToTheMap)
{
    WriteChipSet(dir.Path("chips.bmp"), 64, 32);
    WriteFileBytes(dir.Path("map.pwm"), "chips.bmp\r\n16, 16\r\n2, 1\r\n3, 4\r\n");
    // Makes sure that the bare name cannot be found through the working folder, which would hide a
    // wrong lookup.
    ASSERT_NE(QDir::currentPath(), dir.Path(""));
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("map.pwm")), 1);
    ASSERT_NE(doc.m_pParts, nullptr);
    EXPECT_TRUE(responder.messages.empty());
    EXPECT_EQ(doc.m_pParts->m_columns, 4);
    EXPECT_EQ(doc.m_cells[1][0].chip, 4);
}

TEST_F(FileCommands, MapWithoutChipSetLoadsAndSaysSo)
{
    WriteFileBytes(dir.Path("bare.pwm"), "\r\n8, 8\r\n2, 1\r\n3, 4\r\n");
    // A map without its chip set still counts as opened: the result is 1 and the message is just a
    // notice.
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("bare.pwm")), 1);
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"BMPファイルが見つかりません"});
    EXPECT_EQ(doc.m_pParts, nullptr);
    // The chip size is taken from the file even though there is no palette to apply it to.
    EXPECT_EQ(g_chipWidth, 8);
    EXPECT_EQ(doc.m_mapWidth, 2);
}

TEST_F(FileCommands, UnreadableChipSetKeepsTheOpenPaletteAndMap)
{
    WriteChipSet(dir.Path("chips.bmp"), 64, 32);
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("chips.bmp")), 1);
    // Kept to show below that it is the same palette object, not a new one with equal contents.
    CDialogParts* palette = doc.m_pParts;
    paint();
    WriteFileBytes(dir.Path("fake.bmp"), "this is no bitmap");
    EXPECT_EQ(doc.OpenByExtension(dir.WPath("fake.bmp")), 0);
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"BMPファイルを読み込めません"});
    EXPECT_EQ(doc.m_pParts, palette);
    EXPECT_EQ(doc.m_cells[1][0].chip, 1);

    // A map naming such a chip set loads without a palette, as with a missing one.
    responder.messages.clear();
    WriteFileBytes(dir.Path("map.pwm"), "fake.bmp\r\n16, 16\r\n2, 1\r\n3, 4\r\n");
    EXPECT_EQ(doc.OpenByExtension(dir.WPath("map.pwm")), 1);
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"BMPファイルを読み込めません"});
    // Unlike the direct open above, this drops the old palette, since the loaded map names another
    // chip set.
    EXPECT_EQ(doc.m_pParts, nullptr);
    EXPECT_EQ(doc.m_cells[1][0].chip, 4);
}

TEST_F(FileCommands, SaveAfterSaveAsBitmapWritesTheMapFileAgain)
{
    WriteChipSet(dir.Path("chips.bmp"), 64, 32);
    // The picture export further down needs a palette.
    ASSERT_EQ(doc.OpenPartsImage(dir.WPath("chips.bmp")), 1);
    paint();
    responder.filePaths.push_back(dir.WPath("first.txt"));
    doc.OnFileSave();   // no path yet: Save asks for one
    EXPECT_EQ(ReadFileBytes(dir.Path("first.txt")), "3, 2\r\n0, 1, -1\r\n5, 5, 5\r\n");

    responder.filePaths.push_back(dir.WPath("picture.bmp"));
    doc.OnFileSaveAs();
    // Three cells of 16 pixels at 3 bytes make rows of 144 bytes, and two cells make 32 rows,
    // after 54 bytes of headers.
    EXPECT_EQ(ReadFileBytes(dir.Path("picture.bmp")).size(), 54u + 144u * 32u);
    // A picture cannot be edited as a map, so exporting one leaves Save pointing at the text file.
    EXPECT_EQ(doc.m_path, dir.WPath("first.txt"));

    doc.m_cells.WriteColumn(0)[0] = 7;
    doc.OnFileSave();
    EXPECT_EQ(ReadFileBytes(dir.Path("first.txt")), "3, 2\r\n7, 1, -1\r\n5, 5, 5\r\n");
    EXPECT_TRUE(responder.filePaths.empty()) << "Save asked for a name again";
}

// Save As with a name typed without an extension writes the kind of the chosen filter;
// an unknown extension is still refused.
TEST_F(FileCommands, SaveAsAddsTheChosenFiltersExtension)
{
    struct Case {
        const char* typed;
        int filter;  // in the Save As list; 0: the preselected one
        const char* written;  // nullptr: refused
    };
    // The filter counts only when no extension was typed: "map.xyz" under filter 3 is refused and
    // does not become "map.xyz.bmp".
    const Case cases[] = {
        {"map", 0, "map.pwm"}, {"map", 2, "map.tmx"}, {"map", 3, "map.bmp"}, {"map", 4, "map.png"},
        {"map", 5, "map.txt"}, {"map", 6, "map.pwm"}, {"map.xyz", 3, nullptr},
    };
    WriteChipSet(dir.Path("chips.bmp"), 64, 32);
    ASSERT_EQ(doc.OpenPartsImage(dir.WPath("chips.bmp")), 1);
    paint();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " under filter " + std::to_string(c.filter));
        // A new folder for each case, so the listing holds just what this save wrote.
        TempDir out;
        responder.messages.clear();
        responder.filePaths.push_back(out.WPath(c.typed));
        // For 0 nothing is queued, which leaves the preselected filter in place.
        if (c.filter)
            responder.fileFilters.push_back(c.filter);
        doc.OnFileSaveAs();
        const QStringList files = QDir(out.Path("")).entryList(QDir::Files);
        if (c.written) {
            EXPECT_EQ(files, QStringList{c.written});
            EXPECT_TRUE(responder.messages.empty());
        } else {
            EXPECT_TRUE(files.isEmpty());
            EXPECT_EQ(messages(), std::vector<std::wstring>{L"ファイル形式が未対応です。"});
        }
    }
}

TEST_F(FileCommands, ExportWithoutPaletteIsRefused)
{
    paint();
    // The map itself could be saved as text; a picture needs the chips, and without them no file
    // may appear.
    EXPECT_EQ(doc.OnSaveDocument(dir.WPath("out.bmp")), 0);
    EXPECT_EQ(responder.messages.size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.Path("out.bmp")));
}

TEST_F(FileCommands, CancelledDialogsDoNothing)
{
    paint();
    // No file name is queued, so both dialogs come back as cancelled, which is not an error and
    // brings no message.
    doc.OnFileOpen();
    doc.OnFileSaveAs();
    EXPECT_EQ(doc.m_mapWidth, 3);
    EXPECT_TRUE(doc.m_path.IsEmpty());
    EXPECT_TRUE(responder.messages.empty());
}

}  // namespace
