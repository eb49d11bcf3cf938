/*
 * Builds an https URL; with StrictMode a malformed address yields an invalid QUrl.
 */
#include "SmartClient.h"

QUrl hmiWebPage(const QString& hmiAddress)
{
    return QUrl(QStringLiteral("https://") + hmiAddress +
                    QStringLiteral("/StorageCardSD?UP=TRUE&FORCEBROWSE"),
                QUrl::StrictMode);
}
