/*
 * Keeps constants as text under their case-folded names, and separately turns such text into a
 * 64-bit number, giving nothing instead of throwing when it does not parse.
 */
#include "UserConstants.h"

#include <charconv>
#include <limits>
#include <string>

namespace tia::dumpscript {

void UserConstants::insert(const QString& name, const QString& value)
{
    // Folded here and in value() alike, so "MaxIdx" and "MAXIDX" share one entry.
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
    // The sign comes before the base: "-16#FF" is -255, while "16#-FF" fails below because an
    // unsigned from_chars takes no minus.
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
    // Tested after the prefix is cut off, so "16#_F" is refused and "1_000" passes.
    if (rest.isEmpty() || rest.front() == u'_' || rest.back() == u'_' ||
        rest.contains(QStringView(u"__")))
        return std::nullopt;
    std::string digits;
    for (const QChar c : rest) {
        // The cast to char would keep only the low byte and turn U+0131 into the digit 1.
        if (c.unicode() > 127)
            return std::nullopt;
        if (c != u'_')
            digits.push_back(static_cast<char>(c.unicode()));
    }
    quint64 magnitude = 0;
    const char* const end = digits.data() + digits.size();
    // Parsing stops at the first character that is no digit of the base; without the check on
    // stop, "12a" would pass as 12.
    const auto [stop, error] = std::from_chars(digits.data(), end, magnitude, base);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    // The most negative value has no positive counterpart.
    constexpr quint64 Largest = std::numeric_limits<qint64>::max();
    if (magnitude > Largest + (negative ? 1 : 0))
        return std::nullopt;
    // Negated while unsigned, so a magnitude of 2^63 gives the smallest qint64 without overflow.
    return negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
}

} // namespace tia::dumpscript
