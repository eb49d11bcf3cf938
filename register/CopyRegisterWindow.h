#pragma once

#include "MachineStore.h"

#include <QWidget>

class QLineEdit;

// File > "Copy register to server...": the server's connection string, then "Copy" starts a job
// that puts every machine of this computer's register on that server in one transaction.
class CopyRegisterWindow final : public QWidget
{
    Q_OBJECT

public:
    CopyRegisterWindow(QWidget* mainWindow, MachineStore local, const QString& connection);

    QLineEdit* connectionEntry() const { return m_connection; }
    void copy();

private:
    MachineStore m_local;
    QLineEdit* m_connection;
};
