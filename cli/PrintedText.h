#pragma once

#include <QString>
#include <QStringList>

// A field as the command line prints it: control characters as \t, \n, \r or \xHH, so that
// one record stays one line and no name can steer the terminal. Backslashes stay as they are:
// Windows paths are printed as users type them.
QString printable(const QString& field);
// Fields printed and joined by tabs.
QString printableRecord(const QStringList& fields);
