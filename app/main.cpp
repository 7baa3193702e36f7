// Plenwick: the desktop editor, or batch conversion with --export-map.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QCoreApplication>

#include "app/Batch.h"
#include "app/LanguageOption.h"
#include "app/PlenwickApp.h"

int main(int argc, char** argv)
{
    std::vector<CString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(CString::FromUtf8(argv[i]));
    std::optional<Language> language;
    if (!TakeLanguageOption(args, language)) {
        std::fputs("Error: --lang takes ja or en\n", stderr);
        return 2;
    }
    const auto chooseLanguage = [&] { SetLanguage(language.value_or(LanguageFromEnvironment(std::getenv))); };

    if (IsBatchCommandLine(args)) {
        // Batch conversion makes no window and loads no platform plug-in, and standard
        // error carries only the program's own "Error: " lines.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        QCoreApplication qtApp(argc, argv);
        chooseLanguage();
        return RunBatch(args);
    }

    QApplication qtApp(argc, argv);
    chooseLanguage();
    CPlenwickApp app(args);
    if (!app.InitInstance())
        return 1;
    return app.Run();
}
