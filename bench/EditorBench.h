#pragma once
// The real editor for benchmarks that drive its windows: the application started as the
// program starts it, and a reporter that keeps each benchmark's time for the limits.
#include <benchmark/benchmark.h>

#include <map>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWindow>

#include "app/PlenwickApp.h"
#include "bench/BenchReport.h"
#include "document/PlenwickDoc.h"
#include "platform/Frame.h"
#include "res/Ids.h"
#include "ui/PlenwickView.h"

// QtGui's entry for synthetic pointer input (QtTest's own path into a window): it
// updates the toolkit's button state, which the pen reads through GetAsyncKeyState.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

struct BenchEditor {
    std::unique_ptr<CPlenwickApp> app;
    CFrameWnd* frame = nullptr;
    CPlenwickDoc* doc = nullptr;
    CPlenwickView* view = nullptr;
    QTemporaryDir dir;

    // Starts the application with its main window; false when any part is missing.
    bool Start()
    {
        app = std::make_unique<CPlenwickApp>();
        if (!app->InitInstance())
            return false;
        frame = AfxGetMainWnd();
        doc = frame ? dynamic_cast<CPlenwickDoc*>(frame->GetActiveDocument()) : nullptr;
        view = frame ? dynamic_cast<CPlenwickView*>(frame->GetActiveView()) : nullptr;
        return doc && view;
    }

    // Lets posted deletions and repaints run.
    static void Settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    void Repaint() { view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

    // Opens `tiles` as the chip set and fills a side × side map with its chips, shown in a
    // 1280 × 800 view with the pen chosen; false when the chip set did not open.
    bool OpenBigMap(const QImage& tiles, int side)
    {
        const QString path = dir.filePath("chips.bmp");
        tiles.save(path, "BMP");
        if (!doc->OpenPartsImage(path.toStdWString().c_str()) || !doc->m_pParts)
            return false;
        Settle();
        doc->ResizeMap(side, side, 1);
        for (int x = 0; x < side; ++x) {
            const std::span<int> chips = doc->m_cells.WriteColumn(std::size_t(x));
            for (int y = 0; y < side; ++y)
                chips[std::size_t(y)] = (x * 7 + y * 13) % 256;
        }
        frame->GetMainWindow()->resize(1300, 900);
        Settle();
        view->UpdateScrollRanges();
        frame->ExecuteCommand(ID_TOOL_PEN);
        Repaint();
        return true;
    }
};
