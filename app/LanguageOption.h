#pragma once
// --lang ja|en chooses the interface's language for this run, over the locale.
#include <optional>
#include <vector>

#include "platform/CString.h"
#include "platform/Translate.h"

// Takes every "--lang VALUE" out of args, so that the rest reads as before; the last one
// counts. False when a --lang has no value or one other than ja and en.
bool TakeLanguageOption(std::vector<CString>& args, std::optional<Language>& language);
