#pragma once

#include <QString>
#include <QStringList>

// A machine network for one test, built inside the suite's private network namespace:
// chosen 172.17.x.y addresses sit on lo as /32 and answer; the rest of 172.17.0.0/16 is
// routed into a veth pair whose far end answers nothing, so probes there time out after
// their wait. The silent rest is either on the link, so that every address is looked up on
// it first, or behind a router, as machine networks reached over a plant network are. It is built
// only where it cannot reach past this machine: as root, in a namespace that holds no link but lo.
// Building one moves the calling thread into a fresh network namespace of its own for the rest of
// the process.
class PlantNetwork
{
public:
    // Empty when a plant can be built here; otherwise why not.
    static QString unavailableReason();

    enum class Reach
    {
        OnLink,
        ThroughRouter
    };

    explicit PlantNetwork(Reach silentDevices = Reach::OnLink);
    ~PlantNetwork();
    PlantNetwork(const PlantNetwork&) = delete;
    PlantNetwork& operator=(const PlantNetwork&) = delete;

    // Whether this run must build plants: a Linux test run under tests/run-isolated.
    static bool required();
    // Empty when the plant was built; otherwise what failed.
    const QString& error() const { return m_error; }
    // Puts address up so that it answers.
    bool answer(const QString& address);
    // Takes an answering address down again: from now on it is silent.
    bool silence(const QString& address);

private:
    bool ip(const QStringList& arguments);

    QStringList m_answering;
    QString m_error;
};

// Skips the calling test when no plant can be built here. Inside the suite's private namespace
// (tests/run-isolated) a Linux build must build one, so a plant that fails there fails the test
// instead of passing it unnoticed.
#define SKIP_WITHOUT_PLANT_NETWORK()                                                               \
    do {                                                                                           \
        const QString reason = PlantNetwork::unavailableReason();                                  \
        if (!reason.isEmpty() && PlantNetwork::required())                                         \
            FAIL() << qPrintable(reason);                                                          \
        if (!reason.isEmpty())                                                                     \
            GTEST_SKIP() << qPrintable(reason);                                                    \
    } while (false)
