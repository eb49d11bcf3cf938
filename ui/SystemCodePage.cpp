/*
 * On Windows a trial conversion to the ANSI code page shows whether a text would need substitute
 * characters; elsewhere, or where that page is UTF-8, an encoder's error state decides.
 */
#include "SystemCodePage.h"

#include <QStringEncoder>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

bool encodesWithoutError(QStringView text)
{
    QStringEncoder encoder(QStringConverter::System);
    encoder.encode(text);
    return !encoder.hasError();
}

} // namespace

bool systemCodePageHolds(QStringView text)
{
#ifdef Q_OS_WIN
    // UTF-8 as the ANSI code page holds every character and takes no best-fit flags.
    if (GetACP() == CP_UTF8 || text.isEmpty())
        return encodesWithoutError(text);
    BOOL usedDefault = FALSE;
    // Without an output buffer the call only measures, yet still reports substitutions. The flag
    // stops look-alike characters from passing as held.
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS,
                                         reinterpret_cast<const wchar_t*>(text.utf16()),
                                         int(text.size()), nullptr, 0, nullptr, &usedDefault);
    // A size of 0 means the conversion failed, which counts as not held.
    return size > 0 && !usedDefault;
#else
    return encodesWithoutError(text);
#endif
}
