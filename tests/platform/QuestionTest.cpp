// Questions with the editor's own buttons: through the seam and in the real box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "platform/Dialog.h"
#include "platform/Translate.h"
#include "tests/platform/Modal.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::RecordingResponder;

// Asks the save question of the editor: Save is the default, Cancel the escape answer.
int AskToSave(CWnd* owner = nullptr)
{
    // The last two arguments are positions in the button list: 0 is the default, 保存(&S), and 2 is
    // the answer for Escape, キャンセル. The same numbers come back as results, so an expected 2 below
    // means キャンセル.
    return AskQuestion(owner, L"town.pwm への変更を保存しますか?", L"Plenwick",
                       {L"保存(&S)", L"保存しない(&N)", L"キャンセル"}, 0, 2);
}

// Keeps a copy of each question before answering it, so a test can look at the text, buttons and
// indices after the call has returned. While answer is -1 the base class decides; any other value
// is returned unchecked, even one past the last button, which lets a test see what AskQuestion
// makes of it.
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

TEST(Question, QuestionsGoToTheSeamWhichAnswersEscapeUnlessTold)
{
    {
        // The inner block ends the life of plain before the next responder is built, so the two
        // never exist at the same time.
        RecordingResponder plain;   // knows nothing of questions
        EXPECT_EQ(AskToSave(), 2);
        EXPECT_TRUE(plain.messages.empty());
    }
    QuestionResponder responder;
    EXPECT_EQ(AskToSave(), 2);
    ASSERT_EQ(responder.questions.size(), 1u);
    // This reference points into the vector, which grows with the questions asked in the loop
    // below and may then move its elements. Read q before that loop and not after it.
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
    responder.answer = 7;   // no such button: as Escape
    EXPECT_EQ(AskToSave(), 2);

    // Questions that cannot be shown are not asked.
    const size_t asked = responder.questions.size();
    // An empty list has no button for escape index 0 to name. In the next two calls the list has
    // two buttons, so valid indices are 0 and 1: first the escape index is 2, then the default
    // index is 2.
    EXPECT_EQ(AskQuestion(nullptr, L"?", L"Plenwick", {}, -1, 0), -1);
    EXPECT_EQ(AskQuestion(nullptr, L"?", L"Plenwick", {L"a", L"b"}, 0, 2), -1);
    EXPECT_EQ(AskQuestion(nullptr, L"?", L"Plenwick", {L"a", L"b"}, 2, 1), -1);
    // The responder would still answer 7 here, so the unchanged count shows that AskQuestion gave
    // the -1 itself, before reaching the seam.
    EXPECT_EQ(responder.questions.size(), asked);
}

// The overwrite question: its default is not the first button.
TEST(Question, RealQuestionShowsItsButtonsInOrderAndAnswersEachWay)
{
    struct Case {
        const char* name;
        std::function<void(QMessageBox*)> answer;
        int expected;
    };
    // Captures i by value, because the returned function runs long after this call has ended. The
    // index counts in the order of box->buttons(), which the cases expect to match the order of
    // the list given to AskQuestion.
    const auto clickButton = [](int i) {
        return [i](QMessageBox* box) { box->buttons()[i]->click(); };
    };
    // Default 1 and escape 2 make the ways of answering tell apart: Enter gives 1, Escape and
    // closing give 2, and Alt+O presses 上書き(&O), button 0.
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
        // Starts as an icon the box must not have, so the NoIcon check fails if the handler below
        // never ran.
        QMessageBox::Icon icon = QMessageBox::Information;
        QWidget* parent = nullptr;
        // The handler has to be in place before AskQuestion, which returns only once the box has
        // its answer.
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            QList<QAbstractButton*> buttons = box->buttons();
            // Sorts by the left edge in the box's own coordinates, so labels holds the order seen
            // on screen and not the order in which buttons() lists them.
            std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton* a, QAbstractButton* b) {
                return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
            });
            for (QAbstractButton* b : buttons)
                labels << b->text();
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            parent = box->parentWidget();
            if (box->defaultButton())
                defaultLabel = box->defaultButton()->text();
            // Answering comes last, because it ends the box; everything to be checked has been
            // copied out by then.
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

TEST(Question, QuestionsAreShownInTheInterfacesLanguage)
{
    SetLanguage(Language::English);
    QuestionResponder responder;
    AskQuestion(nullptr, L"ファイル形式が未対応です。", L"Plenwick", {L"キャンセル"}, 0, 0);
    // Japanese is put back before the ASSERT, which can leave the test early; otherwise the
    // following tests would run in English.
    SetLanguage(Language::Japanese);
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text, CString(L"This file format is not supported."));
    EXPECT_EQ(responder.questions[0].buttons, std::vector<CString>{L"Cancel"});
}

}  // namespace
