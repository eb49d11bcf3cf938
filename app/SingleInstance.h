#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One copy of Dorvik per user session. A lock file in the user's data folder decides which
// copy runs: the operating system gives it to exactly one of two copies started at the same
// moment, and a copy that died (killed, crashed, a zombie) leaves a lock that the next start
// takes over. Other users' copies and unrelated processes never count. The running copy
// listens on a local socket of this user's, so that a second start can bring its window to
// the front.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    // folder: where the lock file goes (made when missing).
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);

    // True when this process is now the one copy; false when another copy runs, which has
    // then been asked to show its window, or when the lock file cannot be made at all
    // (failure() says why).
    bool claim();
    // Why the last claim failed with no other copy running (a full disk, something else
    // where the lock file goes); empty when another copy holds the lock.
    const QString& failure() const { return m_failure; }

    const QString& lockFilePath() const { return m_lockPath; }

Q_SIGNALS:
    // A second start asked this copy to show its window.
    void activationRequested();

private:
    bool askRunningCopyToShow() const;
    // False, with failure() set unless the lock is held by another copy.
    bool lockFailed();
    bool listen();

    QString m_lockPath;
    QString m_serverName;
    QLockFile m_lock;
    QLocalServer m_server;
    QString m_failure;
};
