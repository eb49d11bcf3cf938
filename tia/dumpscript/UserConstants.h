#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace tia::dumpscript {

// The global user constants an array bound may name, with their values as TIA Portal shows
// them. Names are compared without regard to case, as TIA Portal does.
class UserConstants
{
public:
    // A later value for the same name replaces the earlier one.
    void insert(const QString& name, const QString& value);
    std::optional<QString> value(const QString& name) const;

private:
    QHash<QString, QString> m_values;
};

// The whole number of an integer constant: an optional sign, then decimal digits or digits
// after 16#, 8# or 2#, "_" allowed between digits; nothing when the text is anything else or
// does not fit 64 bits.
std::optional<qint64> wholeNumber(const QString& text);

} // namespace tia::dumpscript
