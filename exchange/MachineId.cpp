/*
 * Makes the open result format's machine id. identity joins the machine's id file, or the host
 * name, with the processor model, and of hashes that identity after the salt with SHA-256 into
 * lower-case hex.
 */
#include "exchange/MachineId.h"

#include "platform/ProcFile.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <unistd.h>

namespace velomark {

std::string MachineId::of(const std::string& identity)
{
    const QByteArray salted = QByteArray(kSalt) + QByteArray::fromStdString(identity);
    return QCryptographicHash::hash(salted, QCryptographicHash::Sha256).toHex().toStdString();
}

std::string MachineId::identity(const std::string& root, const std::string& processorModel)
{
    std::string machine;
    if (const auto text = ProcFile::read(ProcFile::join(root, "etc/machine-id")))
        if (const auto lines = ProcFile::lines(*text); !lines.empty())
            machine = std::string(ProcFile::trim(lines.front()));
    if (machine.empty()) {
        char host[256] = {};
        // The buffer starts zeroed and the call is given one byte less than its size, so the name
        // stays terminated even when it is cut off.
        if (::gethostname(host, sizeof host - 1) == 0)
            machine = host;
    }
    return machine + "\n" + processorModel;
}

} // namespace velomark
