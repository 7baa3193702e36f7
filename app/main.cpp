// Plenwick: the desktop editor, or batch conversion with --export-map.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/Batch.h"
#include "app/PlenwickApp.h"

int main(int argc, char** argv)
{
    std::vector<CString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(CString::FromUtf8(argv[i]));

    if (IsBatchCommandLine(args)) {
        // Batch conversion needs no display: its windows stay on the offscreen platform,
        // and standard error carries only the program's own "Error: " lines.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        QApplication qtApp(argc, argv);
        return RunBatch(args);
    }

    QApplication qtApp(argc, argv);
    // The editor speaks Japanese; the toolkit's own dialogs (files, printing) follow it.
    QTranslator toolkitTexts;
    if (toolkitTexts.load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qtApp.installTranslator(&toolkitTexts);
    CPlenwickApp app(args);
    if (!app.InitInstance())
        return 1;
    return app.Run();
}
