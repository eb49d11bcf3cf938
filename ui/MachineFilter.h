#pragma once

#include "MachineListModel.h"

#include <QStringList>

// Find as you type: every blank-separated word of the typed text must occur, in any case, in
// the row's drawing number, name, subnet or group (as stored or as the windows name it); one
// word may match one column and the next another. Empty text keeps every row. The word
// SharedNumberWord also keeps the rows whose drawing number another machine holds too.
class MachineFilter
{
public:
    static constexpr QLatin1String SharedNumberWord{"duplicate"};

    MachineFilter() = default;
    explicit MachineFilter(const QString& typed);

    bool isEmpty() const { return m_words.isEmpty(); }
    bool matches(const MachineListModel::Row& row) const;

private:
    QStringList m_words;
};
