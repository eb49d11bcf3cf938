/*
 * Settles once which text names the register and what can be said about it. choose takes the first
 * source that is present, and the constructor trims that text, parses it and keeps two results: a
 * description and whether it holds a password. Later questions are answered from those members
 * without parsing again. The two file functions at the end stand apart and turn the Register file
 * into such a text and back.
 */
#include "RegisterConnection.h"

#include "ConnectionParts.h"
#include "ui/WholeFileSave.h"

#include <QFile>

namespace {

const QString EnvironmentName = QStringLiteral("DORVIK_REGISTER");

QString describe(const ConnectionParts& parts)
{
    QString text = parts.database.isEmpty() ? QStringLiteral("the default database")
                                            : QStringLiteral("database ") + parts.database;
    text += QStringLiteral(" on server ") +
            (parts.host.isEmpty() ? QStringLiteral("localhost") : parts.host);
    if (!parts.port.isEmpty())
        text += QLatin1Char(':') + parts.port;
    if (!parts.user.isEmpty())
        text += QStringLiteral(" as user ") + parts.user;
    return text;
}

} // namespace

RegisterConnection RegisterConnection::choose(const std::optional<QString>& option,
                                              const QProcessEnvironment& environment,
                                              const QString& registerFile)
{
    // An option given as empty text still counts, so it selects the local file even when the
    // environment or the Register file names a server.
    if (option)
        return RegisterConnection(*option, Source::Option);
    if (environment.contains(EnvironmentName))
        return RegisterConnection(environment.value(EnvironmentName), Source::Environment);
    return RegisterConnection(readRegisterFile(registerFile), Source::RegisterFile);
}

RegisterConnection::RegisterConnection(const QString& text, Source source)
    : m_text(text.trimmed()), m_source(source)
{
    const ConnectionParts parts = connectionParts(m_text);
    m_description = describe(parts);
    m_holdsPassword = parts.password;
}

QString RegisterConnection::chosenBy() const
{
    switch (m_source) {
    case Source::Option:
        return QStringLiteral("--register chooses the register for this run");
    case Source::Environment:
        return EnvironmentName + QStringLiteral(" chooses the register while it is set");
    case Source::RegisterFile:
        // Nothing overrules the Register file here, so the empty text below is the answer.
        break;
    }
    return QString();
}

QString RegisterConnection::passwordRefusal() const
{
    if (!m_holdsPassword)
        return QString();
    return QStringLiteral(
        "The connection string holds a password. Dorvik keeps no passwords in its files: "
        "leave the password out and put it in libpq's password file instead (the file that "
        "PGPASSFILE names, else ~/.pgpass, or %APPDATA%\\postgresql\\pgpass.conf on Windows).");
}

QString readRegisterFile(const QString& registerFile)
{
    QFile file(registerFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool writeRegisterFile(const QString& registerFile, const QString& connection, QString* error)
{
    const QByteArray line = connection.trimmed().toUtf8();
    // An empty connection leaves an empty file without a line break, which readRegisterFile
    // returns as the local file's empty text.
    return ui::saveWholeFile(registerFile, line.isEmpty() ? line : line + '\n', error, true);
}
