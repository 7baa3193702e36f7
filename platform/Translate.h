#pragma once
// The interface's texts are written in Japanese, the source language; an English
// translation comes from translations/plenwick_en.ts, built into the program.
//
// Mark a Japanese text where it is written: TR("Plenwick", "ファイル(&F)") yields the
// wide literal L"ファイル(&F)", and lupdate (told that TR spells QT_TRANSLATE_NOOP)
// extracts it. The layer translates texts where they enter it: registered menus,
// strings and dialog templates, message boxes, file-dialog filters.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#define TR(context, text) L"" text

enum class Language { Japanese, English };

// "ja" or "en"; nothing for anything else.
std::optional<Language> LanguageFromName(std::wstring_view name);

// The locale's language as programs usually find it: LC_ALL, else LC_MESSAGES, else LANG
// names the locale; unless that is C or POSIX, LANGUAGE (a colon list) may name the
// language first. English for English, Japanese for everything else.
Language LanguageFromEnvironment(const std::function<const char*(const char*)>& variable);

// Loads the editor's texts and the toolkit's own (file and print dialogs) for the
// language. Needs the QApplication; call before any window or resource is made.
void SetLanguage(Language language);
Language CurrentLanguage();

// A marked text in the current language; any other text comes back as it is.
std::wstring Translate(std::wstring_view japanese);

// A marked pattern in the current language with %1, %2, ... replaced by the arguments,
// so that a translation may put numbers and names where its language wants them.
std::wstring TranslateFormat(std::wstring_view pattern, std::initializer_list<std::wstring_view> args);
