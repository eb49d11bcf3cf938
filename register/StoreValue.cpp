/*
 * Converts stored values between null, integer and text. textOf and wholeNumberOf read a value
 * without changing its kind, while integerAffinity picks the kind to keep, trying a whole number
 * first, then a real, then the text itself.
 */
#include "StoreValue.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace store {

QString textOf(const Value& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::LongLong)
        return QString::number(value.toLongLong());
    return value.toString();
}

std::optional<qint64> wholeNumberOf(const Value& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace store

namespace store {

namespace {

bool looksNumeric(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('e') &&
            c != QLatin1Char('E') && c != QLatin1Char('+') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

Value fromReal(double number)
{
    constexpr double Limit = 9223372036854775808.0; // 2^63
    // The upper bound is excluded because 2^63 does not fit a qint64, while -2^63 does. So 1000.0
    // becomes the integer 1000, and 2.5 stays a double.
    if (std::isfinite(number) && number == std::floor(number) && number >= -Limit && number < Limit)
        return QVariant::fromValue<qint64>(static_cast<qint64>(number));
    return number;
}

} // namespace

Value integerAffinity(const Value& value)
{
    if (!value.isValid() || value.isNull())
        return Value();
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::Double:
        return fromReal(value.toDouble());
    default:
        break;
    }
    const QString text = value.toString();
    const QString number = text.trimmed();
    if (number.isEmpty() || !looksNumeric(number))
        return text;
    bool ok = false;
    // Tried before the double, which would lose digits above 2^53: 9007199254740993 would come
    // back as 9007199254740992.
    const qint64 whole = number.toLongLong(&ok, 10);
    if (ok)
        return QVariant::fromValue<qint64>(whole);
    // Reached by forms such as "1e3", which fromReal turns into the integer 1000.
    const double real = QLocale::c().toDouble(number, &ok);
    if (ok && std::isfinite(real))
        return fromReal(real);
    return text;
}

} // namespace store
