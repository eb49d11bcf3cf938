// The peak memory of importing a CSV file just under the import's size limit, over the file's
// size, for the shapes that cost a reader the most:
//   TinyRecords    lines of "1" (each refused: a machine needs a name)
//   ShortMachines  records "NNNNNNNN,a", more machines than a register holds (refused once the
//                  reader meets one machine past the bound)
//   OneHugeField   one machine whose name fills the file (refused: longer than an entry takes)
//   EmptyFields    one record of nothing but commas (refused: more fields than the header)
// Each figure is the peak resident size of a fresh process that imports the file into a new
// register, less that of one that imports a one-machine file. "reading" is the same for the
// reading and checking of the file alone, before the register is written.
#include "register/CsvExchange.h"
#include "register/CsvImportFile.h"
#include "register/MachineStore.h"

#include "jobs/JobContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

const QByteArray Header = "DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\n";
constexpr qint64 FileBytes = MaxImportBytes - 1024;

// Exit statuses of a measuring process.
constexpr int Stored = 0;
constexpr int Refused = 3;

class SilentContext final : public JobContext
{
public:
    void progress(const QString&, double) override {}
    bool isCancelled() const override { return false; }
    std::optional<int> choose(const Choice&) override { return std::nullopt; }
    bool confirm(const Question&) override { return false; }
    void tell(const Notice&) override {}
};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Header, then what records(room) gives while room is left, then end, in pieces.
QString written(const char* name, const std::function<QByteArray(qint64 room)>& records,
                const QByteArray& end = "\n")
{
    const QString path = folder().filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    file.write(Header);
    qint64 room = FileBytes - Header.size() - end.size();
    while (room > 0) {
        const QByteArray piece = records(room);
        if (piece.isEmpty())
            break;
        file.write(piece);
        room -= piece.size();
    }
    file.write(end);
    return path;
}

QByteArray repeated(const QByteArray& unit, qint64 room)
{
    const qint64 count = std::min<qint64>(room, 1 << 20) / unit.size();
    return unit.repeated(count);
}

QString shortMachines()
{
    int number = 10000000;
    return written("ShortMachines.csv", [&number](qint64 room) {
        QByteArray piece;
        while (piece.size() < (1 << 20) && piece.size() + 11 <= room)
            piece += QByteArray::number(number++) + ",a\n";
        return piece;
    });
}

// The peak resident size, in kB, of this program run as "mode FILE".
long childPeakKb(const char* program, const char* mode, const QString& file, int* status)
{
    const std::string path = file.toStdString();
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, mode, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    rusage usage{};
    if (child < 0 || wait4(child, status, 0, &usage) != child || !WIFEXITED(*status))
        return -1;
    *status = WEXITSTATUS(*status);
    return usage.ru_maxrss;
}

int measureOnce(const char* mode, const QString& file)
{
    SilentContext context;
    if (std::string(mode) == "--read") {
        const std::optional<ImportFile> read = readImportFile(file, 1, context);
        return read && read->refusal.isEmpty() ? Stored : Refused;
    }
    const QTemporaryDir dir;
    const MachineStore store(dir.filePath(QStringLiteral("Dorvik.db")));
    store.FirstStartSql();
    return importMachineData(store, 1, file, context) ? Stored : Refused;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3)
        return measureOnce(argv[1], QString::fromLocal8Bit(argv[2]));

    const QString tiny = written(
        "Tiny.csv", [](qint64) { return QByteArray(); }, "12345678,Tiny,1,,,,Cold,0\n");
    const struct
    {
        const char* shape;
        QString file;
    } shapes[] = {
        {"TinyRecords",
         written("TinyRecords.csv", [](qint64 room) { return repeated("1\n", room); })},
        {"ShortMachines", shortMachines()},
        {"OneHugeField", written("OneHugeField.csv",
                                 [first = true](qint64 room) mutable -> QByteArray {
                                     const QByteArray number = first ? "12345678," : "";
                                     first = false;
                                     return number + repeated("x", room - number.size());
                                 })},
        {"EmptyFields",
         written("EmptyFields.csv", [](qint64 room) { return repeated(",", room); })},
    };
    int failed = 0;
    for (const char* mode : {"--read", "--import"}) {
        int status = 0;
        const long base = childPeakKb(argv[0], mode, tiny, &status);
        for (const auto& shape : shapes) {
            const long peak = childPeakKb(argv[0], mode, shape.file, &status);
            const double fileMb = double(QFileInfo(shape.file).size()) / (1024 * 1024);
            if (base < 0 || peak < 0 || (status != Stored && status != Refused)) {
                std::printf("%-14s %-7s could not be measured\n", shape.shape, mode + 2);
                ++failed;
                continue;
            }
            std::printf("%-14s %-7s %-8s peak %6.0f MB over a tiny file's, %5.1f times its "
                        "%.1f MB (target under 4)\n",
                        shape.shape, mode + 2, status == Stored ? "stored" : "refused",
                        double(peak - base) / 1024, double(peak - base) / 1024 / fileMb, fileMb);
        }
    }
    return failed == 0 ? 0 : 1;
}
