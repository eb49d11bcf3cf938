#pragma once

#include <QString>

namespace dorvik {

inline constexpr int MajorVersion = 1;
inline constexpr int MinorVersion = 2;
inline constexpr int PatchVersion = 0;

inline QString programName()
{
    return QStringLiteral("Dorvik");
}

inline QString version()
{
    return QStringLiteral("V%1.%2.%3").arg(MajorVersion).arg(MinorVersion).arg(PatchVersion);
}

// "Dorvik V1.2.0": window title, About, update check and start-up error reports.
inline QString titleText()
{
    return programName() + QLatin1Char(' ') + version();
}

} // namespace dorvik
