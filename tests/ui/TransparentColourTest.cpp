// Edit > Transparent colour: the question, each answer, and the colour dialog behind it.
#include <deque>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include "platform/ColorDialog.h"
#include "res/Ids.h"
#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {

// Answers the question and the colour dialog from queues, and keeps what they were asked.
struct Answers : testing_support::RecordingResponder {
    std::deque<int> questions;
    std::deque<std::optional<COLORREF>> colours;
    std::vector<ModalQuestion> asked;
    std::vector<COLORREF> initialColours;

    int OnQuestion(const ModalQuestion& question) override
    {
        asked.push_back(question);
        const int answer = questions.empty() ? question.escapeIndex : questions.front();
        if (!questions.empty())
            questions.pop_front();
        return answer;
    }
    std::optional<COLORREF> OnColorDialog(COLORREF initial) override
    {
        initialColours.push_back(initial);
        const std::optional<COLORREF> answer = colours.empty() ? std::nullopt : colours.front();
        if (!colours.empty())
            colours.pop_front();
        return answer;
    }
};

constexpr int kNone = 0, kCorner = 1, kPick = 2, kCancel = 3;
// The chip set's top-left pixel: chip 0's colour in the generated sets.
constexpr std::uint32_t kCornerRgb = 0x123456;

struct AnswerCase {
    const char* name;
    int answer;
    std::optional<COLORREF> picked;           // the colour dialog's answer, when asked
    std::optional<std::uint32_t> expected;   // from a colour of 0xABCDEF before
};

class TransparentColourTest : public EditorTest, public ::testing::WithParamInterface<AnswerCase> {
protected:
    void OpenSet()
    {
        QImage set(32, 16, QImage::Format_RGB32);
        set.fill(qRgb(0x12, 0x34, 0x56));
        ASSERT_TRUE(set.save(dir.Path("set.bmp"), "BMP"));
        ASSERT_EQ(ed.doc->OpenPartsImage(dir.WPath("set.bmp")), 1);
        Settle();
    }
    Answers answers;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

TEST_P(TransparentColourTest, EachAnswerSetsTheColourOrLeavesIt)
{
    const AnswerCase& c = GetParam();
    OpenSet();
    ed.doc->SetTransparentColour(0xABCDEF);
    answers.questions = {c.answer};
    answers.colours = {c.picked};
    ed.frame->ExecuteCommand(ID_EDIT_TRANSPARENT_COLOUR);

    ASSERT_EQ(answers.asked.size(), 1u);
    const ModalQuestion& q = answers.asked[0];
    EXPECT_EQ(q.buttons.size(), 4u);
    EXPECT_EQ(q.escapeIndex, kCancel);
    EXPECT_NE(q.text.Str().find(L"#ABCDEF"), std::wstring::npos) << "names the colour now";
    EXPECT_NE(q.text.Str().find(L"#123456"), std::wstring::npos) << "names the top-left pixel";
    EXPECT_EQ(answers.initialColours.size(), c.answer == kPick ? 1u : 0u);
    if (c.answer == kPick) {
        EXPECT_EQ(answers.initialColours[0], RGB(0xAB, 0xCD, 0xEF)) << "opens on the colour now";
    }

    EXPECT_EQ(ed.doc->m_transparentColour, c.expected);
    // The surface the view draws from has it, red first in the document and last in COLORREF.
    const std::optional<COLORREF> surface = ed.doc->m_chipSet.m_memDC.GetTransparentColor();
    EXPECT_EQ(surface, c.expected ? std::optional<COLORREF>(RGB(int(*c.expected >> 16), int(*c.expected >> 8 & 0xFF),
                                                                int(*c.expected & 0xFF)))
                                  : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TransparentColourTest,
    ::testing::Values(AnswerCase{"None", kNone, std::nullopt, std::nullopt},
                      AnswerCase{"TopLeft", kCorner, std::nullopt, kCornerRgb},
                      AnswerCase{"Picked", kPick, RGB(0x10, 0x20, 0x30), 0x102030},
                      AnswerCase{"PickCancelled", kPick, std::nullopt, 0xABCDEF},
                      AnswerCase{"Cancel", kCancel, std::nullopt, 0xABCDEF}),
    [](const auto& info) { return std::string(info.param.name); });

class TransparentColourCommandTest : public EditorTest {};

TEST_F(TransparentColourCommandTest, EnabledOnlyWithAChipSet)
{
    EXPECT_FALSE(ed.frame->QueryCommandUI(ID_EDIT_TRANSPARENT_COLOUR).m_enabled);
    ASSERT_NE(OpenChipSet(32, 16), nullptr);
    EXPECT_TRUE(ed.frame->QueryCommandUI(ID_EDIT_TRANSPARENT_COLOUR).m_enabled);
}

// The toolkit's own dialog, without the seam: a colour chosen there comes back as COLORREF,
// and Cancel keeps the one it opened on.
TEST_F(TransparentColourCommandTest, TheRealColourDialogAnswers)
{
    ModalResponder* seam = SetModalResponder(nullptr);
    for (bool accept : {true, false}) {
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
                accept ? dialog->accept() : dialog->reject();
            }
        });
        timer.start();
        CColorDialog dialog(RGB(1, 2, 3), ed.frame);
        EXPECT_EQ(dialog.DoModal(), accept ? IDOK : IDCANCEL);
        EXPECT_EQ(dialog.GetColor(), accept ? RGB(0x10, 0x20, 0x30) : RGB(1, 2, 3));
    }
    SetModalResponder(seam);
}
