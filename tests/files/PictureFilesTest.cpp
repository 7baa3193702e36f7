// Chip sets in picture formats and the PNG export through the file commands: messages,
// what is kept when a file is refused, and the filters of the real dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QTimer>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "res/Commands.h"
#include "tests/support/TestSupport.h"
#include "ui/DialogParts.h"

using namespace testing_support;

namespace {

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override { RegisterPlenwickResources(); }
    void TearDown() override
    {
        // The palette is deleted while the document still exists; a test that opened no chip set
        // leaves a null pointer here, which delete accepts. The drawing settings are global and
        // would otherwise carry over into the next test.
        delete doc.m_pParts;
        ResetDrawingSettings();
    }

    // A 64 × 32 chip set of 16 × 16 chips, as a bitmap and as the picture file `name`;
    // with transparency, the left half of chip (0, 0) is transparent in the picture.
    void writeChipSets(const QString& name, bool transparency = false)
    {
        // The bitmap is written in every case and the picture is made from it, so both hold the
        // same pixels unless transparency is asked for.
        WriteChipSet(dir.Path("chips.bmp"), 64, 32);
        QImage picture(dir.Path("chips.bmp"));
        if (transparency) {
            // setPixel can only store an alpha value in a format that has an alpha channel. The
            // clear pixels get the colour (1, 2, 3), which would show up in an export that ignored
            // their alpha.
            picture = picture.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x)
                    picture.setPixel(x, y, qRgba(1, 2, 3, 0));
        }
        ASSERT_TRUE(picture.save(dir.Path(name)));
    }

    // The chip set has 4 × 2 chips, so 0 and 7 are its first and last. Chip 0 sits in the corner
    // cell, which puts its transparent half at pixels 0–7 across and 0–15 down. The other three
    // cells stay empty.
    void paint()
    {
        doc.ResizeMap(3, 2, 1);
        doc.m_cells.WriteColumn(0)[0] = 0;
        doc.m_cells.WriteColumn(1)[0] = 3;
        doc.m_cells.WriteColumn(2)[1] = 7;
    }

    // Gives the texts as one list, so that a single comparison also catches a second, unexpected
    // message.
    std::vector<std::wstring> messages() const
    {
        std::vector<std::wstring> texts;
        for (const auto& m : responder.messages)
            texts.push_back(m.text.Str());
        return texts;
    }

    // Members are destroyed in reverse order: the document goes first, while the responder and the
    // folder still exist.
    TempDir dir;
    RecordingResponder responder;
    CPlenwickDoc doc;
};

TEST_F(PictureFiles, PngChipSetExportsTheSameBitmapAsTheBmpChipSet)
{
    writeChipSets("chips.png");
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("chips.bmp")), 1);
    paint();
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("from-bmp.bmp")), 1);
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("chips.png")), 1);
    ASSERT_NE(doc.m_pParts, nullptr);
    EXPECT_EQ(doc.m_pParts->m_columns, 4);
    EXPECT_TRUE(doc.m_path.IsEmpty()) << "a chip set is not the map's file";
    paint();   // the new chip set emptied the map
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("from-png.bmp")), 1);
    // The two exports must agree byte for byte, not just pixel by pixel.
    EXPECT_EQ(ReadFileBytes(dir.Path("from-png.bmp")), ReadFileBytes(dir.Path("from-bmp.bmp")));
    EXPECT_TRUE(responder.messages.empty());

    // A map file naming the PNG brings it back as its chip set.
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("map.pwm")), 1);
    // With the palette gone, the one found after the load has to come from the path in the map
    // file.
    delete doc.m_pParts;
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("map.pwm")), 1);
    ASSERT_NE(doc.m_pParts, nullptr);
    EXPECT_EQ(doc.m_pParts->GetImagePath(), dir.WPath("chips.png"));
    EXPECT_EQ(doc.m_cells[1][0].chip, 3);
}

TEST_F(PictureFiles, SaveAsPngDecodesToTheBitmapExportWithTransparencyKept)
{
    writeChipSets("chips.png", true);
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("chips.png")), 1);
    paint();
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("map.bmp")), 1);
    // Answers the Save As dialog; the .png suffix of this path is what makes the save a PNG
    // export.
    responder.filePaths.push_back(dir.WPath("map.png"));
    doc.OnFileSaveAs();
    EXPECT_TRUE(responder.messages.empty());
    EXPECT_TRUE(doc.m_path.IsEmpty()) << "an export is not the map's file";
    const QImage png(dir.Path("map.png"), "png");
    const QImage bmp(dir.Path("map.bmp"), "bmp");
    // 3 × 2 cells of 16 × 16 pixels.
    ASSERT_EQ(png.size(), QSize(48, 32));
    ASSERT_EQ(bmp.size(), png.size());
    EXPECT_TRUE(png.hasAlphaChannel());
    // ASSERT stops at the first wrong pixel instead of reporting up to 1536 of them.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            const QRgb p = png.pixel(x, y);
            const bool clear = x < 8 && y < 16;   // the transparent half of chip 0
            // Only the clear half of chip 0 is transparent; empty cells come out opaque.
            ASSERT_EQ(qAlpha(p), clear ? 0 : 255) << x << "," << y;
            // A bitmap export puts transparent pixels on white. The mask drops the alpha byte, so
            // only the colours are compared.
            ASSERT_EQ(bmp.pixel(x, y) & 0xFFFFFF, clear ? 0xFFFFFFu : p & 0xFFFFFF) << x << "," << y;
        }
}

TEST_F(PictureFiles, MissingAndDamagedPicturesSayImageFileAndKeepTheMap)
{
    writeChipSets("chips.png");
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("chips.bmp")), 1);
    CDialogParts* palette = doc.m_pParts;
    paint();
    const std::string png = ReadFileBytes(dir.Path("chips.png"));
    // Half of a real PNG: it begins correctly and breaks off in the middle.
    WriteFileBytes(dir.Path("cut.png"), png.substr(0, png.size() / 2));
    // The length is given because the data contains zero bytes, at which a string built from the
    // bare literal would end.
    WriteFileBytes(dir.Path("cut.gif"), std::string("GIF89a\x02\x00\x02\x00", 10));
    WriteFileBytes(dir.Path("cut.jpg"), std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
    WriteFileBytes(dir.Path("fake.webp"), "RIFF not really");
    for (const char* name : {"cut.png", "cut.gif", "cut.jpg", "fake.webp"}) {
        responder.messages.clear();
        EXPECT_EQ(doc.OpenByExtension(dir.WPath(name)), 0) << name;
        EXPECT_EQ(messages(), std::vector<std::wstring>{L"画像ファイルを読み込めません"}) << name;
        // The same palette object must still be there, not a new one for the same chip set.
        EXPECT_EQ(doc.m_pParts, palette) << name;
        EXPECT_EQ(doc.m_cells[1][0].chip, 3) << name;
    }
    responder.messages.clear();
    doc.OpenByExtension(dir.WPath("missing.jpeg"));
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"画像ファイルが見つかりません"});
    // Bitmaps keep their own wording.
    responder.messages.clear();
    doc.OpenByExtension(dir.WPath("missing.bmp"));
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"BMPファイルが見つかりません"});
}

TEST_F(PictureFiles, OnlyPngIsWrittenAndAFailedExportKeepsTheOldFile)
{
    writeChipSets("chips.png");
    // The suffix is compared with its case when saving, so "map.PNG" is refused like the formats
    // that can only be read.
    for (const char* name : {"map.gif", "map.jpg", "map.jpeg", "map.webp", "map.PNG"}) {
        responder.messages.clear();
        EXPECT_EQ(doc.OnSaveDocument(dir.WPath(name)), 0) << name;
        EXPECT_EQ(messages(), std::vector<std::wstring>{L"ファイル形式が未対応です。"}) << name;
        EXPECT_FALSE(QFile::exists(dir.Path(name))) << name;
    }
    responder.messages.clear();
    WriteFileBytes(dir.Path("old.png"), "old picture");
    // writeChipSets only wrote files; no chip set is open yet, and that is the first reason for
    // refusal.
    EXPECT_EQ(doc.OnSaveDocument(dir.WPath("old.png")), 0);
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"チップ画像が開かれていないため、PNGファイルに書き出せません。"});
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("chips.png")), 1);
    // With the chip set open, a width of 0 is what remains to refuse.
    doc.ResizeMap(0, 2, 1);
    responder.messages.clear();
    EXPECT_EQ(doc.OnSaveDocument(dir.WPath("old.png")), 0);
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"画像の幅か高さが0のため、PNGファイルに書き出せません。"});
    // Both refusals must come before the target is opened for writing, or the old picture would
    // already be emptied.
    EXPECT_EQ(ReadFileBytes(dir.Path("old.png")), "old picture");
}

TEST_F(PictureFiles, RealDialogsListThePictureFilters)
{
    SetModalResponder(nullptr);   // the real dialogs, cancelled once their filters are read
    QStringList seen;
    QTimer timer;
    timer.setInterval(20);
    // The dialogs block their callers, but the timer still fires inside their event loops. A tick
    // that finds no file dialog does nothing; one that does notes its filters and cancels it, so
    // each command adds one entry.
    QObject::connect(&timer, &QTimer::timeout, [&seen] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            seen << dialog->nameFilters().join(u'|');
            dialog->reject();
        }
    });
    timer.start();
    doc.OnFileOpen();
    doc.OnFileSaveAs();
    // Put back before the ASSERT, which may leave the test early.
    SetModalResponder(&responder);
    ASSERT_EQ(seen.size(), 2);
    // Opening offers every picture format, while saving lists PNG alone.
    EXPECT_EQ(seen[0], QString::fromUtf8("作業中データ(*.pwm)|TMXマップ(*.tmx)|ビットマップデータ(*.bmp)|"
                                         "画像ファイル(*.png *.gif *.jpg *.jpeg *.webp)|テキストデータ(*.txt)|全てのファイル(*)"));
    EXPECT_EQ(seen[1], QString::fromUtf8("作業中データ(*.pwm)|TMXマップ(*.tmx)|ビットマップデータ(*.bmp)|PNG画像(*.png)|"
                                         "テキストデータ(*.txt)|全てのファイル(*)"));
}

}  // namespace
