#pragma once

#include "register/MachineListLoading.h"
#include "register/MachineStore.h"
#include "ui/MachineListModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A store in a temporary folder and the list loaded from it.
class StoredMachines
{
public:
    StoredMachines() : store(folder.filePath(QStringLiteral("Dorvik.db")))
    {
        store.FirstStartSql();
    }

    // slave: the stored SlaveNumber as it is (a number, a text, or null).
    void add(const QString& drawingNr, const QString& octet, const store::Value& slave,
             const QString& group, const QString& name = QStringLiteral("Machine"))
    {
        store.InsertMachine(drawingNr, name, octet, QVariant::fromValue<qint64>(1), QString(),
                            QString(), QString(), group, slave);
    }
    void load() { loadMachineList(list, store); }
    int rowOf(const QString& drawingNr) const
    {
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.cell(row, MachineListModel::DrawingNr) == drawingNr)
                return row;
        }
        return -1;
    }
    QStringList pingCells(const QString& drawingNr) const
    {
        const int row = rowOf(drawingNr);
        return {list.cell(row, MachineListModel::CPU), list.cell(row, MachineListModel::HMI),
                list.cell(row, MachineListModel::IO)};
    }

    static store::Value slave(qint64 number) { return QVariant::fromValue<qint64>(number); }

    QTemporaryDir folder;
    MachineStore store;
    MachineListModel list;
};
