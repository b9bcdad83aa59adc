/*
 * Formats the version constants as text: 0, 3 and 108 give 0.03.0108.
 */
#include "vocabulary/Version.h"

#include <cstdio>

namespace velomark {

std::string versionText()
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%04d", kVersionMajor, kVersionMinor, kVersionRevision);
    return text;
}

} // namespace velomark
