/*
 * Answers from the error state of a Qt encoder made anew for each call.
 */
#include "SystemCodePage.h"

#include <QStringEncoder>

namespace platform {

bool systemCodePageHolds(QStringView text)
{
    QStringEncoder encoder(QStringConverter::System);
    encoder.encode(text);
    return !encoder.hasError();
}

} // namespace platform
