#pragma once

#include "tia/TiaError.h"

#include <QJsonObject>
#include <QString>

#include <mutex>
#include <type_traits>

namespace tiasim {

// One lock for the whole simulated TIA Portal: portals, projects and the journal are shared
// by every thread that drives it.
std::recursive_mutex& simMutex();

// Appends one JSON line to the file named by TIA_SIM_JOURNAL, when that is set.
void journal(const QString& call, const QString& on, const QJsonObject& args,
             const QString& error = QString());

// Runs one call under the lock and journals it, with the failure's text when it throws.
template <class Body>
auto journaled(const QString& call, const QString& on, const QJsonObject& args, Body&& body)
    -> decltype(body())
{
    std::lock_guard guard(simMutex());
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            journal(call, on, args);
        } else {
            auto result = body();
            journal(call, on, args);
            return result;
        }
    } catch (const tia::Error& error) {
        journal(call, on, args, error.text());
        throw;
    }
}

} // namespace tiasim
