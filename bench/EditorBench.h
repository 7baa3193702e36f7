#pragma once
// The real editor for benchmarks that drive its windows: the application started as the
// program starts it, and a reporter that keeps each benchmark's time for the limits.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <QWindow>

#include "app/PlenwickApp.h"
#include "document/PlenwickDoc.h"
#include "platform/Frame.h"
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
};

// Keeps each benchmark's real time (the median when repeated), in its own unit.
class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                failed = true;
            else if (run.run_type == Run::RT_Iteration)
                times.emplace(run.run_name.str(), run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    bool failed = false;
};
