/*
 * Chooses the interface language and looks texts up by their Japanese source. SetLanguage loads
 * the translators and sets g_language, which Translate reads on each call; Japanese is in force
 * until then and whenever the English texts fail to load. LanguageFromName and
 * LanguageFromEnvironment only work out a choice, which takes effect once passed to SetLanguage.
 */
#include "platform/Translate.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// Every marked text lives in one context, so a text is found by itself alone.
const char* const kContext = "Plenwick";

Language g_language = Language::Japanese;

// This translator is not installed in the application; Translate asks it directly.
QTranslator& editorTexts()
{
    static QTranslator translator;
    return translator;
}

std::unique_ptr<QTranslator>& toolkitTexts()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// "en_GB.UTF-8" -> "en"; C and POSIX (with any codeset) stay as they are.
std::string_view languagePart(std::string_view locale)
{
    // With no separator find_first_of gives npos, and substr then keeps the whole name.
    return locale.substr(0, locale.find_first_of("_.@"));
}

const char* setValue(const std::function<const char*(const char*)>& variable, const char* name)
{
    // A variable set to nothing counts as unset, so an empty LC_ALL falls through to LC_MESSAGES.
    const char* value = variable(name);
    return value && *value ? value : nullptr;
}
}  // namespace

std::optional<Language> LanguageFromName(std::wstring_view name)
{
    if (name == L"ja")
        return Language::Japanese;
    if (name == L"en")
        return Language::English;
    return std::nullopt;
}

Language LanguageFromEnvironment(const std::function<const char*(const char*)>& variable)
{
    const char* locale = setValue(variable, "LC_ALL");
    if (!locale)
        locale = setValue(variable, "LC_MESSAGES");
    if (!locale)
        locale = setValue(variable, "LANG");
    const std::string_view localeLanguage = locale ? languagePart(locale) : "C";
    if (localeLanguage == "C" || localeLanguage == "POSIX")
        return Language::Japanese;
    if (const char* list = setValue(variable, "LANGUAGE")) {
        // The first known entry wins: "de:en_US:ja" skips "de" and gives English. If none is
        // known, the locale itself decides below.
        for (std::string_view rest = list; !rest.empty();) {
            const std::size_t colon = rest.find(':');
            const std::string_view entry = languagePart(rest.substr(0, colon));
            if (entry == "en")
                return Language::English;
            if (entry == "ja")
                return Language::Japanese;
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    return localeLanguage == "en" ? Language::English : Language::Japanese;
}

void SetLanguage(Language language)
{
    // Removed even when switching to English, or the toolkit's dialogs would stay Japanese.
    if (std::unique_ptr<QTranslator>& toolkit = toolkitTexts()) {
        QCoreApplication::removeTranslator(toolkit.get());
        toolkit.reset();
    }
    // The toolkit's texts are English already. Without the editor's own English texts
    // the source language stays.
    if (language == Language::English && editorTexts().load(":/translations/plenwick_en.qm")) {
        g_language = Language::English;
        return;
    }
    g_language = Language::Japanese;
    auto toolkit = std::make_unique<QTranslator>();
    if (toolkit->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(toolkit.get());
        // installTranslator does not take ownership, so the object must be kept alive here; moving
        // the unique_ptr leaves its address unchanged. If loading failed, it is simply dropped.
        toolkitTexts() = std::move(toolkit);
    }
}

Language CurrentLanguage() { return g_language; }

std::wstring Translate(std::wstring_view japanese)
{
    if (g_language == Language::Japanese || japanese.empty())
        return std::wstring(japanese);
    const QByteArray source = QString::fromWCharArray(japanese.data(), qsizetype(japanese.size())).toUtf8();
    const QString text = editorTexts().translate(kContext, source.constData());
    return text.isEmpty() ? std::wstring(japanese) : text.toStdWString();
}

std::wstring TranslateFormat(std::wstring_view pattern, std::initializer_list<std::wstring_view> args)
{
    QString text = QString::fromStdWString(Translate(pattern));
    for (const std::wstring_view arg : args)
        text = text.arg(QString::fromWCharArray(arg.data(), qsizetype(arg.size())));
    return text.toStdWString();
}
