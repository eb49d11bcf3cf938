#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the register lives: the empty text for the local file (the default), else a libpq
// connection string (key=value or URL form) naming a PostgreSQL server. Passwords come from
// libpq's own sources (~/.pgpass, PGPASSWORD, service files), never from Dorvik's files.

// The environment's DORVIK_REGISTER when set, else the Register file's connection string.
QString registerConnection(const QProcessEnvironment& environment, const QString& registerFile);
// DORVIK_REGISTER is set, and the Register file is not used.
bool registerChosenByEnvironment(const QProcessEnvironment& environment);

// The Register file: one line, the connection string; missing or empty means the local file.
QString readRegisterFile(const QString& registerFile);
// Replaces the file whole; false with the reason in *error when it cannot be written.
bool writeRegisterFile(const QString& registerFile, const QString& connection, QString* error);

// Why connection cannot be kept (it holds a password), or empty when it can.
QString passwordRefusal(const QString& connection);

// The server a connection string names, for messages: database, host, port and user, never
// a password.
QString serverDescription(const QString& connection);
