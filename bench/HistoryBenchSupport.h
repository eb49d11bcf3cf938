#pragma once

#include <QApplication>
#include <QString>

// Counts the time the window's thread spends handling events, nested ones once.
class BusyClockApplication final : public QApplication
{
public:
    using QApplication::QApplication;

    qint64 busyNs() const { return m_busyNs; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    qint64 m_busyNs = 0;
    int m_depth = 0;
};

// A week of a plant's changes in a new register file, in time order: 1,000 machines of three
// devices, seen by three computers, going silent and answering again round after round.
void fillHistory(const QString& file, int changes);
