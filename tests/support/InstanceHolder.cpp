// Claims the one-copy lock in the folder given, as a start of Dorvik would, prints "claimed"
// or "refused", and then, when it holds the lock, prints "activated" for each later start that
// asked it to show its window, until its standard input ends. With --vanish it ends at once
// after claiming, without letting go of the lock file, as a killed copy does.
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2)
        return 2;
    SingleInstance instance(arguments.at(1));
    QObject::connect(&instance, &SingleInstance::activationRequested, [] {
        std::fputs("activated\n", stdout);
        std::fflush(stdout);
    });
    const bool claimed = instance.claim();
    std::fputs(claimed ? "claimed\n" : "refused\n", stdout);
    std::fflush(stdout);
    if (!claimed)
        return 1;
    if (arguments.contains(QStringLiteral("--vanish")))
        std::_Exit(0);

    QThread* input = QThread::create([&application] {
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly))
            while (!in.read(4096).isEmpty()) {
            }
        QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    input->start();
    const int status = application.exec();
    input->wait();
    delete input;
    return status;
}
