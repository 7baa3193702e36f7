/*
 * Gives each test a freshly started application and takes it down afterwards. SetUp works from the
 * outside in: the settings store is emptied, the application starts, and then frame, document and
 * Qt window are fetched, the last two through the frame. Test bodies use those pointers but do not
 * own them.
 */
#pragma once
// Starts the real application object for end-to-end tests.
#include <memory>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QSettings>
#include <QTest>

#include "app/MainFrame.h"
#include "app/PlenwickApp.h"
#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "tests/support/TestSupport.h"

// GoogleTest finds this by the argument's type and prints readable text when a comparison fails.
// It has to stay in the global namespace, where QString lives.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts with fresh per-user settings (no recent files).
        QCoreApplication::setOrganizationName("アプリケーション ウィザードで生成されたローカル アプリケーション");
        QCoreApplication::setApplicationName("Plenwick");
        // A default QSettings finds its store by the two names set above, so they come first.
        QSettings().clear();
        app = std::make_unique<CPlenwickApp>();
        ASSERT_TRUE(app->InitInstance());
        frame = static_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        doc = static_cast<CPlenwickDoc*>(frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        window = frame->GetMainWindow();
        window->resize(800, 600);
        window->activateWindow();
        // Activation arrives through the event loop, so wait for it, up to three seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 3000));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        app.reset();
        ResetDrawingSettings();
    }

    // Opens a generated 256 × 128 chip set as the palette.
    void openChipSet()
    {
        testing_support::WriteChipSet(dir.Path("chips.bmp"), 256, 128);
        ASSERT_EQ(doc->OpenPartsImage(dir.WPath("chips.bmp")), 1);
        // Makes the main window active again, as SetUp left it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 3000));
    }

    // Declared ahead of app, so the folder and the responder outlive it.
    testing_support::TempDir dir;
    testing_support::RecordingResponder responder;
    std::unique_ptr<CPlenwickApp> app;
    CMainFrame* frame = nullptr;
    CPlenwickDoc* doc = nullptr;
    QMainWindow* window = nullptr;
};
