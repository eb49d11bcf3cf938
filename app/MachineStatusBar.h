#pragma once

#include <QStatusBar>

class MachineFilterModel;
class QAbstractItemModel;
class QLabel;

// The status bar under the list: how many machines, what the last sweep found and, with a
// filter, how many rows are shown. Recounted once per turn of the event loop, however many
// rows changed meanwhile (a sweep changes every row).
class MachineStatusBar final : public QStatusBar
{
    Q_OBJECT

public:
    MachineStatusBar(const MachineFilterModel* shown, QWidget* parent);

    QString text() const;
    // What the last piece of work achieved ("Archived 10010001 to …"), beside the counts
    // until the next one; shortened when the bar is narrow, whole as its tooltip.
    void showResult(const QString& text);
    QString result() const;

private:
    void follow(const QAbstractItemModel* model);
    void scheduleRecount();
    void recount();

    const MachineFilterModel* m_shown;
    QLabel* m_text;
    QLabel* m_result;
    bool m_recountScheduled = false;
};
