#include "CliArguments.h"

#include <QSet>

namespace {

const QString Help = QStringLiteral("help");
const QChar StandInMark(0xFDD0); // a noncharacter, not meant for text

// "-name", "--name" and "--name=value" name the option "name".
QString optionNamed(const QString& word)
{
    const qsizetype dashes = word.startsWith(QLatin1String("--")) ? 2 : 1;
    return word.mid(dashes).section(QLatin1Char('='), 0, 0);
}

} // namespace

CliArguments::CliArguments(const QList<QCommandLineOption>& options, const QStringList& arguments)
    : m_arguments(arguments)
{
    // "-name" is one option, as "--name" is, not the letters n, a, m and e.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOptions(options);
    m_parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), Help}));

    // Has to hold every name given to the parser, h and help included; a name left out would turn
    // that option into a plain value.
    QSet<QString> known{QStringLiteral("h"), Help};
    for (const QCommandLineOption& option : options) {
        for (const QString& name : option.names())
            known.insert(name);
    }
    // The parser reads the first argument as the program's name.
    QStringList parsed{QString()};
    bool optionsEnded = false;
    for (const QString& word : arguments) {
        optionsEnded = optionsEnded || word == QLatin1String("--");
        // With no option named Spare, "-Spare" as the first such word becomes the mark followed by
        // 0. A lone "-" passes unchanged, and so does "--", which has just set optionsEnded.
        const bool dashValue = !optionsEnded && word.size() > 1 &&
                               word.startsWith(QLatin1Char('-')) &&
                               !known.contains(optionNamed(word));
        if (dashValue || word.startsWith(StandInMark)) {
            parsed.append(StandInMark + QString::number(m_dashWords.size()));
            m_dashWords.append(word);
        } else {
            parsed.append(word);
        }
    }
    // parse() reports a wrong call by returning false, where process() would end the program.
    m_wellFormed = m_parser.parse(parsed);
    for (const QString& value : m_parser.positionalArguments())
        m_values.append(original(value));
}

QString CliArguments::original(const QString& word) const
{
    if (!word.startsWith(StandInMark))
        return word;
    return m_dashWords.value(word.mid(1).toInt());
}

QStringList CliArguments::values(const QString& option) const
{
    QStringList words;
    for (const QString& word : m_parser.values(option))
        words.append(original(word));
    return words;
}

bool CliArguments::helpAsked() const
{
    return m_parser.isSet(Help);
}

QString CliArguments::optionWithoutValue() const
{
    if (m_wellFormed || m_arguments.isEmpty())
        return QString();
    // With "--name" last and its value missing, this returns "--name". A last word such as
    // "--all=1" fails for another reason and gives an empty string.
    const QString& last = m_arguments.last();
    return last.startsWith(QLatin1Char('-')) && !last.contains(QLatin1Char('=')) ? last : QString();
}

QString CliArguments::unknownOption() const
{
    // Reads the parser's own words, not m_values, because only there does the mark show which
    // words were swapped. A "-x" given after "--" was not swapped and so is not reported.
    for (const QString& value : m_parser.positionalArguments()) {
        if (value.startsWith(StandInMark) && original(value).startsWith(QLatin1Char('-')))
            return original(value);
    }
    return QString();
}
