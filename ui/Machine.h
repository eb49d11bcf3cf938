#pragma once

#include <QList>
#include <QString>

#include <functional>

// A machine as the user chose it in the list, read once from the selection: what actions and
// their jobs keep while they wait, never a row number. Its slave number and group are the
// register's, read when needed.
struct Machine
{
    QString drawingNr;
    QString name;
    QString octet;
    // The stored machine's identity; 0 when not known.
    qint64 storeId = 0;
    // The list row's identity, which outlives sorting and filtering; 0 when not listed.
    quint64 listId = 0;

    // "10010001 Egg transfer", as titles name it.
    QString label() const { return name.isEmpty() ? drawingNr : drawingNr + u' ' + name; }
};

using Machines = QList<Machine>;

// The machines selected in the window at the moment of the call, top to bottom.
using SelectedMachines = std::function<Machines()>;
