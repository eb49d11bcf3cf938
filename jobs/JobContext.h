#pragma once

#include "Queries.h"

#include <QString>

#include <optional>

// What a running job has of the world: where it reports its progress, whether it is still
// wanted, and the user it may ask. The queries wait for the answer; a cancelled job gets
// "cancelled" (nothing, No) at once.
class JobContext
{
public:
    virtual ~JobContext() = default;

    // fraction from 0 to 1, or below 0 when not known.
    virtual void progress(const QString& text, double fraction = -1) = 0;
    virtual bool isCancelled() const = 0;
    virtual std::optional<int> choose(const Choice& choice) = 0;
    virtual bool confirm(const Question& question) = 0;
    virtual void tell(const Notice& notice) = 0;
};
