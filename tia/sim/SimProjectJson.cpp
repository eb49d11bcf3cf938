/*
 * Converts a simulated project between its JSON form and the tree of Sim objects.
 * projectFromJson() creates one ProjectState and a Reader that descends from devices through items
 * to software, blocks and tag tables, passing that state to the objects that take it.
 * projectToJson() walks the same tree with free functions, one for each kind of node. The two
 * halves must use the same keys and the same defaults, because the writer leaves out several
 * values that the reader fills in again. Invalid input throws a tia::Error that names the source,
 * and no partial project is returned.
 */
#include "SimProjectJson.h"

#include "SimFiles.h"

#include <QJsonArray>

namespace tiasim {

namespace {

using openness::DeviceItemClassifications;

// Reading ------------------------------------------------------------------------------------

struct Reader
{
    // One state for the whole project: devices, items, nodes, blocks and tag tables are all built
    // with this same pointer.
    std::shared_ptr<ProjectState> state;
    QString source;

    [[noreturn]] void fail(const QString& what) const
    {
        throw tia::Error(QStringLiteral("%1 is not a valid project: %2").arg(source, what));
    }

    // For required texts: a missing key fails just like a number or null, while an empty text
    // passes. Optional texts are read with toString() and a default instead.
    QString text(const QJsonObject& json, const char* key) const
    {
        const QJsonValue value = json.value(QLatin1String(key));
        if (!value.isString())
            fail(QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
        return value.toString();
    }

    QJsonArray list(const QJsonObject& json, const char* key) const
    {
        // Only an absent key means an empty list. An explicit null is a value that is not an
        // array, so it fails.
        const QJsonValue value = json.value(QLatin1String(key));
        if (value.isUndefined())
            return {};
        if (!value.isArray())
            fail(QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
        return value.toArray();
    }

    // Converts the objects of a list with read, in their order. An entry that is not an object
    // fails here, so read may count on having one; an absent list gives an empty result.
    template <class T, class Read>
    QList<T> each(const QJsonObject& json, const char* key, Read read) const
    {
        QList<T> result;
        for (const QJsonValue& value : list(json, key)) {
            if (!value.isObject())
                fail(QStringLiteral("the entries of \"%1\" must be objects")
                         .arg(QLatin1String(key)));
            result.append(read(value.toObject()));
        }
        return result;
    }

    // Calls itself for nested members. The recursion ends at a member without "members", for which
    // each() returns an empty list.
    Member member(const QJsonObject& json) const
    {
        return {text(json, "name"), text(json, "datatype"),
                each<Member>(json, "members", [this](const QJsonObject& j) { return member(j); })};
    }

    // Name is required, but type and number fall back to GlobalDB and 1. The fallback also covers
    // values of the wrong kind: a number given as text, or as 2.5, becomes 1 without an error.
    std::shared_ptr<SimBlock> block(const QJsonObject& json) const
    {
        return std::make_shared<SimBlock>(
            state, text(json, "name"),
            json.value(QLatin1String("type")).toString(QStringLiteral("GlobalDB")),
            json.value(QLatin1String("number")).toInt(1),
            each<Member>(json, "members", [this](const QJsonObject& j) { return member(j); }));
    }

    // The name is a parameter because the outermost group is read from the software object, whose
    // "name" belongs to the software. Only nested groups read a name of their own.
    std::shared_ptr<SimBlockGroup> blockGroup(const QJsonObject& json, const QString& name) const
    {
        auto group = std::make_shared<SimBlockGroup>();
        group->name = name;
        group->blocks = each<std::shared_ptr<SimBlock>>(
            json, "blocks", [this](const QJsonObject& j) { return block(j); });
        group->groups =
            each<std::shared_ptr<SimBlockGroup>>(json, "groups", [this](const QJsonObject& j) {
                return blockGroup(j, text(j, "name"));
            });
        return group;
    }

    // SOFTWARE's "tagTables" and "tagTableGroups": the PLC tags folder.
    std::shared_ptr<SimTagTableGroup> tagTableGroup(const QJsonObject& json,
                                                    const QString& name) const
    {
        // Works like blockGroup(), but under keys of its own, since the software object holds both
        // trees side by side and "groups" is already taken by the block groups. Nested tag table
        // groups keep these longer keys.
        auto group = std::make_shared<SimTagTableGroup>();
        group->name = name;
        group->tables =
            each<std::shared_ptr<SimTagTable>>(json, "tagTables", [this](const QJsonObject& j) {
                auto table = std::make_shared<SimTagTable>(state);
                table->name = text(j, "name");
                table->constants =
                    each<UserConstant>(j, "userConstants", [this](const QJsonObject& c) {
                        return UserConstant{
                            text(c, "name"),
                            c.value(QLatin1String("dataType")).toString(QStringLiteral("Int")),
                            text(c, "value")};
                    });
                return table;
            });
        group->groups = each<std::shared_ptr<SimTagTableGroup>>(
            json, "tagTableGroups",
            [this](const QJsonObject& j) { return tagTableGroup(j, text(j, "name")); });
        return group;
    }

    // Reads an item and, through "items", those plugged in below it. Network, CPU and software are
    // optional parts that stay unset unless the JSON calls for them, and the writer tests these
    // pointers to decide which keys to write.
    std::shared_ptr<SimDeviceItem> item(const QJsonObject& json) const
    {
        auto item = std::make_shared<SimDeviceItem>(state);
        item->name = text(json, "name");
        const QString classification =
            json.value(QLatin1String("classification")).toString(QStringLiteral("None"));
        // An absent classification counts as "None" and leaves the item's initial value alone.
        // Other spellings, "cpu" among them, are refused.
        if (classification == QLatin1String("CPU"))
            item->classification = DeviceItemClassifications::CPU;
        else if (classification == QLatin1String("HM"))
            item->classification = DeviceItemClassifications::HM;
        else if (classification != QLatin1String("None"))
            fail(QStringLiteral("unknown classification \"%1\"").arg(classification));
        // The local variable item hides the method of that name, hence this->.
        item->items = each<std::shared_ptr<SimDeviceItem>>(
            json, "items", [this](const QJsonObject& j) { return this->item(j); });
        // The presence of the key decides, not its content: "nodes": [] gives an interface without
        // nodes, no key gives no interface. An entry that is not a text becomes an empty address.
        if (json.contains(QLatin1String("nodes"))) {
            item->network = std::make_shared<SimNetworkInterface>();
            for (const QJsonValue& address : list(json, "nodes"))
                item->network->nodes.append(std::make_shared<SimNode>(state, address.toString()));
        }
        // "answers", "onlineProvider" and "software" are looked at for a CPU only; on other items
        // they are ignored. Both flags are true when absent.
        if (item->classification == DeviceItemClassifications::CPU) {
            item->cpu = std::make_shared<Cpu>();
            item->cpu->name = item->name;
            item->cpu->answers = json.value(QLatin1String("answers")).toBool(true);
            item->onlineProvider = json.value(QLatin1String("onlineProvider")).toBool(true);
            if (json.contains(QLatin1String("software"))) {
                // A value that is not an object reads as an empty one, which gives software named
                // after the item with empty block and tag table trees.
                const QJsonObject software = json.value(QLatin1String("software")).toObject();
                item->software = std::make_shared<SimSoftware>();
                item->software->name = software.value(QLatin1String("name")).toString(item->name);
                // Both roots are always set together, and itemJson() relies on that when it
                // dereferences them. Their fixed names are not stored in the JSON.
                item->software->root = blockGroup(software, QStringLiteral("Program blocks"));
                item->software->tagTables = tagTableGroup(software, QStringLiteral("PLC tags"));
            }
        }
        return item;
    }

    std::shared_ptr<SimDevice> device(const QJsonObject& json) const
    {
        auto device = std::make_shared<SimDevice>(state);
        device->name = text(json, "name");
        device->items = each<std::shared_ptr<SimDeviceItem>>(
            json, "items", [this](const QJsonObject& j) { return item(j); });
        return device;
    }

    // The name is passed in because the ungrouped devices are read through this method too, from
    // an object that has none.
    std::shared_ptr<SimDeviceGroup> group(const QJsonObject& json, const QString& name) const
    {
        auto group = std::make_shared<SimDeviceGroup>();
        group->name = name;
        group->devices = each<std::shared_ptr<SimDevice>>(
            json, "devices", [this](const QJsonObject& j) { return device(j); });
        group->groups =
            each<std::shared_ptr<SimDeviceGroup>>(json, "groups", [this](const QJsonObject& j) {
                // The local variable group hides the method, as in item().
                return this->group(j, text(j, "name"));
            });
        return group;
    }
};

// Writing ------------------------------------------------------------------------------------

QJsonArray membersJson(const QList<Member>& members)
{
    QJsonArray result;
    for (const Member& member : members) {
        QJsonObject json{{QStringLiteral("name"), member.name},
                         {QStringLiteral("datatype"), member.datatype}};
        // Left out for a plain member; the reader takes the missing key as an empty list, so
        // nothing is lost.
        if (!member.members.isEmpty())
            json.insert(QStringLiteral("members"), membersJson(member.members));
        result.append(json);
    }
    return result;
}

// Returns the group without its name. The caller adds it, because for the root the "name" key has
// to hold the software's name instead.
QJsonObject blockGroupJson(const SimBlockGroup& group)
{
    QJsonArray blocks;
    for (const auto& block : group.blocks)
        blocks.append(QJsonObject{{QStringLiteral("name"), block->Name()},
                                  {QStringLiteral("type"), block->type()},
                                  {QStringLiteral("number"), block->number()},
                                  {QStringLiteral("members"), membersJson(block->members())}});
    QJsonArray groups;
    for (const auto& sub : group.groups) {
        QJsonObject json = blockGroupJson(*sub);
        // Only nested groups get here, and blockGroup() requires this name when it reads them
        // back.
        json.insert(QStringLiteral("name"), sub->name);
        groups.append(json);
    }
    return {{QStringLiteral("blocks"), blocks}, {QStringLiteral("groups"), groups}};
}

// Leaves out the group's own name for the same reason as blockGroupJson(). Its two keys must
// differ from "blocks" and "groups", as itemJson() merges both results into one object.
QJsonObject tagTableGroupJson(const SimTagTableGroup& group)
{
    QJsonArray tables;
    for (const auto& table : group.tables) {
        QJsonArray constants;
        for (const UserConstant& constant : table->constants)
            constants.append(QJsonObject{{QStringLiteral("name"), constant.name},
                                         {QStringLiteral("dataType"), constant.dataType},
                                         {QStringLiteral("value"), constant.value}});
        tables.append(QJsonObject{{QStringLiteral("name"), table->name},
                                  {QStringLiteral("userConstants"), constants}});
    }
    QJsonArray groups;
    for (const auto& sub : group.groups) {
        QJsonObject json = tagTableGroupJson(*sub);
        json.insert(QStringLiteral("name"), sub->name);
        groups.append(json);
    }
    return {{QStringLiteral("tagTables"), tables}, {QStringLiteral("tagTableGroups"), groups}};
}

QJsonObject itemJson(const SimDeviceItem& item)
{
    QJsonObject json{{QStringLiteral("name"), item.name}};
    // No key is written for an item that is neither CPU nor HM, which the reader takes as "None".
    if (item.classification == DeviceItemClassifications::CPU)
        json.insert(QStringLiteral("classification"), QStringLiteral("CPU"));
    else if (item.classification == DeviceItemClassifications::HM)
        json.insert(QStringLiteral("classification"), QStringLiteral("HM"));
    QJsonArray items;
    for (const auto& sub : item.items)
        items.append(itemJson(*sub));
    if (!items.isEmpty())
        json.insert(QStringLiteral("items"), items);
    // Written even when the list is empty, because the key alone tells the reader that the item
    // has an interface.
    if (item.network) {
        QJsonArray nodes;
        for (const auto& node : item.network->nodes)
            nodes.append(node->address());
        json.insert(QStringLiteral("nodes"), nodes);
    }
    // Item and CPU flags go side by side into the item's object, where the reader looks for them
    // once the classification is CPU.
    if (item.cpu) {
        json.insert(QStringLiteral("answers"), item.cpu->answers);
        json.insert(QStringLiteral("onlineProvider"), item.onlineProvider);
    }
    if (item.software) {
        QJsonObject software = blockGroupJson(*item.software->root);
        software.insert(QStringLiteral("name"), item.software->name);
        const QJsonObject tags = tagTableGroupJson(*item.software->tagTables);
        // Lays the tag table keys beside "blocks", "groups" and "name" in the one software object.
        // insert() would replace an equal key, so a new key in either tree must not clash with the
        // other's.
        for (auto entry = tags.begin(); entry != tags.end(); ++entry)
            software.insert(entry.key(), entry.value());
        json.insert(QStringLiteral("software"), software);
    }
    return json;
}

QJsonObject deviceJson(const SimDevice& device)
{
    QJsonArray items;
    for (const auto& item : device.items)
        items.append(itemJson(*item));
    return {{QStringLiteral("name"), device.name}, {QStringLiteral("items"), items}};
}

// Shared by the project's own devices, the ungrouped ones and those of each device group, so all
// three lists have the same layout.
QJsonArray devicesJson(const QList<std::shared_ptr<SimDevice>>& devices)
{
    QJsonArray result;
    for (const auto& device : devices)
        result.append(deviceJson(*device));
    return result;
}

// Unlike the block and tag table groups, a device group writes its own name, since every group
// that comes through here is a named one.
QJsonObject groupJson(const SimDeviceGroup& group)
{
    QJsonArray groups;
    for (const auto& sub : group.groups)
        groups.append(groupJson(*sub));
    return {{QStringLiteral("name"), group.name},
            {QStringLiteral("devices"), devicesJson(group.devices)},
            {QStringLiteral("groups"), groups}};
}

} // namespace

std::shared_ptr<SimProject> projectFromJson(const QJsonObject& json, const QString& version,
                                            const QString& source)
{
    // Filled before the Reader is made, as the objects it builds receive this pointer. The version
    // comes from the caller and is not looked up in the JSON.
    auto state = std::make_shared<ProjectState>();
    state->version = version;
    const Reader reader{state, source};
    auto project = std::make_shared<SimProject>();
    project->state = state;
    project->name = reader.text(json, "name");
    // Optional: a missing or non-object "failures" gives no entries, and a value that is not a
    // text is stored as an empty one.
    const QJsonObject failures = json.value(QLatin1String("failures")).toObject();
    for (auto failure = failures.begin(); failure != failures.end(); ++failure)
        project->failures.insert(failure.key(), failure.value().toString());
    project->devices = reader.each<std::shared_ptr<SimDevice>>(
        json, "devices", [&](const QJsonObject& j) { return reader.device(j); });
    // The JSON holds these devices as a plain list, so it is wrapped in an object of the form
    // group() reads. Without the key the group is empty but still set, which projectToJson() needs
    // when it dereferences ungrouped.
    QJsonObject ungrouped;
    ungrouped.insert(QStringLiteral("devices"), reader.list(json, "ungroupedDevices"));
    project->ungrouped = reader.group(ungrouped, QStringLiteral("Ungrouped devices"));
    project->groups = reader.each<std::shared_ptr<SimDeviceGroup>>(
        json, "deviceGroups",
        [&](const QJsonObject& j) { return reader.group(j, reader.text(j, "name")); });
    return project;
}

// Expects ungrouped and every pointer in the lists to be set. Of the ungrouped group only the
// devices are written; its name is fixed in projectFromJson(), which gives it no subgroups.
QJsonObject projectToJson(const SimProject& project)
{
    QJsonObject failures;
    for (auto failure = project.failures.begin(); failure != project.failures.end(); ++failure)
        failures.insert(failure.key(), failure.value());
    QJsonArray groups;
    for (const auto& group : project.groups)
        groups.append(groupJson(*group));
    QJsonObject json{{QStringLiteral("format"), ProjectFormat},
                     {QStringLiteral("name"), project.name},
                     {QStringLiteral("devices"), devicesJson(project.devices)},
                     {QStringLiteral("ungroupedDevices"), devicesJson(project.ungrouped->devices)},
                     {QStringLiteral("deviceGroups"), groups}};
    // Omitted when empty, which reads back as the same empty set.
    if (!failures.isEmpty())
        json.insert(QStringLiteral("failures"), failures);
    return json;
}

} // namespace tiasim
