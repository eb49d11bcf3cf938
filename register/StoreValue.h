#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace store {

// A value as the store holds it: null (invalid QVariant), an integer (qint64) or a text.
using Value = QVariant;

// The form in which a stored value is shown or written: decimal digits for an integer,
// the empty text for null.
QString textOf(const Value& value);

// The whole number a value stands for, if any (an integer, or a text of decimal digits
// with an optional sign); used where the program computes with a stored number.
std::optional<qint64> wholeNumberOf(const Value& value);

} // namespace store

namespace store {

// The value a column declared INTEGER keeps in SQLite: a text that reads as a number becomes
// that number (a whole one as an integer), any other text stays as it is. A register that
// keeps such columns as text applies this when writing and when reading.
Value integerAffinity(const Value& value);

} // namespace store
