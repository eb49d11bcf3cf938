#include "SystemCodePage.h"

#include <QStringEncoder>

#include <windows.h>

namespace platform {

bool systemCodePageHolds(QStringView text)
{
    // UTF-8 as the ANSI code page holds every character and takes no best-fit flags.
    if (GetACP() == CP_UTF8 || text.isEmpty()) {
        QStringEncoder encoder(QStringConverter::System);
        encoder.encode(text);
        return !encoder.hasError();
    }
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS,
                                         reinterpret_cast<const wchar_t*>(text.utf16()),
                                         int(text.size()), nullptr, 0, nullptr, &usedDefault);
    return size > 0 && !usedDefault;
}

} // namespace platform
