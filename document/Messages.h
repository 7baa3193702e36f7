#pragma once
// Texts of the program's messages that more than one place shows.
#include "platform/Translate.h"

constexpr const wchar_t* kNoMemoryMessage = TR("Plenwick", "メモリが不足しています。");
constexpr const wchar_t* kBadMapSizeMessage = TR("Plenwick", "マップサイズが不正です。");
constexpr const wchar_t* kBadChipSizeMessage = TR("Plenwick", "チップサイズが不正です。");
constexpr const wchar_t* kImageTooBigMessage = TR("Plenwick", "画像が大きすぎます。");
// The caption of a message that reports what a file could not carry; the run still
// succeeds (batch mode prints it as a warning).
constexpr const wchar_t* kWarningCaption = L"Warning";
