#pragma once

#include "options/CommandLine.h"

#include <iosfwd>

namespace velomark {

// velomark-cli report ITEM... --html FILE: compares the results (the first
// one the baseline) and writes the comparison as one self-contained HTML
// page. Returns the exit code: 0 written, 1 a result or the page failed
// (nothing is written then), 2 nothing to compare or no page named.
int reportCommand(const CommandLine& options);
// The same with its messages to out and err.
int reportCommand(const CommandLine& options, std::ostream& out, std::ostream& err);

} // namespace velomark
