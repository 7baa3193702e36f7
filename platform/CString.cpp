/*
 * Formats wide text by retrying with a larger buffer until it fits, and converts to and from UTF-8
 * through QString.
 */
#include "platform/CString.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

#include <QString>

void CString::Format(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        // Each try consumes the argument list, so it is started afresh.
        va_start(args, format);
        int written = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (written >= 0 && std::size_t(written) < buffer.size()) {
            m_text.assign(buffer.data(), std::size_t(written));
            return;
        }
        // A bad conversion fails like a short buffer, so both retry from 256 up to 4194304
        // characters before giving empty text.
        if (buffer.size() > (1u << 20)) {
            m_text.clear();
            return;
        }
        buffer.resize(buffer.size() * 4);
    }
}

CString CString::FromUtf8(std::string_view utf8)
{
    return CString(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdWString());
}

std::string CString::ToUtf8() const
{
    return QString::fromStdWString(m_text).toStdString();
}
