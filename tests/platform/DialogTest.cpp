// Dialogs from templates, the modal seam, real modal dialogs, file dialogs, message boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/Dialog.h"
#include "platform/Resources.h"
#include "tests/platform/Modal.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::RecordingResponder;
using testing_support::TempDir;

constexpr UINT kSizeTemplate = 9134, kPaletteTemplate = 9130, kPaletteMenu = 9131;
constexpr int kEditW = 1000, kEditH = 1001;
constexpr UINT kCmdClose = 32847, kCmdZoom = 32780;

void RegisterTemplates()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterDialog(kSizeTemplate, DialogResource{
        L"マップサイズ変更", 186, 90, L"MS Shell Dlg", 8,
        {{ControlKind::DefaultButton, 1, L"OK", 129, 22, 50, 14},
         {ControlKind::Button, 2, L"キャンセル", 129, 47, 50, 14},
         {ControlKind::Edit, 1000, L"", 52, 23, 52, 16, true},
         {ControlKind::Edit, 1001, L"", 52, 49, 52, 16, true},
         {ControlKind::Static, 0, L"幅", 7, 24, 35, 16},
         {ControlKind::Static, 0, L"高さ", 7, 49, 35, 16}}});
    RegisterMenu(kPaletteMenu, MenuResource{{
        {L"ファイル", 0, {{L"閉じる", kCmdClose, {}}}},
        {L"表示", 0, {{L"拡大・縮小", 0, {{L"200%", kCmdZoom, {}}}}}}}});
    DialogResource palette{L"パーツ画像", 212, 188, L"MS Shell Dlg", 8, {}};
    palette.menuId = kPaletteMenu;
    palette.resizable = true;
    palette.scrollBars = true;
    RegisterDialog(kPaletteTemplate, palette);
}

class SizeDialog : public CDialog {
public:
    SizeDialog(int w, int h) : CDialog(kSizeTemplate)
    {
        m_strWidth.Format(L"%d", w);
        m_strHeight.Format(L"%d", h);
    }
    CString m_strWidth, m_strHeight;

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, kEditW, m_strWidth);
        DDX_Text(dx, kEditH, m_strHeight);
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTemplates(); }
};

TEST_F(DialogTest, SeamSeesFilledFieldsAndOkTransfersCancelDoesNot)
{
    RecordingResponder responder;
    CString seenW, seenH;
    responder.dialogAnswers.push_back([&](CDialog& d) {
        seenW = d.GetDlgItemText(kEditW);
        seenH = d.GetDlgItemText(kEditH);
        d.SetDlgItemText(kEditW, L"10");
        d.SetDlgItemText(kEditH, L"20");
        return IDOK;
    });
    responder.dialogAnswers.push_back([&](CDialog& d) {
        d.SetDlgItemText(kEditW, L"99");
        return IDCANCEL;
    });
    SizeDialog dlg(32, 16);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seenW, CString(L"32"));
    EXPECT_EQ(seenH, CString(L"16"));
    EXPECT_EQ(dlg.m_strWidth, CString(L"10"));
    EXPECT_EQ(dlg.m_strHeight, CString(L"20"));

    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_strWidth, CString(L"10"));
}

TEST_F(DialogTest, RealDialogTakesDigitsOnlyAndOkTransfers)
{
    QString caption, labels;
    WhenModal([&](QWidget* modal) {
        caption = modal->windowTitle();
        for (QLabel* l : modal->findChildren<QLabel*>())
            labels += l->text() + "|";
        QList<QLineEdit*> edits = modal->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 2);
        edits[0]->selectAll();
        QTest::keyClicks(edits[0], "4x5-");  // letters and signs are refused
        edits[1]->clear();
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->text() == "OK")
                b->click();
    });
    SizeDialog dlg(32, 16);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, QString::fromUtf8("マップサイズ変更"));
    EXPECT_EQ(labels, QString::fromUtf8("幅|高さ|"));
    EXPECT_EQ(dlg.m_strWidth, CString(L"45"));
    EXPECT_EQ(dlg.m_strHeight, CString(L""));
}

// A dialog takes its template's face and size; a face this machine lacks gives way to
// the Japanese UI font, at the template's size. The controls and the layout follow.
TEST_F(DialogTest, RealDialogTakesTheTemplatesFont)
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterDialog(9200, DialogResource{L"present", 100, 40, L"IPAGothic", 12,
                                            {{ControlKind::Static, 0, L"幅", 7, 7, 35, 16}}});
    }
    struct Case {
        UINT id;
        const char* family;
        int points;
    };
    for (const Case& c : {Case{kSizeTemplate, "IPAPGothic", 8}, Case{9200, "IPAGothic", 12}}) {
        QString family, labelFamily;
        int points = 0;
        int height = 0;
        WhenModal([&](QWidget* modal) {
            family = QFontInfo(modal->font()).family();
            points = modal->font().pointSize();
            labelFamily = QFontInfo(modal->findChild<QLabel*>()->font()).family();
            height = modal->height();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        CDialog dlg(c.id);
        dlg.DoModal();
        EXPECT_EQ(family, QString(c.family)) << c.id;
        EXPECT_EQ(labelFamily, QString(c.family)) << c.id;
        EXPECT_EQ(points, c.points) << c.id;
        // Dialog units follow the font: 40 units are 5 line heights.
        if (c.id == 9200) {
            QFont font(c.family);
            font.setPointSize(c.points);
            EXPECT_EQ(height, (40 * QFontMetrics(font).height() + 4) / 8);
        }
    }
}

TEST_F(DialogTest, RealDialogEscapeCancelsWithoutTransfer)
{
    WhenModal([](QWidget* modal) {
        for (QLineEdit* e : modal->findChildren<QLineEdit*>())
            e->setText("7");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    SizeDialog dlg(32, 16);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_strWidth, CString(L"32"));
}

TEST_F(DialogTest, MessageBoxesGoToTheSeamWithTheirCaptions)
{
    RecordingResponder responder;
    EXPECT_EQ(MessageBoxW(nullptr, L"範囲を設定してください", L"Error", MB_OK), IDOK);
    EXPECT_EQ(AfxMessageBox(L"起動できません"), IDOK);
    ASSERT_EQ(responder.messages.size(), 2u);
    EXPECT_EQ(responder.messages[0].text, CString(L"範囲を設定してください"));
    EXPECT_EQ(responder.messages[0].caption, CString(L"Error"));
    EXPECT_EQ(responder.messages[1].caption, CString(L"Plenwick"));
}

TEST_F(DialogTest, RealMessageBoxHasNoIconAndOnlyOk)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title, text;
    int buttons = 0;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        title = box->windowTitle();
        text = box->text();
        buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MessageBoxW(nullptr, L"ファイル形式が未対応です。", L"Error"), IDOK);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, QString::fromUtf8("ファイル形式が未対応です。"));
    EXPECT_EQ(buttons, 1);
}

const wchar_t* kFilter = L"作業中データ(*.pwm)|*.pwm|ビットマップデータ(*.bmp)|*.bmp|"
                         L"テキストデータ(*.txt)|*.txt|全てのファイル(*.*)|*.*||";

TEST_F(DialogTest, FileDialogSeamAnswersOrCancels)
{
    RecordingResponder responder;
    responder.filePaths.push_back(CString(L"/tmp/a.pwm"));
    responder.filePaths.push_back(std::nullopt);
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, kFilter);
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), CString(L"/tmp/a.pwm"));
    CFileDialog save(FALSE, L"*.*", nullptr, OFN_OVERWRITEPROMPT, kFilter);
    EXPECT_EQ(save.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, RealOpenDialogShowsTheFiltersAndReturnsTheFullPath)
{
    TempDir dir;
    testing_support::WriteFileBytes(dir.Path("map.pwm"), "x");
    QStringList filters;
    QString selected;
    WhenModal([&](QWidget* modal) {
        auto* fd = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(fd, nullptr);
        filters = fd->nameFilters();
        selected = fd->selectedNameFilter();
        fd->findChild<QLineEdit*>("fileNameEdit")->setText(dir.Path("map.pwm"));
        static_cast<QDialog*>(fd)->accept();
    });
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_READONLY, kFilter);
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), CString(dir.Path("map.pwm").toStdWString()));
    EXPECT_EQ(filters, QStringList({QString::fromUtf8("作業中データ(*.pwm)"), QString::fromUtf8("ビットマップデータ(*.bmp)"),
                                    QString::fromUtf8("テキストデータ(*.txt)"), QString::fromUtf8("全てのファイル(*)")}));
    EXPECT_EQ(selected, filters.value(0));
}

TEST_F(DialogTest, RealSaveDialogAsksBeforeReplacingAFile)
{
    TempDir dir;
    testing_support::WriteFileBytes(dir.Path("old.txt"), "x");
    bool asked = false;
    WhenModal([&](QWidget* modal) {
        auto* fd = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(fd, nullptr);
        fd->findChild<QLineEdit*>("fileNameEdit")->setText(dir.Path("old.txt"));
        WhenModal([&](QWidget* question) {
            auto* box = qobject_cast<QMessageBox*>(question);
            asked = box != nullptr;
            if (box)
                box->button(QMessageBox::Yes)->click();
        });
        static_cast<QDialog*>(fd)->accept();
    });
    CFileDialog save(FALSE, L"*.*", nullptr, OFN_OVERWRITEPROMPT, kFilter);
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_TRUE(asked);
    EXPECT_EQ(save.GetPathName(), CString(dir.Path("old.txt").toStdWString()));
}

// A name without an extension takes the chosen filter's, the default one under "every
// file"; a name with any extension, or a dialog without a default, keeps it as typed.
TEST_F(DialogTest, FileDialogSeamAddsTheChosenFiltersExtension)
{
    struct Case {
        const wchar_t* defaultExt;
        int filter;  // 0: the preselected one
        const wchar_t* typed;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"pwm", 0, L"/d/map", L"/d/map.pwm"},
        {L"pwm", 2, L"/d/map", L"/d/map.bmp"},
        {L"pwm", 4, L"/d/map", L"/d/map.pwm"},
        {L"pwm", 3, L"/d/v1.2/map", L"/d/v1.2/map.txt"},
        {L"pwm", 2, L"/d/map.xyz", L"/d/map.xyz"},
        {L"pwm", 2, L"/d/map.pwm", L"/d/map.pwm"},
        {L"*.*", 1, L"/d/map", L"/d/map.pwm"},
        {L"*.*", 4, L"/d/map", L"/d/map"},
        {nullptr, 2, L"/d/map", L"/d/map"},
    };
    for (const Case& c : cases) {
        RecordingResponder responder;
        responder.filePaths.push_back(CString(c.typed));
        if (c.filter)
            responder.fileFilters.push_back(c.filter);
        CFileDialog save(FALSE, c.defaultExt, nullptr, OFN_OVERWRITEPROMPT, kFilter);
        ASSERT_EQ(save.DoModal(), IDOK);
        EXPECT_EQ(save.GetPathName().ToUtf8(), CString(c.expected).ToUtf8()) << "filter " << c.filter;
    }
}

// The real dialog adds the extension before it checks for a file to replace, so it asks
// about the file that will be written.
TEST_F(DialogTest, RealSaveDialogAddsTheChosenFiltersExtension)
{
    struct Case {
        Qt::Key key;  // moves through the filter list; Key_unknown keeps the first
        const char* expected;
    };
    const Case cases[] = {{Qt::Key_unknown, "map.pwm"}, {Qt::Key_Down, "map.bmp"}, {Qt::Key_End, "map.pwm"}};
    for (const Case& c : cases) {
        TempDir dir;
        testing_support::WriteFileBytes(dir.Path("map.pwm"), "x");
        bool asked = false;
        WhenModal([&](QWidget* modal) {
            auto* fd = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(fd, nullptr);
            if (c.key != Qt::Key_unknown)
                QTest::keyClick(fd->findChild<QComboBox*>("fileTypeCombo"), c.key);
            fd->findChild<QLineEdit*>("fileNameEdit")->setText(dir.Path("map"));
            WhenModal([&](QWidget* question) {
                auto* box = qobject_cast<QMessageBox*>(question);
                asked = box != nullptr;
                if (box)
                    box->button(QMessageBox::Yes)->click();
            });
            static_cast<QDialog*>(fd)->accept();
        });
        CFileDialog save(FALSE, L"pwm", nullptr, OFN_OVERWRITEPROMPT, kFilter);
        ASSERT_EQ(save.DoModal(), IDOK) << c.expected;
        EXPECT_EQ(save.GetPathName().ToUtf8(), dir.Path(c.expected).toStdString());
        EXPECT_EQ(asked, std::string(c.expected) == "map.pwm") << c.expected;
    }
}

// A modeless window like the palette: its menu routes here, Esc and the close box cancel.
class Palette : public CDialog {
public:
    Palette() : CDialog(kPaletteTemplate) {}
    std::vector<UINT> commands;
    int cancels = 0, inits = 0;
    bool destroyed = false;
    bool OnCmdMsg(UINT id, CCmdUI* ui) override
    {
        if (!ui)
            commands.push_back(id);
        return true;
    }
protected:
    BOOL OnInitDialog() override
    {
        ++inits;
        return TRUE;
    }
    void OnCancel() override
    {
        ++cancels;
        DestroyWindow();
    }
    void PostNcDestroy() override { destroyed = true; }
};

TEST_F(DialogTest, ModelessWindowWithMenuAndCancelRoutes)
{
    for (int route = 0; route < 2; ++route) {
        SCOPED_TRACE(route);
        Palette p;
        ASSERT_TRUE(p.Create(kPaletteTemplate));
        EXPECT_EQ(p.inits, 1);
        QWidget* top = p.GetTopWidget();
        ASSERT_NE(top, nullptr);
        EXPECT_FALSE(top->isVisible());
        EXPECT_TRUE(top->isWindow());
        EXPECT_EQ(top->windowTitle(), QString::fromUtf8("パーツ画像"));
        p.ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
        EXPECT_EQ(top->pos(), QPoint(0, 0));
        EXPECT_TRUE(top->isAncestorOf(p.GetClientWidget()));

        auto* bar = top->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->actions().size(), 2);
        bar->actions()[0]->menu()->actions()[0]->trigger();
        bar->actions()[1]->menu()->actions()[0]->menu()->actions()[0]->trigger();
        EXPECT_EQ(p.commands, (std::vector<UINT>{kCmdClose, kCmdZoom}));

        if (route == 0)
            QTest::keyClick(p.GetClientWidget(), Qt::Key_Escape);
        else
            top->close();
        EXPECT_EQ(p.cancels, 1);
        EXPECT_TRUE(p.destroyed);
        EXPECT_EQ(p.GetTopWidget(), nullptr);
    }
}

}  // namespace
