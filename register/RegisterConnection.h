#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// Where the register lives: the empty text for the local file (the default), else a libpq
// connection string (key=value or URL form) naming a PostgreSQL server. Passwords come from
// libpq's own sources (~/.pgpass, PGPASSWORD, service files), never from Dorvik's files.
// Made once at start and passed on, so that every part of the program uses and shows the same.
class RegisterConnection
{
public:
    enum class Source
    {
        Option,      // --register
        Environment, // DORVIK_REGISTER
        RegisterFile
    };

    // --register when given, else DORVIK_REGISTER when set, else the Register file.
    static RegisterConnection choose(const std::optional<QString>& option,
                                     const QProcessEnvironment& environment,
                                     const QString& registerFile);

    explicit RegisterConnection(const QString& text = QString(),
                                Source source = Source::RegisterFile);

    const QString& text() const { return m_text; }
    bool isServer() const { return !m_text.isEmpty(); }
    Source source() const { return m_source; }
    // Whether the Register file is overruled while this program runs, and by what.
    bool chosenElsewhere() const { return m_source != Source::RegisterFile; }
    QString chosenBy() const;

    // The server it names, for messages: database, host, port and user, never a password.
    const QString& description() const { return m_description; }
    // Why it cannot be kept (it holds a password), or empty when it can.
    QString passwordRefusal() const;

private:
    QString m_text;
    Source m_source;
    QString m_description;
    bool m_holdsPassword = false;
};

// The Register file: one line, the connection string; missing or empty means the local file.
QString readRegisterFile(const QString& registerFile);
// Replaces the file whole; false with the reason in *error when it cannot be written.
bool writeRegisterFile(const QString& registerFile, const QString& connection, QString* error);
