/*
 * Keeps the settings as one ordered JSON object and carries it from and to a file.
 * loadSettingsFile reads a limited number of bytes and gives them to merge, which parses them
 * through SettingsReader and moves the accepted members into m_record; fileText turns the record
 * back into text for saveSettingsFile. The getters look into m_record on each call and fall back
 * on the table of definitions. Whatever alters a filled record takes values() before and calls
 * tellChangesSince after, so changed goes out when the whole alteration is in place.
 */
#include "GlobalSettings.h"

#include "ui/WholeFileSave.h"

#include <QFile>
#include <QFileInfo>

#include <unordered_map>
#include <unordered_set>

namespace {

// Null means a key the program does not know; merge carries such a key along without judging its
// type.
const SettingDefinition* findDefinition(const std::string& name)
{
    for (const SettingDefinition& entry : SettingDefinitions) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

std::string nameOf(SettingKey key)
{
    return std::string(definition(key).name);
}

bool fitsInt(const GlobalSettings::Json& value)
{
    // is_number_integer is also true for unsigned values, hence the second test. The unsigned ones
    // are compared as unsigned below, so 3000000000 is refused instead of wrapping to a negative
    // int.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto number = value.get<std::int64_t>();
        return number >= std::numeric_limits<int>::min() &&
               number <= std::numeric_limits<int>::max();
    }
    return value.is_number_unsigned() &&
           value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
}

bool hasType(const GlobalSettings::Json& value, SettingType type)
{
    return type == SettingType::Text ? value.is_string() : fitsInt(value);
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
            // Dumped as a JSON string of its own, so that quotes and control characters in a key
            // are escaped too.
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

// Builds the parsed value as nlohmann's own parser does, but finds an object's keys through a
// hash: its ordered objects look a key up from their first one, which made reading a file with
// many keys take time in the square of their number.
class SettingsReader
{
public:
    using Json = GlobalSettings::Json;

    // sax_parse calls these in the order of the text and stops as soon as one returns false.
    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(Json::number_integer_t value) { return put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return put(value); }
    bool string(Json::string_t& value) { return put(std::move(value)); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& key)
    {
        Open& object = m_open.back();
        auto& members = object.value->get_ref<Json::object_t&>();
        // The map holds positions and not pointers, because members is a vector that may move its
        // elements when it grows.
        const auto [found, added] = object.keys.try_emplace(key, members.size());
        if (added)
            members.emplace_back(key, nullptr);
        // A repeated key keeps its first place and takes the last value, as nlohmann's does.
        m_slot = &(members.begin() + static_cast<std::ptrdiff_t>(found->second))->second;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&)
    {
        // Leaves tooDeep false, which is how merge tells broken JSON from JSON that nests too
        // deep.
        return false;
    }

    Json root;
    bool tooDeep = false;

private:
    struct Open
    {
        // Points into the tree under root. It stays valid while this container is open, since its
        // parent gets no new member until it closes.
        Json* value;
        std::unordered_map<std::string, std::size_t> keys;
    };

    // Returns where the value now lives, so that open can keep a pointer to it.
    Json* place(Json&& value)
    {
        if (m_open.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *m_open.back().value;
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }
    bool put(Json&& value)
    {
        place(std::move(value));
        return true;
    }
    // Copying, comparing and writing a value recurse once per level, so a deeper file would
    // end the program on a stack overflow; its deep parts are not even built.
    bool open(Json&& value)
    {
        // Counted before the new container is added: 64 may be open at once, and the 65th ends the
        // parse.
        if (m_open.size() >= GlobalSettings::MaxDepth) {
            tooDeep = true;
            return false;
        }
        m_open.push_back({place(std::move(value)), {}});
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }

    std::vector<Open> m_open;
    // Where the next value of the innermost object goes. It is out of date once a nested container
    // closes, but in JSON a key comes before the next member, and key() sets it anew.
    Json* m_slot = nullptr;
};

} // namespace

GlobalSettings::GlobalSettings(QObject* parent) : QObject(parent)
{
    reset();
}

void GlobalSettings::reset()
{
    // In the constructor the record is still null, so before stays empty and no signal is sent.
    const Values before = m_record.is_object() ? values() : Values();
    m_record = Json::object();
    for (const SettingDefinition& entry : SettingDefinitions) {
        // Keys skipped here are absent from the record, so reading them gives the default from the
        // table.
        if (!entry.alwaysWritten)
            continue;
        if (entry.type == SettingType::Text)
            m_record[std::string(entry.name)] = "";
        else
            m_record[std::string(entry.name)] = entry.integer;
    }
    if (!before.empty())
        tellChangesSince(before);
}

int GlobalSettings::integer(SettingKey key) const
{
    Q_ASSERT(definition(key).type == SettingType::Integer);
    const auto found = m_record.find(nameOf(key));
    // The type is checked on reading as well, because merge stores a wrong value for a key that is
    // not always written: WatchPeriod set to "x" reads as 5.
    return found != m_record.end() && fitsInt(*found) ? found->get<int>() : definition(key).integer;
}

QString GlobalSettings::text(SettingKey key) const
{
    Q_ASSERT(definition(key).type == SettingType::Text);
    const auto found = m_record.find(nameOf(key));
    return found != m_record.end() && found->is_string()
               ? QString::fromStdString(found->get<std::string>())
               : QString();
}

void GlobalSettings::setInteger(SettingKey key, int value)
{
    Q_ASSERT(definition(key).type == SettingType::Integer);
    const Values before = values();
    // A key not yet in the record is appended and from then on written to the file. Setting
    // WatchPeriod to 5 while it is absent does this without a signal, since its value read as 5
    // before.
    m_record[nameOf(key)] = value;
    tellChangesSince(before);
}

void GlobalSettings::setText(SettingKey key, const QString& value)
{
    Q_ASSERT(definition(key).type == SettingType::Text);
    const Values before = values();
    m_record[nameOf(key)] = value.toStdString();
    tellChangesSince(before);
}

// Holds the values as the getters give them, defaults included, in the order of
// SettingDefinitions. tellChangesSince relies on that order to find the key for an index.
GlobalSettings::Values GlobalSettings::values() const
{
    Values all;
    all.reserve(std::size(SettingDefinitions));
    for (const SettingDefinition& entry : SettingDefinitions) {
        if (entry.type == SettingType::Text)
            all.emplace_back(text(entry.key).toStdString());
        else
            all.emplace_back(integer(entry.key));
    }
    return all;
}

void GlobalSettings::tellChangesSince(const Values& before)
{
    // Both lists are copies, so a slot that sets another setting does not disturb this loop.
    const Values after = values();
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] != before[i])
            Q_EMIT changed(SettingDefinitions[i].key);
    }
}

GlobalSettings::MergeResult GlobalSettings::merge(const QByteArray& fileContents)
{
    MergeResult result;
    SettingsReader reader;
    // The last argument makes the parse strict: anything but white space after the first value
    // makes the file invalid.
    const bool parsed = Json::sax_parse(fileContents.constBegin(), fileContents.constEnd(), &reader,
                                        nlohmann::json::input_format_t::json, true);
    // Asked before parsed, which is false in this case too and would give the wrong reason.
    if (reader.tooDeep) {
        result.fileUsable = false;
        result.reason = QStringLiteral("its values nest deeper than %1 levels").arg(MaxDepth);
        return result;
    }
    if (!parsed) {
        result.fileUsable = false;
        result.reason = QStringLiteral("it is not valid JSON");
        return result;
    }
    if (!reader.root.is_object()) {
        result.fileUsable = false;
        result.reason = QStringLiteral("it does not hold a JSON object");
        return result;
    }
    // The returns above come before this point, so a file that is refused leaves the record as it
    // was.
    const Values before = values();
    // Reaches the vector beneath the object, so that new keys are appended without a search
    // through all earlier ones. This cannot add a key twice: present covers those already in the
    // record, and the reader has merged repeats within the file.
    auto& record = m_record.get_ref<Json::object_t&>();
    std::unordered_set<std::string> present;
    for (const auto& entry : record)
        present.insert(entry.first);
    for (auto& [key, value] : reader.root.get_ref<Json::object_t&>()) {
        const SettingDefinition* known = findDefinition(key);
        // With {"Width": "x"} the record keeps the Width it had and badKeys names it; the other
        // members are still merged.
        if (known && known->alwaysWritten && !hasType(value, known->type)) {
            result.badKeys.append(QString::fromStdString(key));
            continue;
        }
        // The known keys come first, so looking them up stays short.
        if (present.count(key))
            m_record[key] = std::move(value);
        else
            record.emplace_back(key, std::move(value));
    }
    tellChangesSince(before);
    // Here fileUsable stays true, and problem() then speaks of defaults for those settings alone.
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

// The newest unusable file is kept once: met again unchanged (the command line never
// rewrites it), it is not copied again, however large it is.
QString keepUnusable(const QString& path)
{
    const QString copy = path + QStringLiteral(".bad");
    const QFileInfo file(path);
    const QFileInfo kept(copy);
    // Equal size and a copy no older than the file count as the same content; the bytes are not
    // compared.
    if (kept.isFile() && !kept.isSymLink() && kept.size() == file.size() &&
        kept.lastModified() >= file.lastModified())
        return copy;
    // QFile::copy does not overwrite, so an older copy has to go first. If copying fails, the
    // empty result makes problem() leave out where the file was kept.
    QFile::remove(copy);
    return QFile::copy(path, copy) ? copy : QString();
}

} // namespace

SettingsLoad loadSettingsFile(const QString& path, GlobalSettings& settings)
{
    SettingsLoad load;
    QFile file(path);
    // A missing file is no problem: exists stays false and settings is not touched.
    if (!file.exists())
        return load;
    load.exists = true;
    if (!file.open(QIODevice::ReadOnly)) {
        load.merge.fileUsable = false;
        load.merge.reason =
            QStringLiteral("it cannot be read (") + file.errorString() + QLatin1Char(')');
    } else {
        // Read one byte past the limit, so that a pipe tells its size as a file does.
        const QByteArray contents = file.read(GlobalSettings::MaxFileBytes + 1);
        file.close();
        // Exactly 1048576 bytes are still accepted; the one extra byte read shows that there is
        // more.
        if (contents.size() > GlobalSettings::MaxFileBytes) {
            load.merge.fileUsable = false;
            load.merge.reason = QStringLiteral("it is larger than %1 MB")
                                    .arg(GlobalSettings::MaxFileBytes / (1024 * 1024));
        } else {
            load.merge = settings.merge(contents);
        }
    }
    // Wrong types alone also make the result not clean, so a file with a single bad value is kept
    // as well.
    if (!load.merge.clean())
        load.keptCopy = keepUnusable(path);
    return load;
}

bool saveSettingsFile(const QString& path, const GlobalSettings& settings, QString* error)
{
    return ui::saveWholeFile(path, settings.fileText(), error, true);
}
