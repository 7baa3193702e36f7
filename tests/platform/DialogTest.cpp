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
#include "platform/Translate.h"
#include "tests/platform/Probe.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::RecordingResponder;
using testing_support::TempDir;

// Tests dialogs, message boxes, questions and file dialogs by two routes. While a
// RecordingResponder or a class derived from it is alive, modal calls are answered by it, so tests
// can look at what was asked and choose the result. Tests of the real widgets create no responder;
// they call WhenModal first, then open the dialog, and the timer works the widget from inside the
// dialog's own event loop. RegisterTemplates supplies the size dialog and the modeless palette
// that the tests open by id.
constexpr UINT kSizeTemplate = 9134, kPaletteTemplate = 9130, kPaletteMenu = 9131;
constexpr int kEditW = 1000, kEditH = 1001;
constexpr UINT kCmdClose = 32847, kCmdZoom = 32780;

void RegisterTemplates()
{
    // SetUp calls this before each test, but the templates stay registered for the whole run, so
    // the flag lets just the first call through.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Positions and sizes are dialog units, which scale with the font named here. Ids 1 and 2 are
    // IDOK and IDCANCEL, and 1000 and 1001 have to stay equal to kEditW and kEditH, through which
    // the data exchange finds the fields. The order of the two edits matters too, because a test
    // takes them by index.
    RegisterDialog(kSizeTemplate, DialogResource{
        L"マップサイズ変更", 186, 90, L"MS Shell Dlg", 8,
        {{ControlKind::DefaultButton, 1, L"OK", 129, 22, 50, 14},
         {ControlKind::Button, 2, L"キャンセル", 129, 47, 50, 14},
         {ControlKind::Edit, 1000, L"", 52, 23, 52, 16, true},
         {ControlKind::Edit, 1001, L"", 52, 49, 52, 16, true},
         {ControlKind::Static, 0, L"幅", 7, 24, 35, 16},
         {ControlKind::Static, 0, L"高さ", 7, 49, 35, 16}}});
    // Entries with id 0 open a submenu, the others carry a command. The modeless test picks
    // entries by position, so moving one changes which command it triggers.
    RegisterMenu(kPaletteMenu, MenuResource{{
        {L"ファイル", 0, {{L"閉じる", kCmdClose, {}}}},
        {L"表示", 0, {{L"拡大・縮小", 0, {{L"200%", kCmdZoom, {}}}}}}}});
    // This template has no controls; menu, resizing and scroll bars are set on the resource before
    // it is registered.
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
        // The strings are filled before the dialog opens, as the exchange copies them into the
        // fields on the way in.
        m_strWidth.Format(L"%d", w);
        m_strHeight.Format(L"%d", h);
    }
    CString m_strWidth, m_strHeight;

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        // The same two lines serve both directions, and dx carries which one: members to fields
        // when the dialog opens, fields to members on OK. Cancel skips the second pass, so the
        // members keep their values.
        DDX_Text(dx, kEditW, m_strWidth);
        DDX_Text(dx, kEditH, m_strHeight);
    }
};

// A shown window for dialogs to belong to.
struct ProbeOwner {
    ProbeOwner()
    {
        // The window is created and shown at once, so a dialog that gets it as owner has a real
        // top widget for its parent.
        wnd.Create();
        wnd.ShowWindow(SW_SHOW);
    }
    ProbeWnd wnd;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTemplates(); }
};

TEST_F(DialogTest, SeamSeesFilledFieldsAndOkTransfersCancelDoesNot)
{
    RecordingResponder responder;
    CString seenW, seenH;
    // Answers are used up in order, one for each DoModal. This one runs after the fields were
    // filled from the members, which is why it can read 32 and 16 before it writes its own text.
    responder.dialogAnswers.push_back([&](CDialog& d) {
        seenW = d.GetDlgItemText(kEditW);
        seenH = d.GetDlgItemText(kEditH);
        d.SetDlgItemText(kEditW, L"10");
        d.SetDlgItemText(kEditH, L"20");
        return IDOK;
    });
    // The 99 reaches the field but not the member, because IDCANCEL ends the dialog without a
    // transfer.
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

    // The same object is opened again, so its width is the 10 kept from the first round and not
    // the 32 it was built with.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_strWidth, CString(L"10"));
}

// Runs `answer` on the modal widget once it is up.
void WhenModal(std::function<void(QWidget*)> answer)
{
    // The modal widget exists only while the later modal call runs its event loop, so the timer
    // has to be started before that call. It owns itself and keeps ticking until a modal widget
    // turns up, so each call needs a dialog to follow it.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // The timer and the answer are captured by value because this function has returned by the
    // time they are used.
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before the answer runs: an answer may start another event loop, and a timer
            // still ticking there would call it a second time.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

TEST_F(DialogTest, RealDialogTakesDigitsOnlyAndOkTransfers)
{
    QString caption, labels;
    WhenModal([&](QWidget* modal) {
        caption = modal->windowTitle();
        for (QLabel* l : modal->findChildren<QLabel*>())
            labels += l->text() + "|";
        QList<QLineEdit*> edits = modal->findChildren<QLineEdit*>();
        // A failed ASSERT here leaves just the lambda, not the test around it.
        ASSERT_EQ(edits.size(), 2);
        edits[0]->selectAll();
        // Of the four keys, 4 and 5 are taken, so the width comes back as 45.
        QTest::keyClicks(edits[0], "4x5-");  // letters and signs are refused
        // An emptied field is a valid input for OK and comes back as an empty string, not as 0 or
        // the old 16.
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
    // The first template asks for MS Shell Dlg and shows the fallback face, the second names a
    // face expected to be installed. Both have to keep their own point size.
    for (const Case& c : {Case{kSizeTemplate, "IPAPGothic", 8}, Case{9200, "IPAGothic", 12}}) {
        QString family, labelFamily;
        int points = 0;
        int height = 0;
        WhenModal([&](QWidget* modal) {
            // QFontInfo tells which face is really used, while the font itself would just repeat
            // the one asked for.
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
            // A vertical dialog unit is an eighth of the line height, and the 4 rounds to the
            // nearest pixel. With lines of 16 pixels this is (640 + 4) / 8 = 80.
            QFont font(c.family);
            font.setPointSize(c.points);
            EXPECT_EQ(height, (40 * QFontMetrics(font).height() + 4) / 8);
        }
    }
}

TEST_F(DialogTest, RealDialogEscapeCancelsWithoutTransfer)
{
    WhenModal([](QWidget* modal) {
        // Both fields are changed first, so a transfer on Escape would show as a width of 7.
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
    // No caption is given here, so the box takes the default one, which is checked in the second
    // recorded message.
    EXPECT_EQ(AfxMessageBox(L"起動できません"), IDOK);
    ASSERT_EQ(responder.messages.size(), 2u);
    EXPECT_EQ(responder.messages[0].text, CString(L"範囲を設定してください"));
    EXPECT_EQ(responder.messages[0].caption, CString(L"Error"));
    EXPECT_EQ(responder.messages[1].caption, CString(L"Plenwick"));
}

TEST_F(DialogTest, RealMessageBoxHasNoIconAndOnlyOk)
{
    // Starts as a value the box must not have, so the check for NoIcon cannot pass unless the
    // answer has run.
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
        // The click also ends the box's event loop, which lets the MessageBoxW call below return.
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MessageBoxW(nullptr, L"ファイル形式が未対応です。", L"Error"), IDOK);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, QString::fromUtf8("ファイル形式が未対応です。"));
    EXPECT_EQ(buttons, 1);
}

// Asks the save question of the editor: Save is the default, Cancel the escape answer.
int AskToSave(CWnd* owner = nullptr)
{
    // The result is the index of the chosen button in this list: 0 saves, 1 does not save, 2
    // cancels.
    return AskQuestion(owner, L"town.pwm への変更を保存しますか?", L"Plenwick",
                       {L"保存(&S)", L"保存しない(&N)", L"キャンセル"}, 0, 2);
}

// Keeps each question it is asked and answers with a fixed index, or leaves the answer to
// ModalResponder while answer is -1.
class QuestionResponder : public RecordingResponder {
public:
    std::vector<ModalQuestion> questions;
    int answer = -1;   // -1: what the seam gives by default
    int OnQuestion(const ModalQuestion& q) override
    {
        questions.push_back(q);
        return answer == -1 ? ModalResponder::OnQuestion(q) : answer;
    }
};

TEST_F(DialogTest, QuestionsGoToTheSeamWhichAnswersEscapeUnlessTold)
{
    {
        // The block ends this responder before the next one is made, so the two are not alive
        // together.
        RecordingResponder plain;   // knows nothing of questions
        EXPECT_EQ(AskToSave(), 2);
        EXPECT_TRUE(plain.messages.empty());
    }
    QuestionResponder responder;
    EXPECT_EQ(AskToSave(), 2);
    ASSERT_EQ(responder.questions.size(), 1u);
    const ModalQuestion& q = responder.questions[0];
    EXPECT_EQ(q.text, CString(L"town.pwm への変更を保存しますか?"));
    EXPECT_EQ(q.caption, CString(L"Plenwick"));
    EXPECT_EQ(q.buttons, (std::vector<CString>{L"保存(&S)", L"保存しない(&N)", L"キャンセル"}));
    EXPECT_EQ(q.defaultIndex, 0);
    EXPECT_EQ(q.escapeIndex, 2);
    for (int answer : {0, 1, 2}) {
        responder.answer = answer;
        EXPECT_EQ(AskToSave(), answer);
    }
    // The seam's answer is checked against the number of buttons: 7 is none of 0..2 and is turned
    // into the escape index 2.
    responder.answer = 7;   // no such button: as Escape
    EXPECT_EQ(AskToSave(), 2);

    // Questions that cannot be shown are not asked.
    const size_t asked = responder.questions.size();
    // Three questions are turned down: one without buttons, one whose escape index 2 is past its
    // two buttons, and one whose default index is. Each gives -1, and the unchanged count shows
    // that the responder was not called.
    EXPECT_EQ(AskQuestion(nullptr, L"?", L"Plenwick", {}, -1, 0), -1);
    EXPECT_EQ(AskQuestion(nullptr, L"?", L"Plenwick", {L"a", L"b"}, 0, 2), -1);
    EXPECT_EQ(AskQuestion(nullptr, L"?", L"Plenwick", {L"a", L"b"}, 2, 1), -1);
    EXPECT_EQ(responder.questions.size(), asked);
}

// The overwrite question: its default is not the first button.
TEST_F(DialogTest, RealQuestionShowsItsButtonsInOrderAndAnswersEachWay)
{
    struct Case {
        const char* name;
        std::function<void(QMessageBox*)> answer;
        int expected;
    };
    // Returns a function that presses button i. The index is captured by value, since the function
    // is called long after this one has returned.
    const auto clickButton = [](int i) {
        return [i](QMessageBox* box) { box->buttons()[i]->click(); };
    };
    // Enter takes the default, which is index 1 here, so it cannot be mistaken for the first
    // button. Escape and the close box both give the escape index 2, and Alt+O is the mnemonic
    // from the & in the first label.
    const std::vector<Case> cases = {
        {"enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, 1},
        {"escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, 2},
        {"closeBox", [](QMessageBox* box) { box->close(); }, 2},
        {"mnemonic", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_O, Qt::AltModifier); }, 0},
        {"overwrite", clickButton(0), 0},
        {"saveAs", clickButton(1), 1},
        {"cancel", clickButton(2), 2},
    };
    ProbeOwner owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList labels;
        QString title, text, defaultLabel;
        QMessageBox::Icon icon = QMessageBox::Information;
        QWidget* parent = nullptr;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            QList<QAbstractButton*> buttons = box->buttons();
            // Sorted by their place in the box, so the labels compared below are the order seen on
            // screen from left to right, whatever order the list has.
            std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton* a, QAbstractButton* b) {
                return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
            });
            for (QAbstractButton* b : buttons)
                labels << b->text();
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            // Read while the box is open, to compare it with the owner's top widget below.
            parent = box->parentWidget();
            if (box->defaultButton())
                defaultLabel = box->defaultButton()->text();
            // Comes last, because answering closes the box and all the details have to be read
            // before that.
            c.answer(box);
        });
        EXPECT_EQ(AskQuestion(&owner.wnd, L"town.tmx には読み込めなかった部分があります。", L"Plenwick",
                              {L"上書き(&O)", L"名前を付けて保存(&A)", L"キャンセル"}, 1, 2),
                  c.expected);
        EXPECT_EQ(labels, QStringList({QString::fromUtf8("上書き(&O)"), QString::fromUtf8("名前を付けて保存(&A)"),
                                       QString::fromUtf8("キャンセル")}));
        EXPECT_EQ(defaultLabel, QString::fromUtf8("名前を付けて保存(&A)"));
        EXPECT_EQ(title, "Plenwick");
        EXPECT_EQ(text, QString::fromUtf8("town.tmx には読み込めなかった部分があります。"));
        EXPECT_EQ(icon, QMessageBox::NoIcon);
        EXPECT_EQ(parent, owner.wnd.GetTopWidget());
    }
}

TEST_F(DialogTest, QuestionsAreShownInTheInterfacesLanguage)
{
    SetLanguage(Language::English);
    QuestionResponder responder;
    AskQuestion(nullptr, L"ファイル形式が未対応です。", L"Plenwick", {L"キャンセル"}, 0, 0);
    // Set back before the checks: the ASSERT below may leave the test early, and later tests would
    // then run in English.
    SetLanguage(Language::Japanese);
    ASSERT_EQ(responder.questions.size(), 1u);
    // The responder gets text that is already translated, so the question is translated before it
    // is handed on.
    EXPECT_EQ(responder.questions[0].text, CString(L"This file format is not supported."));
    EXPECT_EQ(responder.questions[0].buttons, std::vector<CString>{L"Cancel"});
}

// Label and pattern alternate between single bars and a double bar ends the list, which makes four
// filters.
const wchar_t* kFilter = L"作業中データ(*.pwm)|*.pwm|ビットマップデータ(*.bmp)|*.bmp|"
                         L"テキストデータ(*.txt)|*.txt|全てのファイル(*.*)|*.*||";

TEST_F(DialogTest, FileDialogSeamAnswersOrCancels)
{
    RecordingResponder responder;
    // The paths are used in order, one for each file dialog. A path gives IDOK, and an empty
    // optional stands for Cancel.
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
    // The file has to exist, since the dialog is opened with OFN_FILEMUSTEXIST.
    testing_support::WriteFileBytes(dir.Path("map.pwm"), "x");
    QStringList filters;
    QString selected;
    WhenModal([&](QWidget* modal) {
        auto* fd = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(fd, nullptr);
        filters = fd->nameFilters();
        selected = fd->selectedNameFilter();
        // This is the object name of the name field in Qt's own file dialog; a native dialog has
        // no such child widget.
        fd->findChild<QLineEdit*>("fileNameEdit")->setText(dir.Path("map.pwm"));
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so it
        // still runs the file dialog's own checks.
        static_cast<QDialog*>(fd)->accept();
    });
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_READONLY, kFilter);
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), CString(dir.Path("map.pwm").toStdWString()));
    // The patterns come from the filter string, except that *.* has become *, which in Qt also
    // matches names without a dot.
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
        // Started before accept, because accept opens the question and does not return until it is
        // answered. The outer timer has already stopped, so this one finds the question as the
        // active modal widget.
        WhenModal([&](QWidget* question) {
            auto* box = qobject_cast<QMessageBox*>(question);
            // Set from the type of the widget, so some other modal window would not count as the
            // question.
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

// A modeless window like the palette: its menu routes here, Esc and the close box cancel.
class Palette : public CDialog {
public:
    Palette() : CDialog(kPaletteTemplate) {}
    std::vector<UINT> commands;
    int cancels = 0, inits = 0;
    bool destroyed = false;
    bool OnCmdMsg(UINT id, CCmdUI* ui) override
    {
        // A call with a CCmdUI just asks for the state of an entry, so only calls without one are
        // kept as commands. Both return true, which marks the command as handled.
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
        // A modeless dialog has no modal loop to end, so cancelling has to destroy the window
        // itself; PostNcDestroy then sets the flag.
        DestroyWindow();
    }
    void PostNcDestroy() override { destroyed = true; }
};

TEST_F(DialogTest, ModelessWindowWithMenuAndCancelRoutes)
{
    // Route 0 cancels with Escape and route 1 with the close box. Each round builds a new palette,
    // since cancelling destroys the window.
    for (int route = 0; route < 2; ++route) {
        SCOPED_TRACE(route);
        Palette p;
        ASSERT_TRUE(p.Create(kPaletteTemplate));
        EXPECT_EQ(p.inits, 1);
        QWidget* top = p.GetTopWidget();
        ASSERT_NE(top, nullptr);
        // Create builds the window and runs OnInitDialog, but leaves it hidden until ShowWindow.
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
        // The second menu's first entry is itself a submenu, so the zoom command lies one level
        // deeper than the close command.
        bar->actions()[1]->menu()->actions()[0]->menu()->actions()[0]->trigger();
        EXPECT_EQ(p.commands, (std::vector<UINT>{kCmdClose, kCmdZoom}));

        if (route == 0)
            QTest::keyClick(p.GetClientWidget(), Qt::Key_Escape);
        else
            top->close();
        // One cancel for either route shows that destroying the window inside OnCancel does not
        // call it again.
        EXPECT_EQ(p.cancels, 1);
        EXPECT_TRUE(p.destroyed);
        // After the window is gone the dialog gives null, and the pointer in top must not be used
        // from here on.
        EXPECT_EQ(p.GetTopWidget(), nullptr);
    }
}

}  // namespace
