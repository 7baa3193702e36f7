#include "app/Batch.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "document/Messages.h"
#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "platform/Shell.h"
#include "platform/TestSeam.h"
#include "platform/Translate.h"
#include "res/Commands.h"

namespace {
const wchar_t* const kExportMap = L"--export-map";

struct BatchOptions {
    CString input;
    CString output;
    std::optional<CString> chipSet;
    std::optional<long long> layer;   // 1-based, bottom first
    int countDirection = 0;
};

std::optional<BatchOptions> parse(const std::vector<CString>& args)
{
    BatchOptions options;
    bool haveFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i].Str();
        const bool hasValue = i + 1 < args.size();
        if (arg == kExportMap && i + 2 < args.size() && !haveFiles) {
            options.input = args[i + 1];
            options.output = args[i + 2];
            haveFiles = true;
            i += 2;
        } else if (arg == L"--chip-set" && hasValue && !options.chipSet) {
            options.chipSet = args[++i];
        } else if (arg == L"--layer" && hasValue && !options.layer) {
            const std::wstring& value = args[++i].Str();
            if (value.empty() || value.size() > 9 || value.find_first_not_of(L"0123456789") != std::wstring::npos)
                return std::nullopt;
            options.layer = std::stoll(value);
        } else if (arg == L"--count-direction" && hasValue) {
            const std::wstring& value = args[++i].Str();
            if (value == L"vertical")
                options.countDirection = 0;
            else if (value == L"horizontal")
                options.countDirection = 1;
            else
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!haveFiles)
        return std::nullopt;
    return options;
}

// Message boxes become lines on standard error. A warning (what a file could not carry)
// leaves the run successful; any other message fails it.
class StderrResponder : public ModalResponder {
public:
    bool failed = false;
    void OnMessageBox(const CString& text, const CString& caption) override
    {
        ClearProgress();
        const bool warning = caption == CString(kWarningCaption);
        std::fprintf(stderr, "%s: %s\n", warning ? "Warning" : "Error", text.ToUtf8().c_str());
        failed = failed || !warning;
    }

    // A job that runs longer than a second shows how far it is on a terminal, in one line
    // written over itself; redirected, standard error carries only the messages.
    bool OnProgress(const CString& label, long long done, long long total) override
    {
        if (!m_terminal)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_start < std::chrono::seconds(1) || now - m_shownAt < std::chrono::milliseconds(100))
            return true;
        m_shownAt = now;
        if (total > 0)
            std::fprintf(stderr, "\r%s %lld%%\x1b[K", label.ToUtf8().c_str(), std::min(done, total) * 100 / total);
        else
            std::fprintf(stderr, "\r%s %lld MiB\x1b[K", label.ToUtf8().c_str(), done >> 20);
        m_shown = true;
        return true;
    }

    void ClearProgress()
    {
        if (m_shown)
            std::fputs("\r\x1b[K", stderr);
        m_shown = false;
    }

private:
    const bool m_terminal = isatty(STDERR_FILENO) == 1;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_shownAt;
    bool m_shown = false;
};

// Leaves the map with only its layer `layer` (1-based), shown; false after the message.
bool keepLayer(CPlenwickDoc& doc, long long layer)
{
    if (layer < 1 || layer > doc.LayerCount()) {
        doc.ShowError(TranslateFormat(TR("Plenwick", "レイヤー %1 はありません。このマップのレイヤーは %2 個です。"),
                                      {std::to_wstring(layer), std::to_wstring(doc.LayerCount())}).c_str());
        return false;
    }
    doc.KeepOnlyLayer(int(layer - 1));
    return true;
}

const char* const kUsage =
    "usage: plenwick --export-map IN OUT [--chip-set IMAGE] [--count-direction vertical|horizontal]\n"
    "                [--layer N]\n"
    "  Opens IN (.pwm, .tmx, .txt, or a .bmp, .png, .gif, .jpg, .jpeg or .webp chip set)\n"
    "  as the Open command would and saves OUT (.pwm, .tmx, .txt, .bmp or .png) as Save As\n"
    "  would. IMAGE is opened as the chip set first. --layer N writes only the map's\n"
    "  layer N (1 is the bottom one), shown or hidden.\n"
    "  --lang ja|en, anywhere on the line, chooses the language of the messages.\n";
}  // namespace

bool IsBatchCommandLine(const std::vector<CString>& args)
{
    for (const CString& arg : args)
        if (arg.Str().rfind(L"--", 0) == 0)
            return true;
    return false;
}

int RunBatch(const std::vector<CString>& args)
{
    std::optional<BatchOptions> options = parse(args);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    RegisterPlenwickResources();
    StderrResponder responder;
    SetModalResponder(&responder);

    CPlenwickDoc doc;
    doc.m_showsPalette = false;
    // The map file keeps the chip set's path as it was opened, and the editor opens it by
    // the full path its dialog gives: so is a relative one here, to be found from anywhere.
    g_countDirection = options->countDirection;
    const bool done = (!options->chipSet || doc.OpenPartsImage(AbsolutePath(*options->chipSet))) &&
                      !responder.failed && doc.OpenByExtension(options->input) && !responder.failed &&
                      (!options->layer || keepLayer(doc, *options->layer)) && doc.OnSaveDocument(options->output);
    responder.ClearProgress();
    SetModalResponder(nullptr);
    return done && !responder.failed ? 0 : 1;
}
