#include "PlantNetwork.h"

// The plant is built from Linux network namespaces, which a Windows program cannot enter.
bool PlantNetwork::required()
{
    return false;
}

QString PlantNetwork::unavailableReason()
{
    return QStringLiteral("the plant network needs Linux network namespaces, which a Windows "
                          "program cannot enter");
}

PlantNetwork::PlantNetwork(Reach) : m_error(unavailableReason()) {}

PlantNetwork::~PlantNetwork() = default;

bool PlantNetwork::answer(const QString&)
{
    return false;
}

bool PlantNetwork::silence(const QString&)
{
    return false;
}

bool PlantNetwork::ip(const QStringList&)
{
    return false;
}
