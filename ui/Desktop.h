#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace ui {

// Everything that hands work to another program on the desktop: the browser, the
// application associated with a document, and detached programs (viewer, updater).
class Desktop
{
public:
    virtual ~Desktop() = default;

    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool openDocument(const QString& path) = 0;
    // Starts program with its arguments as separate items, never through a shell.
    // On failure returns false and, when error is given, the reason.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               QString* error) = 0;
};

// Starts programs and opens neither documents nor pages: a command line has no desktop. The
// window installs SystemDesktop.
class ProgramDesktop : public Desktop
{
public:
    bool openUrl(const QUrl& url) override;
    bool openDocument(const QString& path) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       QString* error) override;
};

// The implementation in use; not owned. Defaults to ProgramDesktop.
Desktop& desktop();
void setDesktop(Desktop* implementation);

} // namespace ui
