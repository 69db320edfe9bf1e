/*
 * Turns the command-line options aimed at the running instance into remote calls and exit codes.
 * RunRemoteCommandLine scans the arguments after the program name and hands the first known option
 * to Call, Status or Pause. Each of these goes through the platform remote-control layer under the
 * shared control name. Failures are printed through Failure, which maps an absent instance to 1
 * and any other refusal to 2.
 */
#include "tray/command_line.h"

#include <QDateTime>
#include <cstdio>
#include <limits>

#include "platform/remote_control.h"
#include "tray/remote_commands.h"

namespace office {
namespace {

const QString kName = QString::fromUtf16(kRemoteControlName);

void Say(FILE* stream, const QString& line) { std::fprintf(stream, "%s\n", line.toLocal8Bit().constData()); }

int Failure(const platform::TRemoteReply& reply) {
  if (reply.Kind == platform::TRemoteReply::NoInstance) {
    Say(stderr, QStringLiteral("伏案宝: no running instance answered (") + reply.Message + u')');
    return 1;
  }
  Say(stderr, QStringLiteral("伏案宝: ") + reply.Message);
  return 2;
}

int Call(const QString& method, const QVariantList& arguments = {}) {
  const platform::TRemoteReply reply = platform::CallRemote(kName, method, arguments);
  return reply.Kind == platform::TRemoteReply::Done ? 0 : Failure(reply);
}

// Local date and time followed by the raw seconds in brackets; for example 1700000000 ends in "
// (1700000000)".
QString TimeText(int64_t unixTime) {
  return QDateTime::fromSecsSinceEpoch(unixTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
         QStringLiteral(" (%1)").arg(unixTime);
}

int Status() {
  platform::TRemoteReply reply;
  const std::optional<platform::TRemoteStatus> status = platform::RemoteStatus(kName, reply);
  if (!status) return Failure(reply);
  Say(stdout, QStringLiteral("State: ") + status->State);
  Say(stdout, QStringLiteral("NextRest: ") + TimeText(status->NextRest));
  // Zero means no pause is in force, so the line is left out.
  if (status->PausedUntil != 0) Say(stdout, QStringLiteral("PausedUntil: ") + TimeText(status->PausedUntil));
  return 0;
}

int Pause(const QStringList& arguments, qsizetype at) {
  bool number = false;
  // The minutes come from the next argument. When --pause is last, number stays false and the
  // usage message follows.
  const qlonglong minutes = at + 1 < arguments.size() ? arguments.at(at + 1).toLongLong(&number) : 0;
  // Values outside int32 range, such as 3000000000, are refused before the narrowing cast below.
  // Negative values pass this test.
  if (!number || minutes < std::numeric_limits<int32_t>::min() || minutes > std::numeric_limits<int32_t>::max()) {
    Say(stderr, QStringLiteral("伏案宝: --pause takes the minutes to pause the reminders for"));
    return 2;
  }
  return Call(QStringLiteral("Pause"), {QVariant(int32_t(minutes))});
}

}  // namespace

std::optional<int> RunRemoteCommandLine(const QStringList& arguments) {
  // Starts at 1 to skip the program name. The first matching option wins, so "--status --resume"
  // only prints the status.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& option = arguments.at(i);
    if (option == QStringLiteral("--rest-now")) return Call(QStringLiteral("RestNow"));
    if (option == QStringLiteral("--resume")) return Call(QStringLiteral("Resume"));
    if (option == QStringLiteral("--status")) return Status();
    if (option == QStringLiteral("--pause")) return Pause(arguments, i);
  }
  return std::nullopt;
}

}  // namespace office
