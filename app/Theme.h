#pragma once

#include <QString>

// The window's look: a style sheet theme with a light and a dark variant, one file each
// ("light.qss", "dark.qss") in the theme folder.
class Theme
{
public:
    // Reads both variants; false with the reason when either is missing or unreadable.
    bool load(const QString& themeFolder, QString* error);
    // Applies the variant "light" or "dark" to the whole application.
    void set_theme(const QString& variant) const;

private:
    QString m_light;
    QString m_dark;
};
