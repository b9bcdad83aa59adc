#include "cli/ReportCommand.h"

#include "exchange/ResultFile.h"
#include "platform/FileSystem.h"
#include "results/Comparison.h"
#include "results/HtmlReport.h"
#include "results/ResultDocument.h"
#include "runtime/RuntimeError.h"

#include <iostream>

namespace velomark {

namespace {

// One result to compare, named as the user gave it.
// TODO(merge): ResultSource::load(item, historyPath), which reads classic
// files and history runs too; this reads open-format documents only.
ComparedResult loadItem(const std::string& item)
{
    return ComparedResult{item, ResultDocument::read(item)};
}

} // namespace

int reportCommand(const CommandLine& options)
{
    return reportCommand(options, std::cout, std::cerr);
}

int reportCommand(const CommandLine& options, std::ostream& out, std::ostream& err)
{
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
            results.push_back(loadItem(item));
        HtmlReport::write(options.htmlPath, Comparison::of(results), results);
    } catch (const RuntimeError& e) {
        err << "velomark-cli: " << ResultFile::errorMessage(e) << "\n";
        return 1;
    }
    out << "Wrote " << options.htmlPath << "\n";
    return 0;
}

} // namespace velomark
