#include "UserConstants.h"

#include <limits>

namespace tia::dumpscript {

void UserConstants::insert(const QString& name, const QString& value)
{
    m_values.insert(name.toCaseFolded(), value);
}

std::optional<QString> UserConstants::value(const QString& name) const
{
    const auto found = m_values.constFind(name.toCaseFolded());
    if (found == m_values.constEnd())
        return std::nullopt;
    return found.value();
}

std::optional<qint64> wholeNumber(const QString& text)
{
    QStringView rest = QStringView(text).trimmed();
    bool negative = false;
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    int base = 10;
    for (const auto& [prefix, prefixBase] :
         {std::pair{u"16#", 16}, std::pair{u"8#", 8}, std::pair{u"2#", 2}}) {
        if (rest.startsWith(QStringView(prefix))) {
            base = prefixBase;
            rest = rest.mid(QStringView(prefix).size());
            break;
        }
    }
    if (rest.isEmpty() || rest.front() == u'_' || rest.back() == u'_' ||
        rest.contains(QStringView(u"__")))
        return std::nullopt;
    // Accumulated as a negative number, so the most negative value fits as well.
    constexpr qint64 Lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (const QChar c : rest) {
        if (c == u'_')
            continue;
        const int digit = c.isDigit() ? c.digitValue()
                          : (c.toLower() >= u'a' && c.toLower() <= u'f')
                              ? 10 + (c.toLower().unicode() - u'a')
                              : base;
        if (c.unicode() > 127 || digit < 0 || digit >= base)
            return std::nullopt;
        if (value < (Lowest + digit) / base)
            return std::nullopt;
        value = value * base - digit;
    }
    if (!negative) {
        if (value == Lowest)
            return std::nullopt;
        return -value;
    }
    return value;
}

} // namespace tia::dumpscript
