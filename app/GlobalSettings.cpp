/*
 * Builds the settings record from a fixed table of defaults, lays a Settings file's object over it
 * and turns the record back into text. Loading runs from loadSettingsFile through merge, which
 * checks each known key against the kind in that table before it lets the value in; when something
 * is wrong, the file is copied aside and problem() words it for the user. Saving runs from
 * saveSettingsFile through fileText to writeJson. The typed getters rely on merge having refused
 * values of the wrong kind.
 */
#include "GlobalSettings.h"

#include "ui/WholeFileSave.h"

#include <QFile>
#include <QFileInfo>

namespace {

enum class Kind
{
    Integer,
    Text
};

struct Default
{
    const char* key;
    Kind kind;
    // Read for Kind::Integer entries only; the constructor ignores it for a Text entry.
    int integer;
};

// The order here is the order of these keys in the written file, because the record keeps keys as
// they were first inserted and later assignments leave their places alone.
constexpr Default Defaults[] = {
    {"Drawing_nr_width", Kind::Integer, 80},
    {"Machine_Name_width", Kind::Integer, 280},
    {"Ip_adres_width", Kind::Integer, 30},
    {"CPU_width", Kind::Integer, 60},
    {"HMI_width", Kind::Integer, 60},
    {"IO_width", Kind::Integer, 60},
    {"Drawing_nr_stretch", Kind::Integer, 1},
    {"Machine_Name_stretch", Kind::Integer, 1},
    {"Ip_adres_stretch", Kind::Integer, 1},
    {"CPU_stretch", Kind::Integer, 1},
    {"HMI_stretch", Kind::Integer, 1},
    {"IO_stretch", Kind::Integer, 1},
    {"Width", Kind::Integer, 1050},
    {"Height", Kind::Integer, 400},
    {"rootx", Kind::Integer, 10},
    {"rooty", Kind::Integer, 10},
    {"Online", Kind::Integer, 1},
    {"Project", Kind::Text, 0},
    {"LocalProjectPath", Kind::Text, 0},
    {"ShowProjects", Kind::Integer, 1},
    {"ProjectState", Kind::Text, 0},
    {"ProjectId", Kind::Integer, 0},
};

// Null means the key is not one of the program's own; merge then keeps its value without a type
// check.
const Default* findDefault(const std::string& key)
{
    for (const Default& entry : Defaults) {
        if (key == entry.key)
            return &entry;
    }
    return nullptr;
}

// The parser stores 80 as unsigned and -80 as signed, so both forms are tested, each in its own
// 64-bit type. 2147483647 passes; 2147483648 does not, and get<int>() would have turned it into
// another number without an error. Fractions, 80.0 included, and true or false are neither form
// and fail.
bool fitsInt(const GlobalSettings::Json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto number = value.get<std::int64_t>();
        return number >= std::numeric_limits<int>::min() &&
               number <= std::numeric_limits<int>::max();
    }
    return value.is_number_unsigned() &&
           value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
}

bool hasKind(const GlobalSettings::Json& value, Kind kind)
{
    return kind == Kind::Text ? value.is_string() : fitsInt(value);
}

// Writes value the way the Settings file has always been written: ", " between items,
// ": " after keys, everything outside ASCII as \u escapes.
void writeJson(const GlobalSettings::Json& value, std::string& out)
{
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first)
                out += ", ";
            first = false;
            // The key goes through dump() as a string, so quotes, backslashes and non-ASCII
            // letters in it are escaped like those in values.
            out += GlobalSettings::Json(key).dump(-1, ' ', true);
            out += ": ";
            writeJson(member, out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out += ", ";
            first = false;
            writeJson(element, out);
        }
        out += ']';
    } else {
        out += value.dump(-1, ' ', true);
    }
}

} // namespace

GlobalSettings::GlobalSettings() : m_record(Json::object())
{
    for (const Default& entry : Defaults) {
        if (entry.kind == Kind::Text)
            m_record[entry.key] = "";
        else
            m_record[entry.key] = entry.integer;
    }
}

// at() throws for a key the record does not hold, and get() throws for a text value, so callers
// name a key of the right kind.
int GlobalSettings::integer(const char* key) const
{
    return m_record.at(key).get<int>();
}

QString GlobalSettings::text(const char* key) const
{
    return QString::fromStdString(m_record.at(key).get<std::string>());
}

void GlobalSettings::setInteger(const char* key, int value)
{
    m_record[key] = value;
}

void GlobalSettings::setText(const char* key, const QString& value)
{
    m_record[key] = value.toStdString();
}

GlobalSettings::MergeResult GlobalSettings::merge(const QByteArray& fileContents)
{
    MergeResult result;
    // Copying, comparing and writing a value recurse once per level, so a deeper file would
    // end the program on a stack overflow; its deep parts are not even built.
    bool tooDeep = false;
    // Depth counts from 0 at the outermost object, so 64 nested levels pass and the start of a
    // 65th, at depth 64, sets tooDeep. From then on the callback returns false and the parser
    // drops what it reads.
    const auto limitDepth = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= MaxDepth)
            tooDeep = true;
        return !tooDeep;
    };
    // The last argument makes a syntax error give a discarded value instead of an exception.
    Json parsed =
        Json::parse(fileContents.constBegin(), fileContents.constEnd(), limitDepth, false);
    // Tested before is_discarded(), because dropping values can leave the whole result discarded,
    // and the user would then be told of invalid JSON.
    if (tooDeep) {
        result.fileUsable = false;
        result.reason = QStringLiteral("its values nest deeper than %1 levels").arg(MaxDepth);
        return result;
    }
    if (parsed.is_discarded()) {
        result.fileUsable = false;
        result.reason = QStringLiteral("it is not valid JSON");
        return result;
    }
    if (!parsed.is_object()) {
        result.fileUsable = false;
        result.reason = QStringLiteral("it does not hold a JSON object");
        return result;
    }
    // Nothing above touches the record, so an unusable file leaves it as it was. From here only
    // single keys are refused: with "Width" as text and "Height" as 500, Height is taken, while
    // Width keeps its earlier value and is listed in badKeys.
    for (auto& [key, value] : parsed.items()) {
        const Default* known = findDefault(key);
        if (known && !hasKind(value, known->kind)) {
            result.badKeys.append(QString::fromStdString(key));
            continue;
        }
        m_record[key] = value;
    }
    if (!result.badKeys.isEmpty())
        result.reason = QStringLiteral("these settings have a value of the wrong type: ") +
                        result.badKeys.join(QStringLiteral(", "));
    return result;
}

QByteArray GlobalSettings::fileText() const
{
    std::string out;
    writeJson(m_record, out);
    return QByteArray::fromStdString(out);
}

QString SettingsLoad::problem() const
{
    if (!exists || merge.clean())
        return QString();
    QString text =
        QStringLiteral("The Settings file could not be used completely: ") + merge.reason +
        QStringLiteral(".\nDorvik starts with the default ") +
        (merge.fileUsable ? QStringLiteral("for those settings") : QStringLiteral("settings")) +
        QStringLiteral(".");
    if (!keptCopy.isEmpty())
        text += QStringLiteral("\nThe file was kept as ") + keptCopy + QStringLiteral(".");
    return text;
}

namespace {

// For "Settings" it tries "Settings.bad", then "Settings.bad.1", "Settings.bad.2" and so on until
// a name is free.
QString freeBadName(const QString& path)
{
    QString candidate = path + QStringLiteral(".bad");
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".bad.") + QString::number(n);
    return candidate;
}

} // namespace

SettingsLoad loadSettingsFile(const QString& path, GlobalSettings& settings)
{
    SettingsLoad load;
    QFile file(path);
    if (!file.exists())
        return load;
    load.exists = true;
    if (!file.open(QIODevice::ReadOnly)) {
        load.merge.fileUsable = false;
        load.merge.reason =
            QStringLiteral("it cannot be read (") + file.errorString() + QLatin1Char(')');
    } else {
        load.merge = settings.merge(file.readAll());
        file.close();
    }
    if (!load.merge.clean()) {
        // When the copy fails, keptCopy stays empty and problem() leaves out the sentence about
        // the kept file.
        const QString copy = freeBadName(path);
        if (QFile::copy(path, copy))
            load.keptCopy = copy;
    }
    return load;
}

// Keys the program does not know are written too, since merge put them in the record.
bool saveSettingsFile(const QString& path, const GlobalSettings& settings, QString* error)
{
    return ui::saveWholeFile(path, settings.fileText(), error, true);
}
