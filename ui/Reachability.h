#pragma once

#include <QStringList>

// What a sweep found out about a row, from its tags.
enum class Reachability
{
    Unknown,
    Online,
    Offline
};

Reachability reachabilityOf(const QStringList& tags);
bool isReachabilityTag(const QString& tag);
