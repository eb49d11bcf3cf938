/*
 * Gives the network tests a real SQLite register in a temporary folder, together with the list
 * model the application code paints. Rows are written to the database first and reach the list
 * only through load(), so a test adds its machines, loads, and then looks at cells and tags. The
 * verdict helpers belong together: one adds five machines, one names the addresses that answer,
 * and one checks the cells and tags a sweep should then leave.
 */
#pragma once

#include "register/MachineListLoading.h"
#include "register/MachineStore.h"
#include "ui/MachineListModel.h"

#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

// A store in a temporary folder and the list loaded from it.
class StoredMachines
{
public:
    // The path comes from the folder, which is therefore declared before the store.
    // FirstStartSql() runs before any row is added, and addOlderRow() later opens the same file by
    // the same name.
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
    // A machine whose number another may hold too, as registers of older versions keep them.
    void addOlderRow(const QString& drawingNr, const QString& octet, qint64 slave,
                     const QString& group)
    {
        // Writes past InsertMachine() on a connection of its own. Without OPEN_CREATE a wrong path
        // throws instead of quietly making an empty database.
        SQLite::Database db(folder.filePath(QStringLiteral("Dorvik.db")).toStdString(),
                            SQLite::OPEN_READWRITE);
        SQLite::Statement insert(db, "INSERT INTO tbMachines (DrawingNr, Name, ipAdres, "
                                     "Projectid, Tags, SlaveNumber) VALUES (?, 'Machine', ?, 1, "
                                     "?, ?)");
        insert.bind(1, drawingNr.toStdString());
        insert.bind(2, octet.toStdString());
        insert.bind(3, group.toStdString());
        // qint64 and int64_t can be different types of the same width, and the cast picks the
        // 64-bit overload of bind() without ambiguity.
        insert.bind(4, static_cast<int64_t>(slave));
        insert.exec();
    }
    void load() { loadMachineList(list, store); }
    int rowOf(const QString& drawingNr) const
    {
        // With a shared number this finds only the topmost row, so tests with such rows go by row
        // index instead.
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.cell(row, MachineListModel::DrawingNr) == drawingNr)
                return row;
        }
        return -1;
    }
    QStringList pingCells(const QString& drawingNr) const
    {
        // The row is not checked for -1, so the number must be in the list.
        const int row = rowOf(drawingNr);
        return {list.cell(row, MachineListModel::CPU), list.cell(row, MachineListModel::HMI),
                list.cell(row, MachineListModel::IO)};
    }

    static store::Value slave(qint64 number) { return QVariant::fromValue<qint64>(number); }

    // Five machines, numbered prefix + 1 to 5, that between them show every case of the row
    // verdict when the addresses of verdictAnswers() answer.
    void addVerdictRows(const QString& prefix)
    {
        // The subnets 5 to 9 keep the five machines' addresses apart. The last is stored as "009"
        // and is still expected at 172.17.9.x, so leading zeros must not change the address.
        add(prefix + u'1', QStringLiteral("5"), slave(0), QStringLiteral("Cold"));
        add(prefix + u'2', QStringLiteral("6"), slave(0), QStringLiteral("Transfer"));
        add(prefix + u'3', QStringLiteral("7"), slave(2), QStringLiteral("Chicks"));
        add(prefix + u'4', QStringLiteral("8"), slave(3), QStringLiteral("Washing"));
        add(prefix + u'5', QStringLiteral("009"), slave(4), QStringLiteral("Utility"));
    }
    static QStringList verdictAnswers()
    {
        // In turn: CPU and HMI of machine 1, IO of machine 2, IO of machine 3 (slave 2, host 23)
        // and HMI of machine 5 (slave 4, host 42). Nothing on subnet 8 answers, which leaves
        // machine 4 silent.
        return {"172.17.5.1", "172.17.5.2", "172.17.6.3", "172.17.7.23", "172.17.9.42"};
    }
    void expectVerdictRows(const QString& prefix) const
    {
        const struct
        {
            char number;
            QStringList cells;
            QStringList tags;
        } expected[] = {
            {'1', {"Online", "Online", "Offline"}, {"Online", "Cold"}},
            {'2', {"Offline", "Offline", "Online"}, {"Offline", "Transfer"}}, // slave 0: IO ignored
            {'3', {"Offline", "Offline", "Online"}, {"Online", "Chicks"}},    // slave 2: IO counts
            {'4', {"Offline", "Offline", "Offline"}, {"Offline", "Washing"}},
            {'5', {"Offline", "Online", "Offline"}, {"Offline", "Utility"}}, // HMI never colours
        };
        for (const auto& row : expected) {
            const QString drawingNr = prefix + QLatin1Char(row.number);
            EXPECT_EQ(pingCells(drawingNr), row.cells) << qPrintable(drawingNr);
            EXPECT_EQ(list.tags(rowOf(drawingNr)), row.tags) << qPrintable(drawingNr);
        }
    }

    // Declared first, so it is destroyed last and the folder is removed only after the store is
    // gone.
    QTemporaryDir folder;
    MachineStore store;
    MachineListModel list;
};
