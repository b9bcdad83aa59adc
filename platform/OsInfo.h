#pragma once

#include <string>

namespace velomark {

// Operating-system information of the system information component. Texts
// are UTF-8; every result comes back through the last argument.
class OsInfo {
public:
    virtual ~OsInfo() = default;
    // The build number as decimal text; the window reads it as a number and
    // takes a system at or below 1380 for one without the newer priority classes.
    virtual void GetOSBuild(std::string& strBuild) = 0;
    virtual void GetOSName(std::string& strName) = 0;
    // Empty or a short text.
    virtual void GetOSServicePack(std::string& strServicePack) = 0;
    // True on the NT platform, which decides the processor-load reader.
    virtual void GetOSIsNT(bool& blnIsNT) = 0;
};

} // namespace velomark
