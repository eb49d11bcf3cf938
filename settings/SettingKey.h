#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

// Every setting the program reads, in the Settings file's order.
enum class SettingKey
{
    Drawing_nr_width,
    Machine_Name_width,
    Ip_adres_width,
    CPU_width,
    HMI_width,
    IO_width,
    Drawing_nr_stretch,
    Machine_Name_stretch,
    Ip_adres_stretch,
    CPU_stretch,
    HMI_stretch,
    IO_stretch,
    Width,
    Height,
    rootx,
    rooty,
    Online,
    Project,
    LocalProjectPath,
    ShowProjects,
    ProjectState,
    ProjectId,
    WatchPeriod,
    HistoryDays,
    WatchNotices,
};

enum class SettingType
{
    Integer,
    Text
};

struct SettingDefinition
{
    SettingKey key;
    std::string_view name; // as written in the file
    SettingType type;
    int integer; // the default of an Integer setting; a Text setting's default is empty
    // Written to every file; the others only once they are set, so that older files and the
    // programs that read them see exactly the keys they always had. A value of the wrong type
    // for an always-written key is reported; for the others it silently gives the default.
    bool alwaysWritten;
};

inline constexpr SettingDefinition SettingDefinitions[] = {
    {SettingKey::Drawing_nr_width, "Drawing_nr_width", SettingType::Integer, 80, true},
    {SettingKey::Machine_Name_width, "Machine_Name_width", SettingType::Integer, 280, true},
    {SettingKey::Ip_adres_width, "Ip_adres_width", SettingType::Integer, 30, true},
    {SettingKey::CPU_width, "CPU_width", SettingType::Integer, 60, true},
    {SettingKey::HMI_width, "HMI_width", SettingType::Integer, 60, true},
    {SettingKey::IO_width, "IO_width", SettingType::Integer, 60, true},
    {SettingKey::Drawing_nr_stretch, "Drawing_nr_stretch", SettingType::Integer, 1, true},
    {SettingKey::Machine_Name_stretch, "Machine_Name_stretch", SettingType::Integer, 1, true},
    {SettingKey::Ip_adres_stretch, "Ip_adres_stretch", SettingType::Integer, 1, true},
    {SettingKey::CPU_stretch, "CPU_stretch", SettingType::Integer, 1, true},
    {SettingKey::HMI_stretch, "HMI_stretch", SettingType::Integer, 1, true},
    {SettingKey::IO_stretch, "IO_stretch", SettingType::Integer, 1, true},
    {SettingKey::Width, "Width", SettingType::Integer, 1050, true},
    {SettingKey::Height, "Height", SettingType::Integer, 400, true},
    {SettingKey::rootx, "rootx", SettingType::Integer, 10, true},
    {SettingKey::rooty, "rooty", SettingType::Integer, 10, true},
    {SettingKey::Online, "Online", SettingType::Integer, 1, true},
    {SettingKey::Project, "Project", SettingType::Text, 0, true},
    {SettingKey::LocalProjectPath, "LocalProjectPath", SettingType::Text, 0, true},
    {SettingKey::ShowProjects, "ShowProjects", SettingType::Integer, 1, true},
    {SettingKey::ProjectState, "ProjectState", SettingType::Text, 0, true},
    {SettingKey::ProjectId, "ProjectId", SettingType::Integer, 0, true},
    {SettingKey::WatchPeriod, "WatchPeriod", SettingType::Integer, 5, false},
    {SettingKey::HistoryDays, "HistoryDays", SettingType::Integer, 90, false},
    {SettingKey::WatchNotices, "WatchNotices", SettingType::Integer, 1, false},
};

constexpr const SettingDefinition& definition(SettingKey key)
{
    return SettingDefinitions[static_cast<std::size_t>(key)];
}

namespace detail {
constexpr bool settingTableFollowsTheEnum()
{
    for (std::size_t i = 0; i < std::size(SettingDefinitions); ++i) {
        if (static_cast<std::size_t>(SettingDefinitions[i].key) != i)
            return false;
        // The always-written keys come first: they make up the start of every file.
        if (i > 0 && SettingDefinitions[i].alwaysWritten &&
            !SettingDefinitions[i - 1].alwaysWritten)
            return false;
    }
    return static_cast<std::size_t>(SettingKey::WatchNotices) + 1 == std::size(SettingDefinitions);
}
} // namespace detail
static_assert(detail::settingTableFollowsTheEnum(), "one row per key, in the enum's order");
