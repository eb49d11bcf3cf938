#pragma once

#include "register/StoreValue.h"

#include <QString>

// Stored values as a test writes them: a text, or a whole number as the store reads it back.
namespace store_values {

inline store::Value text(const char* s)
{
    return QString::fromUtf8(s);
}

inline store::Value integer(qint64 n)
{
    return QVariant::fromValue<qint64>(n);
}

} // namespace store_values
