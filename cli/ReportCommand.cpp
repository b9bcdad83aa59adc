/*
 * Runs the report command: it checks its options, confirms the HTML target can be replaced, loads
 * each named result from a file or the history, and writes the comparison page.
 */
#include "cli/ReportCommand.h"

#include "history/RunHistory.h"
#include "platform/FileSystem.h"
#include "results/Comparison.h"
#include "results/HtmlReport.h"
#include "results/ResultSource.h"
#include "runtime/RuntimeError.h"

#include <iostream>

namespace velomark {

int reportCommand(const CommandLine& options)
{
    return reportCommand(options, std::cout, std::cerr);
}

int reportCommand(const CommandLine& options, std::ostream& out, std::ostream& err)
{
    // A missing item list or page name is a usage error with exit 2, returned before any file is
    // touched.
    if (options.items.empty()) {
        err << "velomark-cli: report: name at least one result to report\n";
        return 2;
    }
    if (options.htmlPath.empty()) {
        err << "velomark-cli: report: name the page to write with --html FILE\n";
        return 2;
    }
    try {
        // A page that cannot be written fails before the results are read.
        FileSystem::CheckReplaceable(options.htmlPath);
        std::vector<ComparedResult> results;
        for (const std::string& item : options.items)
            results.push_back(ResultSource::load(item, RunHistory::defaultPath()));
        HtmlReport::write(options.htmlPath, Comparison::of(results), results);
    } catch (const RuntimeError& e) {
        err << "velomark-cli: " << e.description() << "\n";
        return 1;
    }
    out << "Wrote " << options.htmlPath << "\n";
    return 0;
}

} // namespace velomark
