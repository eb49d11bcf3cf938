#pragma once

#include <QString>

#include <functional>

// One probe of one address; true when it answered. Runs on a worker thread.
using Probe = std::function<bool(const QString& address)>;
