#pragma once

#include <string>

namespace velomark {

// The machine id of the open result format: a SHA-256, in hex, of the
// program's fixed salt and the machine's identity, so the same machine
// always gives the same id and results from one machine can be told apart
// from another's, while nothing identifying can be read back from it.
class MachineId {
public:
    // The salt before the identity; never changes, or every machine's id would.
    static constexpr const char* kSalt = "velomark-machine-id-1:";

    // The id of an identity text (the salt put before it).
    static std::string of(const std::string& identity);
    // The identity of the machine below root ("/" on a real system):
    // etc/machine-id, or the host name when there is none, and the processor
    // model.
    static std::string identity(const std::string& root, const std::string& processorModel);
};

} // namespace velomark
