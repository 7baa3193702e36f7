#pragma once
// Wide text, as the editor's texts and paths are held.
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text ? text : L"") {}
    CString(std::wstring text) : m_text(std::move(text)) {}

    // printf-style formatting with wide format strings ("%d", "%s" takes const wchar_t*).
    void Format(const wchar_t* format, ...);

    const wchar_t* GetString() const { return m_text.c_str(); }
    operator const wchar_t*() const { return m_text.c_str(); }
    int GetLength() const { return int(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    const std::wstring& Str() const { return m_text; }

    // UTF-8 conversions for file names and messages on standard error.
    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    friend bool operator==(const CString&, const CString&) = default;

private:
    std::wstring m_text;
};
