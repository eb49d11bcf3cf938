#include "CliArguments.h"

namespace {

const QString Help = QStringLiteral("help");

} // namespace

CliArguments::CliArguments(const QList<QCommandLineOption>& options, const QStringList& arguments)
    : m_arguments(arguments)
{
    // "-name" is one option, as "--name" is, not the letters n, a, m and e.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOptions(options);
    m_parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), Help}));
    // The parser reads the first argument as the program's name.
    m_wellFormed = m_parser.parse(QStringList{QString()} + arguments);
    m_values = m_parser.positionalArguments();
}

bool CliArguments::helpAsked() const
{
    return m_parser.isSet(Help);
}

QString CliArguments::optionWithoutValue() const
{
    if (m_wellFormed || !m_parser.unknownOptionNames().isEmpty() || m_arguments.isEmpty())
        return QString();
    const QString& last = m_arguments.last();
    return last.startsWith(QLatin1Char('-')) && !last.contains(QLatin1Char('=')) ? last : QString();
}

QString CliArguments::unknownOption() const
{
    const QStringList unknown = m_parser.unknownOptionNames();
    if (unknown.isEmpty())
        return QString();
    for (const QString& argument : m_arguments) {
        for (const QString& dashes : {QStringLiteral("-"), QStringLiteral("--")}) {
            const QString option = dashes + unknown.first();
            if (argument == option || argument.startsWith(option + QLatin1Char('=')))
                return argument;
        }
    }
    return QStringLiteral("--") + unknown.first();
}
