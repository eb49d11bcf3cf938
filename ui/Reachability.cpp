/*
 * Derives a row's verdict from its tags by exact, case-sensitive comparison.
 */
#include "Reachability.h"

Reachability reachabilityOf(const QStringList& tags)
{
    // Tested first, so Offline wins when a row holds both tags.
    if (tags.contains(QStringLiteral("Offline")))
        return Reachability::Offline;
    if (tags.contains(QStringLiteral("Online")))
        return Reachability::Online;
    return Reachability::Unknown;
}

bool isReachabilityTag(const QString& tag)
{
    return tag == QLatin1String("Online") || tag == QLatin1String("Offline");
}
