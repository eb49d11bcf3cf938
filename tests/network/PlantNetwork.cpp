/*
 * Builds the test plant by running the ip program once per step, inside a network namespace the
 * calling thread enters in the constructor. The constructor stops at the first check or step that
 * fails and leaves the reason in m_error, which also makes answer refuse. answer and silence add
 * and delete /32 addresses on lo and keep m_answering in step with them, and the destructor goes
 * by that list. Near and Far are the two ends of one veth pair, which takes the traffic for
 * addresses not on lo.
 */
#include "PlantNetwork.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <unistd.h>

namespace {

const QString Near = QStringLiteral("dvkplant0");
const QString Far = QStringLiteral("dvkplant1");
// Source address of the silent side; from TEST-NET-1, outside the plant.
const QString NearSource = QStringLiteral("192.0.2.1");
// A router that is never asked for its link address: its entry is fixed.
const QString Router = QStringLiteral("192.0.2.254");
// The 02 in the first byte marks a locally administered address, so it is no vendor's.
const QString RouterLinkAddress = QStringLiteral("02:00:00:00:00:fe");

// Runs ip directly, without a shell, and blocks for up to 10 seconds. A program that does not
// start, a timeout, a crash and a non-zero exit code all give ok = false. Error output follows
// standard output in the result, so callers can quote it.
QString run(const QStringList& arguments, bool* ok)
{
    QProcess process;
    process.start(QStringLiteral("ip"), arguments);
    *ok = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace

bool PlantNetwork::required()
{
    return qEnvironmentVariableIsSet("DORVIK_TESTS_ISOLATED");
}

QString PlantNetwork::unavailableReason()
{
    if (geteuid() != 0)
        return QStringLiteral("plant network needs root inside a private network namespace "
                              "(run the suite under unshare -n as root)");
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
        return QStringLiteral("plant network needs the ip program");
    const QString own = QFileInfo(QStringLiteral("/proc/self/ns/net")).symLinkTarget();
    const QString init = QFileInfo(QStringLiteral("/proc/1/ns/net")).symLinkTarget();
    if (!own.isEmpty() && own == init)
        return QStringLiteral("not inside a private network namespace; probes could leave this "
                              "machine (run the suite under unshare -n)");
    bool ok = false;
    const QString links =
        run({QStringLiteral("-o"), QStringLiteral("link"), QStringLiteral("show")}, &ok);
    if (!ok)
        return QStringLiteral("cannot list the network links: ") + links.simplified();
    // With -o each link is one line: "2: dvkplant0@dvkplant1: <...>" gives " dvkplant0@dvkplant1"
    // between the colons, then "dvkplant0" before the @.
    for (const QString& line : links.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString name =
            line.section(QLatin1Char(':'), 1, 1).trimmed().section(QLatin1Char('@'), 0, 0);
        if (name != QLatin1String("lo") && name != Near && name != Far)
            return QStringLiteral("the network namespace has the link %1, so it is not a private "
                                  "one; probes could leave this machine (run the suite under "
                                  "unshare -n)")
                .arg(name);
    }
    return QString();
}

// Keeps the first failure only, since later ones are often its consequences. Where failure does
// not matter, run is called directly and m_error stays as it was.
bool PlantNetwork::ip(const QStringList& arguments)
{
    bool ok = false;
    const QString output = run(arguments, &ok);
    if (!ok && m_error.isEmpty())
        m_error = QStringLiteral("ip ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                  output.simplified();
    return ok;
}

PlantNetwork::PlantNetwork(Reach silentDevices)
{
    m_error = unavailableReason();
    if (!m_error.isEmpty())
        return;
    // A namespace of this thread's own, so that plants of tests running side by side in the
    // suite's namespace never meet. Threads and programs started from here on share it.
    if (unshare(CLONE_NEWNET) != 0) {
        m_error = QStringLiteral("cannot enter a network namespace of its own: ") +
                  QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    bool ignored = false;
    run({QStringLiteral("link"), QStringLiteral("delete"), Near}, &ignored);
    // The order matters: the pair must exist before its ends are set up, and the routes appended
    // below need Near up and NearSource assigned, because the kernel refuses a src address that is
    // not local.
    QList<QStringList> steps = {
        {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")},
        {QStringLiteral("link"), QStringLiteral("add"), Near, QStringLiteral("type"),
         QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), Far},
        {QStringLiteral("link"), QStringLiteral("set"), Near, QStringLiteral("up")},
        {QStringLiteral("link"), QStringLiteral("set"), Far, QStringLiteral("up")},
        {QStringLiteral("addr"), QStringLiteral("add"), NearSource + QStringLiteral("/32"),
         QStringLiteral("dev"), Near},
    };
    const QStringList onLink = {QStringLiteral("route"),
                                QStringLiteral("add"),
                                QStringLiteral("172.17.0.0/16"),
                                QStringLiteral("dev"),
                                Near,
                                QStringLiteral("src"),
                                NearSource};
    // NearSource is a /32, so no route covers the router; onlink makes the kernel accept it as a
    // gateway all the same. The permanent neighbour entry means packets leave at once, without a
    // lookup.
    const QList<QStringList> throughRouter = {
        {QStringLiteral("neigh"), QStringLiteral("add"), Router, QStringLiteral("lladdr"),
         RouterLinkAddress, QStringLiteral("dev"), Near, QStringLiteral("nud"),
         QStringLiteral("permanent")},
        {QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("172.17.0.0/16"),
         QStringLiteral("via"), Router, QStringLiteral("dev"), Near, QStringLiteral("onlink"),
         QStringLiteral("src"), NearSource},
    };
    steps += silentDevices == Reach::OnLink ? QList<QStringList>{onLink} : throughRouter;
    for (const QStringList& step : steps) {
        if (!ip(step))
            return;
    }
}

// The namespace stays with the thread after the plant is gone, so the addresses on lo are taken
// down one by one. Deleting Near removes its peer Far and the routes over it.
PlantNetwork::~PlantNetwork()
{
    bool ignored = false;
    for (const QString& address : m_answering)
        run({QStringLiteral("addr"), QStringLiteral("delete"), address + QStringLiteral("/32"),
             QStringLiteral("dev"), QStringLiteral("lo")},
            &ignored);
    run({QStringLiteral("link"), QStringLiteral("delete"), Near}, &ignored);
}

// The kernel looks up local addresses before other routes, so a /32 on lo wins over the /16 route.
// The address is listed only once ip has succeeded.
bool PlantNetwork::answer(const QString& address)
{
    if (!m_error.isEmpty() || !address.startsWith(QLatin1String("172.17.")))
        return false;
    if (!ip({QStringLiteral("addr"), QStringLiteral("add"), address + QStringLiteral("/32"),
             QStringLiteral("dev"), QStringLiteral("lo")}))
        return false;
    m_answering.append(address);
    return true;
}

// An address that is not up returns false before ip is run, so m_error stays untouched. Once
// deleted, the address falls under the /16 route again.
bool PlantNetwork::silence(const QString& address)
{
    if (!m_answering.contains(address) ||
        !ip({QStringLiteral("addr"), QStringLiteral("delete"), address + QStringLiteral("/32"),
             QStringLiteral("dev"), QStringLiteral("lo")}))
        return false;
    m_answering.removeAll(address);
    return true;
}
