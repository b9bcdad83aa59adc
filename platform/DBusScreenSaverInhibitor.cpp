/*
 * Asks the freedesktop screen saver service to hold off idle actions, and later to let them
 * resume. The constructor may open a named connection to a given bus, which the destructor closes
 * again. inhibit tries each known object path in order and remembers the one that answered with a
 * cookie. uninhibit sends the cookie back to that same path, and does nothing if no inhibit
 * succeeded.
 */
#include "platform/DBusScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace velomark {

namespace {

constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";
constexpr const char* kPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};
constexpr int kTimeoutMs = 2000;

QDBusConnection connection(const std::string& name)
{
    return name.empty() ? QDBusConnection::sessionBus() : QDBusConnection(QString::fromStdString(name));
}

QDBusMessage call(QDBusConnection bus, const char* path, const char* method, const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, kInterface, method);
    message.setArguments(arguments);
    // The call blocks for at most kTimeoutMs; a timeout comes back as an error reply.
    return bus.call(message, QDBus::Block, kTimeoutMs);
}

} // namespace

DBusScreenSaverInhibitor::DBusScreenSaverInhibitor(const std::string& busAddress)
{
    if (busAddress.empty())
        return;
    // The object's address makes the connection name unique to each instance, so two inhibitors on
    // different buses never share one Qt connection.
    connectionName_ = "velomark-screensaver-" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    QDBusConnection::connectToBus(QString::fromStdString(busAddress), QString::fromStdString(connectionName_));
}

DBusScreenSaverInhibitor::~DBusScreenSaverInhibitor()
{
    if (!connectionName_.empty())
        QDBusConnection::disconnectFromBus(QString::fromStdString(connectionName_));
}

std::optional<std::uint32_t> DBusScreenSaverInhibitor::inhibit(const std::string& application,
                                                               const std::string& reason)
{
    const QDBusConnection bus = connection(connectionName_);
    if (!bus.isConnected())
        return std::nullopt;
    const QList<QVariant> arguments = {QString::fromStdString(application), QString::fromStdString(reason)};
    for (const char* path : kPaths) {
        const QDBusMessage reply = call(bus, path, "Inhibit", arguments);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            bool ok = false;
            // A first argument that does not convert to an unsigned number is treated like no
            // answer, and the next path is tried.
            const uint cookie = reply.arguments().constFirst().toUInt(&ok);
            if (ok) {
                path_ = path;
                return static_cast<std::uint32_t>(cookie);
            }
        }
        // Only a missing object is worth trying at the other path; a missing
        // service or a timeout would just repeat.
        if (reply.type() == QDBusMessage::ErrorMessage
            && reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
            && reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            break;
    }
    return std::nullopt;
}

void DBusScreenSaverInhibitor::uninhibit(std::uint32_t cookie)
{
    const QDBusConnection bus = connection(connectionName_);
    // Without a remembered path the service never handed out a cookie.
    if (!path_ || !bus.isConnected())
        return;
    call(bus, path_, "UnInhibit", {QVariant::fromValue(static_cast<uint>(cookie))});
}

} // namespace velomark
