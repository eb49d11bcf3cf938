#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

// A command's arguments as its own options read them: options anywhere among the values,
// "--" ends the options, and -h or --help asks for the command's usage. A word that begins
// with "-" but names none of the command's options is a value, as a machine named "-Spare"
// or an octet of "-5" is.
class CliArguments
{
public:
    CliArguments(const QList<QCommandLineOption>& options, const QStringList& arguments);
    CliArguments(const CliArguments&) = delete;
    CliArguments& operator=(const CliArguments&) = delete;

    bool helpAsked() const;
    // False when an option lacks its value or has one it does not take.
    bool wellFormed() const { return m_wellFormed; }
    // The first value that looks like an option, for commands that take only options after
    // their values; empty when there is none.
    QString unknownOption() const;
    // The option at the end that lacks its value, as it was given; empty when there is none.
    QString optionWithoutValue() const;

    const QStringList& values() const { return m_values; }
    bool isSet(const QString& option) const { return m_parser.isSet(option); }
    QString value(const QString& option) const { return original(m_parser.value(option)); }
    QStringList values(const QString& option) const;

private:
    // The word a stand-in was put in for, or the word itself.
    QString original(const QString& word) const;

    QCommandLineParser m_parser;
    QStringList m_arguments;
    // Dash words that name no option, handed to the parser as stand-ins that cannot look like
    // options; a stand-in is its index here behind a noncharacter. A word that begins with
    // that character is stood in for too, so no word is taken for another.
    QStringList m_dashWords;
    QStringList m_values;
    bool m_wellFormed = false;
};
