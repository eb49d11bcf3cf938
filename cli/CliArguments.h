#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

// A command's arguments as its own options read them: options anywhere among the values,
// "--" ends the options, and -h or --help asks for the command's usage.
class CliArguments
{
public:
    CliArguments(const QList<QCommandLineOption>& options, const QStringList& arguments);
    CliArguments(const CliArguments&) = delete;
    CliArguments& operator=(const CliArguments&) = delete;

    bool helpAsked() const;
    // False when an option is unknown or lacks its value.
    bool wellFormed() const { return m_wellFormed; }
    // The first unknown option as it was given; empty when there is none.
    QString unknownOption() const;
    // The option at the end that lacks its value, as it was given; empty when there is none.
    QString optionWithoutValue() const;

    const QStringList& values() const { return m_values; }
    bool isSet(const QString& option) const { return m_parser.isSet(option); }
    QString value(const QString& option) const { return m_parser.value(option); }
    QStringList values(const QString& option) const { return m_parser.values(option); }

private:
    QCommandLineParser m_parser;
    QStringList m_arguments;
    QStringList m_values;
    bool m_wellFormed = false;
};
