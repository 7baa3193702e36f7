#pragma once
// Texts of the program's messages that more than one place shows.
constexpr const wchar_t* kNoMemoryMessage = L"メモリが不足しています。";
constexpr const wchar_t* kBadMapSizeMessage = L"マップサイズが不正です。";
constexpr const wchar_t* kBadChipSizeMessage = L"チップサイズが不正です。";
constexpr const wchar_t* kImageTooBigMessage = L"画像が大きすぎます。";
