/*
 * Stores whole numbers in QSettings under "section/entry" keys, built the same way for reading and
 * writing; a missing value or one that doesn't convert to int reads as the default.
 */
#include "platform/Profile.h"

#include <QSettings>

namespace {
QString Key(const wchar_t* section, const wchar_t* entry)
{
    return QString::fromWCharArray(section) + '/' + QString::fromWCharArray(entry);
}
}  // namespace

int GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue)
{
    bool ok = false;
    const int value = QSettings().value(Key(section, entry)).toInt(&ok);
    return ok ? value : defaultValue;
}

void WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value)
{
    QSettings().setValue(Key(section, entry), value);
}
