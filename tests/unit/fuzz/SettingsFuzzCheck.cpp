#include "SettingsFuzzCheck.h"

#include "settings/GlobalSettings.h"

QString settingsReaderProblem(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    GlobalSettings settings;
    if (!settings.merge(bytes).fileUsable)
        return QString();
    const QByteArray text = settings.fileText();
    GlobalSettings reread;
    if (!reread.merge(text).clean())
        return QStringLiteral("the written text does not read back clean: ") +
               QString::fromUtf8(text.left(200));
    if (reread.fileText() != text)
        return QStringLiteral("the written text changes when read back: ") +
               QString::fromUtf8(text.left(200));
    return QString();
}
