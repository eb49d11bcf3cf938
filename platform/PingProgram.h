#pragma once

#include <QString>
#include <QStringList>

// The system's ping program: which arguments it takes and how it tells that an address
// answered.
namespace platform {

enum class PingPlatform
{
    Windows,
    Unix,
};

PingPlatform hostPingPlatform();

// Far beyond one probe's wait; a ping that hangs past it is taken for unreachable.
inline constexpr int PingProgramLimitMs = 10000;

// Runs program (a ping) with arguments, without a window and without a shell; true when it
// reports an answer in time.
bool pingAnswers(const QString& program, const QStringList& arguments);

} // namespace platform
