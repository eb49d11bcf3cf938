/*
 * Gives parent a running watcher for a server register; onChange is tied to parent, so it is no
 * longer called once parent is gone.
 */
#include "RegisterChanges.h"

#include "RegisterConnection.h"
#include "RegisterWatcher.h"

QObject* followRegisterChanges(const RegisterConnection& connection, QObject* parent,
                               std::function<void()> onChange)
{
    if (!connection.isServer())
        return nullptr;
    auto* watcher = new RegisterWatcher(connection.text(), parent);
    QObject::connect(watcher, &RegisterWatcher::changed, parent, std::move(onChange));
    watcher->start();
    return watcher;
}
