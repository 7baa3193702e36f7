// The real editor (CPlenwickApp with its window, recovery and offer) in a process of its
// own, driven from inside with real input events by commands on standard input, so that
// tests can kill it and start it again. Offscreen; no part of the program.
//
//   driven_editor [--answer restore|discard|later] [FILE]
//   stdin:  paint CX,CY X,Y ...   pick chip (CX, CY) and click cell (X, Y) with the pen
//           size W H              a new clean W × H map (the chip set stays)
//           report PATH           write the map's state to PATH
//   stdout: "offer <text>" when the start-up offer is answered, "ready", "done" after each command.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include "app/PlenwickApp.h"
#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "platform/Translate.h"
#include "res/Ids.h"
#include "ui/DialogParts.h"

namespace {

// Presses the offer's button as a person would, once it is up.
void answerOffer(const QString& label)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, label] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* button : box->buttons())
            if (button->text() == label) {
                std::cout << "offer " << box->text().replace('\n', '|').toStdString() << std::endl;
                timer->stop();
                button->click();
            }
    });
    timer->start(20);
}

void report(CPlenwickDoc& doc, const std::string& path)
{
    std::ofstream out(path);
    out << "title " << CString(AfxGetMainWnd()->GetWindowText()).ToUtf8() << "\n"
        << "modified " << (doc.IsModified() ? 1 : 0) << "\n"
        << "path " << doc.m_path.ToUtf8() << "\n"
        << "chipset " << doc.m_chipSet.m_imagePath.ToUtf8() << "\n"
        << "chip " << g_chipWidth << " " << g_chipHeight << "\n"
        << "size " << doc.m_mapWidth << " " << doc.m_mapHeight << "\n";
    for (int x = 0; x < doc.m_mapWidth; ++x) {
        const auto column = doc.m_cells[std::size_t(x)];
        for (int y = 0; y < doc.m_mapHeight; ++y)
            if (column[std::size_t(y)].chip != -1)
                out << "cell " << x << " " << y << " " << column[std::size_t(y)].chip << "\n";
    }
}

void run(CPlenwickDoc& doc, const std::string& line)
{
    std::istringstream in(line);
    std::string command;
    in >> command;
    CFrameWnd* frame = AfxGetMainWnd();
    if (command == "paint") {
        frame->ExecuteCommand(ID_TOOL_PEN);
        std::string pick, cell;
        while (in >> pick >> cell) {
            int cx = 0, cy = 0, x = 0, y = 0;
            std::sscanf(pick.c_str(), "%d,%d", &cx, &cy);
            std::sscanf(cell.c_str(), "%d,%d", &x, &y);
            doc.m_pParts->m_primary = CPoint(cx, cy);
            const int pitchX = g_chipWidth + 1, pitchY = g_chipHeight + 1;
            QTest::mouseClick(frame->GetActiveView()->GetClientWidget(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(x * pitchX + pitchX / 2, y * pitchY + pitchY / 2));
        }
    } else if (command == "size") {
        int w = 0, h = 0;
        in >> w >> h;
        doc.ResizeMap(w, h, 1);
        doc.MarkClean();
    } else if (command == "report") {
        std::string path;
        in >> path;
        report(doc, path);
    }
    std::cout << "done" << std::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    SetLanguage(Language::Japanese);
    std::vector<CString> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--answer" && i + 1 < argc) {
            const std::string answer = argv[++i];
            answerOffer(answer == "restore" ? "復元(&R)" : answer == "discard" ? "破棄(&D)" : "後で(&L)");
        } else {
            args.push_back(CString::FromUtf8(arg));
        }
    }
    CPlenwickApp app(args);
    if (!app.InitInstance())
        return 1;
    auto* doc = static_cast<CPlenwickDoc*>(AfxGetMainWnd()->GetActiveDocument());
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line))
            input.setEnabled(false);
        else
            run(*doc, line);
    });
    std::cout << "ready" << std::endl;
    return app.Run();
}
