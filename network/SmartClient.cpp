#include "SmartClient.h"

QUrl hmiWebPage(const QString& hmiAddress)
{
    return QUrl(QStringLiteral("https://") + hmiAddress +
                    QStringLiteral("/StorageCardSD?UP=TRUE&FORCEBROWSE"),
                QUrl::StrictMode);
}

QString smartClientProgram()
{
#ifdef Q_OS_WIN
    return QStringLiteral(
        "C:\\Program Files (x86)\\Siemens\\Automation\\WinCC RT Advanced\\Smartclient.exe");
#else
    return QStringLiteral("vncviewer");
#endif
}
