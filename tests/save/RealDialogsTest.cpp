// The save question and the restore offer as the real message boxes, in both languages:
// their words and buttons in order, the default, and the answer pressed like a person
// would. Their pictures go to build/screenshots/.
#include <functional>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "app/Recovery.h"
#include "platform/Translate.h"
#include "res/Ids.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Copies of what the box showed, kept because the checks run after the box has been answered.
struct Shown {
    QString text;
    QStringList buttons;
    QString defaultButton;
};

// Waits for the next message box, notes and pictures it, and presses the button labelled press.
class BoxAnswerer {
public:
    // Create this before the call that opens the box: that call waits in the box's own event loop,
    // and only a timer already running can press a button there.
    BoxAnswerer(const QString& press, const QString& picture)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, press, picture] {
            // Until a visible message box is the active modal widget, the tick does nothing and
            // the next one, 20 ms later, looks again.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Stopped before anything else, so that one answerer handles one box.
            m_timer.stop();
            shown.text = box->text();
            for (QAbstractButton* button : box->buttons())
                shown.buttons << button->text();
            // With no default button the string stays empty, which fails the comparison with the
            // expected label.
            if (QPushButton* def = box->defaultButton())
                shown.defaultButton = def->text();
            const QString folder = QDir(PLENWICK_BUILD_DIR).filePath("screenshots");
            QDir().mkpath(folder);
            EXPECT_TRUE(box->grab().save(QDir(folder).filePath(picture)));
            for (QAbstractButton* button : box->buttons())
                if (button->text() == press)
                    button->click();
        });
        m_timer.start(20);
    }
    Shown shown;

private:
    // The connected lambda uses this; as a member, the timer cannot tick after the object is gone.
    QTimer m_timer;
};

// The order of both button lists matters: the test expects index 0 to be the default and presses
// index 2.
struct Words {
    Language language;
    const char* tag;
    QString question;
    QStringList questionButtons;
    QString offer;
    QStringList offerButtons;
};

class RealDialogs : public AppFixture, public ::testing::WithParamInterface<Words> {
protected:
    void SetUp() override
    {
        SetLanguage(GetParam().language);
        // Gives the test a recovery folder of its own, the one it counts files in at the end.
        qputenv("XDG_STATE_HOME", dir.Path("state").toUtf8());
        AppFixture::SetUp();
        SetModalResponder(nullptr);   // the real boxes
    }
    void TearDown() override
    {
        // The recording responder returns before the base takes the application down, so a
        // question asked then would not wait on a real box.
        SetModalResponder(&responder);
        AppFixture::TearDown();
        SetLanguage(Language::Japanese);
    }
};

TEST_P(RealDialogs, TheQuestionAndTheOfferAsShown)
{
    const Words& words = GetParam();
    openChipSet();
    ASSERT_EQ(doc->OnSaveDocument(dir.WPath("town.pwm")), 1);
    frame->ExecuteCommand(ID_TOOL_PEN);
    // Cells are 17 pixels apart, as in TitleMarker::pressCell(), so 25 = 1 * 17 + 8 lands in the
    // middle of cell 1, 1.
    QTest::mouseClick(frame->GetActiveView()->GetClientWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(25, 25));
    ASSERT_TRUE(doc->IsModified());

    {
        // The window's close button, answered Cancel: the window stays.
        BoxAnswerer answer(words.questionButtons[2], QString("save-question-%1.png").arg(words.tag));
        window->windowHandle()->close();
        QApplication::processEvents();
        EXPECT_EQ(answer.shown.text, words.question);
        EXPECT_EQ(answer.shown.buttons, words.questionButtons);
        EXPECT_EQ(answer.shown.defaultButton, words.questionButtons[0]);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(doc->IsModified());
    }

    // A copy left behind (as at the session's end), offered to the next start: Later.
    app->KeepRecoveryCopy();
    // Reset on its own line: assigning directly would construct the new application while the old
    // one still existed.
    app.reset();
    app = std::make_unique<CPlenwickApp>();
    BoxAnswerer answer(words.offerButtons[2], QString("save-offer-%1.png").arg(words.tag));
    ASSERT_TRUE(app->InitInstance());
    // Only the start is compared, because the text goes on to name the copy.
    EXPECT_TRUE(answer.shown.text.startsWith(words.offer)) << answer.shown.text.toStdString();
    EXPECT_TRUE(answer.shown.text.contains("town.pwm (")) << answer.shown.text.toStdString();
    EXPECT_EQ(answer.shown.buttons, words.offerButtons);
    EXPECT_EQ(answer.shown.defaultButton, words.offerButtons[0]);
    EXPECT_EQ(QDir(dir.Path("state/plenwick/recovery")).entryList({"*.pwm"}, QDir::Files).size(), 1) << "kept";
}

// The tag ends each test's name, as in TheQuestionAndTheOfferAsShown/ja, and keeps the two
// languages' pictures apart.
INSTANTIATE_TEST_SUITE_P(
    Languages, RealDialogs,
    ::testing::Values(Words{Language::Japanese, "ja", "town.pwm への変更を保存しますか?",
                            {"保存(&S)", "保存しない(&N)", "キャンセル"},
                            "前回保存されなかった変更があります。復元しますか?",
                            {"復元(&R)", "破棄(&D)", "後で(&L)"}},
                      Words{Language::English, "en", "Save changes to town.pwm?", {"&Save", "Do&n't Save", "Cancel"},
                            "Plenwick did not close normally. Restore your unsaved changes?",
                            {"&Restore", "&Discard", "&Later"}}),
    [](const ::testing::TestParamInfo<Words>& info) { return std::string(info.param.tag); });

}  // namespace
