/*
 * Holds both style sheets in memory and applies one of them to the whole application. load has to
 * succeed first: set_theme reads no file and applies whatever text the members hold, which is
 * empty before a load.
 */
#include "Theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyleFactory>

namespace {

bool readText(const QString& path, QString* text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("The theme file %1 cannot be read: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    *text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace

bool Theme::load(const QString& themeFolder, QString* error)
{
    // The second file is read only if the first was, so error names the file that failed.
    return readText(themeFolder + QStringLiteral("/light.qss"), &m_light, error) &&
           readText(themeFolder + QStringLiteral("/dark.qss"), &m_dark, error);
}

void Theme::set_theme(const QString& variant) const
{
    // Fusion draws the same on every platform, so the style sheet looks as designed.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Any text other than exactly "dark" gives the light sheet.
    qApp->setStyleSheet(variant == QLatin1String("dark") ? m_dark : m_light);
}
