/*
 * Checks the settings from memory to disk: defaults, merging of a JSON file, the exact text
 * written back, and what happens to files that cannot be used. merge() takes known keys into typed
 * values, keeps unknown ones as they were, and reports what it could not use; fileText() produces
 * the text that saveSettingsFile() stores. loadSettingsFile() adds the handling of missing,
 * oversized and damaged files, including the copy kept beside them. The last test covers the saved
 * window position against the monitors present.
 */
#include "settings/GlobalSettings.h"
#include "FuzzCorpus.h"
#include "app/MonitorCheck.h"
#include "fuzz/SettingsFuzzCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// The adjacent literals join into a single line. Key order and the spaces after commas and colons
// count, since the tests compare bytes.
const QByteArray DefaultFile =
    R"({"Drawing_nr_width": 80, "Machine_Name_width": 280, "Ip_adres_width": 30, "CPU_width": 60, )"
    R"("HMI_width": 60, "IO_width": 60, "Drawing_nr_stretch": 1, "Machine_Name_stretch": 1, )"
    R"("Ip_adres_stretch": 1, "CPU_stretch": 1, "HMI_stretch": 1, "IO_stretch": 1, "Width": 1050, )"
    R"("Height": 400, "rootx": 10, "rooty": 10, "Online": 1, "Project": "", "LocalProjectPath": "", )"
    R"("ShowProjects": 1, "ProjectState": "", "ProjectId": 0})";

TEST(GlobalSettings, DefaultsAreWrittenAsOneLineInTheirOrder)
{
    EXPECT_EQ(GlobalSettings().fileText(), DefaultFile);
}

TEST(GlobalSettings, MergeKeepsUnknownKeysAfterTheKnownOnesInFileOrder)
{
    GlobalSettings settings;
    const auto result = settings.merge(
        R"({"zeta": {"b": [1, 2.5, null, true]}, "rootx": -1920, "alpha": "caf\u00e9 \ud83d\ude00",)"
        R"( "LocalProjectPath": "D:\\Projects/Plant \u00c5", "Width": 1200})");
    EXPECT_TRUE(result.clean());
    const QByteArray text = settings.fileText();
    EXPECT_TRUE(text.startsWith(R"({"Drawing_nr_width": 80,)"));
    EXPECT_TRUE(text.contains(R"("Width": 1200, "Height": 400, "rootx": -1920, "rooty": 10,)"));
    // zeta stays ahead of alpha: unknown keys keep the order of the file and are not sorted.
    EXPECT_TRUE(text.endsWith(
        R"("ProjectId": 0, "zeta": {"b": [1, 2.5, null, true]}, "alpha": "caf\u00e9 \ud83d\ude00"})"));
    EXPECT_TRUE(text.contains(R"("LocalProjectPath": "D:\\Projects/Plant \u00c5")"));
    // Unlike the raw literals above, this one is decoded by C++: one backslash and the character
    // itself, which is the value the program works with.
    EXPECT_EQ(settings.text(SettingKey::LocalProjectPath),
              QString::fromUtf8("D:\\Projects/Plant \u00c5"));
    // The file is pure ASCII, with other characters escaped. The cast matters where char is
    // signed: a byte such as 0xC3 would be negative there and pass the comparison.
    for (char c : text)
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80);
}

// The watch's keys are written only once set: a file without them, or with a value of another
// type, gives their default, and the value the file held stays in it as it was.
TEST(GlobalSettings, AKeyWrittenOnlyOnceSetFallsBackToItsDefault)
{
    GlobalSettings settings;
    // Far is an unknown key whose value, 2 to the power 32, does not fit a 32-bit integer; it has
    // to come back unchanged all the same.
    const QByteArray file = R"({"WatchPeriod": 2, "HistoryDays": "30", "WatchNotices": 1.5,)"
                            R"( "Far": 4294967296})";
    // Clean despite the two values of a wrong type: for these keys the fallback is silent, unlike
    // for the keys that are always written.
    EXPECT_TRUE(settings.merge(file).clean());
    EXPECT_EQ(settings.integer(SettingKey::WatchPeriod), 2);
    EXPECT_EQ(settings.integer(SettingKey::HistoryDays), 90);
    EXPECT_EQ(settings.integer(SettingKey::WatchNotices), 1);
    // mid(1) drops the opening brace, so the rest of the input has to close the written text byte
    // for byte.
    EXPECT_TRUE(settings.fileText().endsWith(file.mid(1)));
    GlobalSettings fresh;
    EXPECT_EQ(fresh.integer(SettingKey::WatchPeriod), 5);
    fresh.setInteger(SettingKey::WatchPeriod, 10);
    EXPECT_TRUE(fresh.fileText().endsWith(R"("ProjectId": 0, "WatchPeriod": 10})"));
    // Reset also forgets that the key was set, so it disappears from the text again.
    fresh.reset();
    EXPECT_EQ(fresh.fileText(), DefaultFile);
}

// Every key: its default, a value set and written, read back from the file, and the one change
// it announces.
TEST(GlobalSettings, EveryKeyKeepsItsDefaultAndRoundTripsThroughTheFile)
{
    // Each value set differs from the default, so a value that got lost cannot pass as kept. Among
    // them are both ends of the int range; the smallest is spelled -2147483647 - 1 because
    // 2147483648 alone does not fit an int.
    struct Case
    {
        SettingKey key;
        QVariant byDefault;
        QVariant set;
    } cases[] = {
        {SettingKey::Drawing_nr_width, 80, 81},
        {SettingKey::Machine_Name_width, 280, 0},
        {SettingKey::Ip_adres_width, 30, -1},
        {SettingKey::CPU_width, 60, 61},
        {SettingKey::HMI_width, 60, 62},
        {SettingKey::IO_width, 60, 63},
        {SettingKey::Drawing_nr_stretch, 1, 0},
        {SettingKey::Machine_Name_stretch, 1, 0},
        {SettingKey::Ip_adres_stretch, 1, 0},
        {SettingKey::CPU_stretch, 1, 0},
        {SettingKey::HMI_stretch, 1, 0},
        {SettingKey::IO_stretch, 1, 0},
        {SettingKey::Width, 1050, 1920},
        {SettingKey::Height, 400, 1080},
        {SettingKey::rootx, 10, -1920},
        {SettingKey::rooty, 10, 2147483647},
        {SettingKey::Online, 1, 0},
        {SettingKey::Project, QString(), QStringLiteral("Plant 7")},
        {SettingKey::LocalProjectPath, QString(), QString::fromUtf8("D:\\Projekte/\u00c5 \"x\"")},
        {SettingKey::ShowProjects, 1, 0},
        {SettingKey::ProjectState, QString(), QStringLiteral("open")},
        {SettingKey::ProjectId, 0, -2147483647 - 1},
        {SettingKey::WatchPeriod, 5, 1},
        {SettingKey::HistoryDays, 90, 365},
        {SettingKey::WatchNotices, 1, 0},
    };
    // Ties the table to the definitions: adding a key without a case here fails the test.
    ASSERT_EQ(std::size(cases), std::size(SettingDefinitions)) << "a key without a case";
    // Text and integer keys have separate accessors, so the definition's type picks the one to
    // call.
    const auto value = [](const GlobalSettings& settings, SettingKey key) {
        return definition(key).type == SettingType::Text ? QVariant(settings.text(key))
                                                         : QVariant(settings.integer(key));
    };
    for (const Case& c : cases) {
        const char* name = definition(c.key).name.data();
        GlobalSettings settings;
        EXPECT_EQ(value(settings, c.key), c.byDefault) << name;
        // Collects the announcements of both objects below: first from setting the value, then
        // from merging the file.
        QList<SettingKey> changes;
        QObject::connect(&settings, &GlobalSettings::changed,
                         [&changes](SettingKey key) { changes.append(key); });
        if (definition(c.key).type == SettingType::Text)
            settings.setText(c.key, c.set.toString());
        else
            settings.setInteger(c.key, c.set.toInt());
        EXPECT_EQ(changes, QList<SettingKey>{c.key}) << name;

        GlobalSettings reread;
        QObject::connect(&reread, &GlobalSettings::changed,
                         [&changes](SettingKey key) { changes.append(key); });
        EXPECT_TRUE(reread.merge(settings.fileText()).clean()) << name;
        EXPECT_EQ(value(reread, c.key), c.set) << name;
        // The merge adds just one entry although the file holds the other keys too: those equal
        // their defaults and are not announced.
        EXPECT_EQ(changes, (QList<SettingKey>{c.key, c.key})) << name;
        EXPECT_EQ(reread.fileText(), settings.fileText()) << name;
    }
}

TEST(GlobalSettings, ValuesNestedUpToTheLimitAreKeptAndWrittenBack)
{
    // The file's own object is the first level.
    const int levels = GlobalSettings::MaxDepth - 1;
    // These arrays plus the file's object reach exactly MaxDepth, the deepest nesting still
    // accepted; one more level is refused in TheNewestUnusableFileIsKeptBesideOnce.
    const QByteArray deepest = QByteArray(levels, '[') + QByteArray(levels, ']');
    GlobalSettings settings;
    EXPECT_TRUE(settings.merge(QByteArray("{\"deep\": " + deepest + "}")).clean());
    EXPECT_TRUE(settings.fileText().endsWith(QByteArray("\"deep\": " + deepest + "}")));
}

TEST(GlobalSettings, WrongTypesFallBackPerKeyAndAreReported)
{
    GlobalSettings settings;
    // Types are strict: true does not count as 1 for Online, and 1.5 is not rounded for rootx. A
    // bad key does not stop the others, so Height still becomes 700.
    const auto result =
        settings.merge(R"({"Width": "wide", "Height": 700, "LocalProjectPath": 5, "Online": true,)"
                       R"( "rootx": 1.5, "custom": "kept"})");
    EXPECT_TRUE(result.fileUsable);
    // Reported in the order of the file, not of the definitions, where rootx would come before
    // Online.
    EXPECT_EQ(result.badKeys, (QStringList{"Width", "LocalProjectPath", "Online", "rootx"}));
    EXPECT_EQ(settings.integer(SettingKey::Width), 1050);
    EXPECT_EQ(settings.integer(SettingKey::Height), 700);
    EXPECT_EQ(settings.text(SettingKey::LocalProjectPath), QString());
    EXPECT_EQ(settings.integer(SettingKey::rootx), 10);
    EXPECT_TRUE(settings.fileText().endsWith(R"("custom": "kept"})"));
}

// Gives each test a temporary folder of its own and a path in it where no file exists yet. dir
// must stay declared before path, whose initialiser uses it.
class SettingsFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Settings"));

    // Replaces the whole contents. A failed ASSERT here leaves only this helper, not the test that
    // called it.
    void write(const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // An unreadable file gives empty bytes, which then fail the comparison with the expected
    // contents.
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(SettingsFileTest, TheNewestUnusableFileIsKeptBesideOnce)
{
    // An unknown key's value inside `levels` arrays, under the file's own object.
    const auto nested = [](int levels) -> QByteArray {
        return "{\"a\": " + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
    };
    // A file can be usable and still be copied: one wrong type costs only that key, but the copy
    // preserves what the user had written.
    struct Case
    {
        QByteArray contents;
        bool usable;
    } cases[] = {
        {"{\"Width\": 9", false},                  // cut short
        {"[1, 2]", false},                         // not an object
        {"{\"Width\": \"x\"}", true},              // one wrong type
        {"{\"a\": \"\xff\xfe\"}", false},          // not UTF-8
        {nested(GlobalSettings::MaxDepth), false}, // one level too deep
        {nested(100000), false},                   // deep enough to overflow a stack
    };
    QStringList kept;
    for (const Case& c : cases) {
        write(c.contents);
        GlobalSettings settings;
        const SettingsLoad load = loadSettingsFile(path, settings);
        EXPECT_TRUE(load.exists);
        // Shortened because the deepest case is over 200,000 bytes long.
        EXPECT_EQ(load.merge.fileUsable, c.usable) << c.contents.left(40).toStdString();
        EXPECT_FALSE(load.problem().isEmpty());
        // Compared inside EXPECT_TRUE so that a failure does not print both contents in full.
        EXPECT_TRUE(read(load.keptCopy) == c.contents);
        EXPECT_EQ(settings.integer(SettingKey::Width), 1050);
        kept << load.keptCopy;
    }
    // One name for all cases: each new unusable file replaces the copy of the one before, so
    // copies do not pile up.
    EXPECT_EQ(kept, QStringList(std::size(cases), path + ".bad"));

    // Met again unchanged, as every run of the command line meets it: not copied again.
    QFile copy(path + ".bad");
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    // Overwrites the copy with marks of the same length. If the next load copied the file again,
    // the marks would be gone.
    const QByteArray marked = QByteArray(copy.size(), '#');
    copy.write(marked);
    copy.close();
    GlobalSettings settings;
    EXPECT_EQ(loadSettingsFile(path, settings).keptCopy, path + ".bad");
    EXPECT_TRUE(read(path + ".bad") == marked);
    // Only Settings and its .bad copy may remain; hidden files are listed too so that a leftover
    // would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Up to the limit the file is read, in time that grows with its size (many unknown keys once took
// minutes); past it the file is not used, whatever it holds.
TEST_F(SettingsFileTest, AFileLargerThanTheLimitIsKeptAndTheDefaultsUsed)
{
    QByteArray keys = "{\"Width\": 1200";
    // The 32 bytes left free hold the last key added and the closing brace: an entry such as
    // k50000 with its value takes 17 bytes, so the file ends just under the limit.
    for (int n = 0; keys.size() < GlobalSettings::MaxFileBytes - 32; ++n)
        keys += ", \"k" + QByteArray::number(n) + "\": " + QByteArray::number(n);
    keys += '}';
    write(keys);
    GlobalSettings settings;
    SettingsLoad load = loadSettingsFile(path, settings);
    EXPECT_TRUE(load.merge.clean()) << qPrintable(load.merge.reason);
    EXPECT_EQ(settings.integer(SettingKey::Width), 1200);
    // The offset of 2 skips the comma and space, so the comparison covers the last key, its value
    // and the closing brace.
    EXPECT_TRUE(settings.fileText().endsWith(keys.mid(keys.lastIndexOf(", \"k") + 2)));

    // Spaces after the opening brace leave the JSON valid and its values the same, so size is the
    // only reason left to refuse it.
    keys.insert(1, QByteArray(GlobalSettings::MaxFileBytes, ' '));
    write(keys);
    GlobalSettings large;
    load = loadSettingsFile(path, large);
    EXPECT_FALSE(load.merge.fileUsable);
    EXPECT_EQ(load.problem(), QStringLiteral("The Settings file could not be used completely: it "
                                             "is larger than 1 MB.\nDorvik starts with the "
                                             "default settings.\nThe file was kept as ") +
                                  path + QStringLiteral(".bad."));
    // The copy is complete even though the contents were not used.
    EXPECT_TRUE(read(load.keptCopy) == keys);
    EXPECT_EQ(large.integer(SettingKey::Width), 1050);
}

// The fuzz target's seeds and findings, replayed on every test run.
TEST(GlobalSettings, FuzzCorpusKeepsTheReadersInvariants)
{
    expectCorpusKeepsInvariants("/tests/unit/fuzz/corpus", settingsReaderProblem);
}

TEST_F(SettingsFileTest, MissingFileLeavesDefaultsAndSaveWritesExactBytes)
{
    GlobalSettings settings;
    // A missing file is an ordinary first start: exists is false and the defaults stay in place.
    EXPECT_FALSE(loadSettingsFile(path, settings).exists);
    QString error;
    ASSERT_TRUE(saveSettingsFile(path, settings, &error)) << error.toStdString();
    EXPECT_EQ(read(path), DefaultFile);

    GlobalSettings reread;
    const SettingsLoad load = loadSettingsFile(path, reread);
    EXPECT_TRUE(load.merge.clean());
    // A copy is made only when something could not be used, so a clean load leaves none.
    EXPECT_TRUE(load.keptCopy.isEmpty());
    EXPECT_EQ(reread.fileText(), DefaultFile);
}

TEST_F(SettingsFileTest, SaveIntoMissingFolderFailsWithReason)
{
    QString error;
    // Saving does not create the missing folder; it returns false and fills in the reason.
    EXPECT_FALSE(
        saveSettingsFile(dir.filePath(QStringLiteral("gone/Settings")), GlobalSettings(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(MonitorCheck, EdgesCountAndTheLastMonitorWins)
{
    // The second monitor spans x from 1920 to 3200 and y from 0 to 1024. Both end values count as
    // inside, so 3200 is found and 3201 is not, while (1920, 1080) lies below the second monitor
    // and falls to the first.
    const QList<QRect> monitors = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Case
    {
        int x, y;
        std::optional<QRect> expected;
    } cases[] = {
        {0, 0, monitors[0]},       {1920, 1080, monitors[0]}, // bottom-right corner of the first
        {1920, 500, monitors[1]}, // shared edge: the later monitor is tried first
        {3200, 1024, monitors[1]}, {3201, 10, std::nullopt},
        {-8, -8, std::nullopt}, // a maximised window's corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(get_monitor_from_coord(monitors, c.x, c.y), c.expected) << c.x << "," << c.y;

    GlobalSettings settings;
    settings.setInteger(SettingKey::rootx, -8);
    settings.setInteger(SettingKey::rooty, -8);
    // Since (-8, -8) is on neither monitor, both coordinates return to their default of 10.
    checkSavedPosition(settings, monitors);
    EXPECT_EQ(settings.integer(SettingKey::rootx), 10);
    EXPECT_EQ(settings.integer(SettingKey::rooty), 10);
    settings.setInteger(SettingKey::rootx, 3200);
    settings.setInteger(SettingKey::rooty, 1024);
    // The outermost corner of the second monitor still counts as visible, so the saved position is
    // left alone.
    checkSavedPosition(settings, monitors);
    EXPECT_EQ(settings.integer(SettingKey::rootx), 3200);
}

} // namespace
