#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace hivelink {

// The command-line tool: query, add, delete and export registry values.
class HivelinkTool {
public:
    enum ExitCode {
        Success = 0,
        NotFound = 1,
        BadUsage = 2,
        Failed = 3
    };

    HivelinkTool(std::ostream& out, std::ostream& err);

    // arguments: the command line without the program name.
    int run(const std::vector<std::string>& arguments);

    // What /? prints, and the manual page (roff, section 1) made from the same texts.
    static std::string usage();
    static std::string manualPage();

private:
    struct Options;
    int query(const Options& options);
    int add(const Options& options);
    int remove(const Options& options);
    int exportKey(const Options& options);
    int usageError(const std::string& message);

    std::ostream& m_out;
    std::ostream& m_err;
};

} // namespace hivelink
