#include "cli/ShowCommand.h"

#include "cli/RunReport.h"
#include "exchange/RecordedResults.h"
#include "exchange/ResultFile.h"
#include "runtime/RuntimeError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <ostream>

namespace velomark {

int ShowCommand::run(const std::string& path, OutputFormat format, std::ostream& out, std::ostream& err)
{
    std::string text;
    try {
        const auto file = ResultFile::readRecorded(path);
        if (!file) {
            err << "velomark-cli: " << ResultFile::kWrongFormatMessage << "\n";
            return 1;
        }
        text = ShowCommand::format(*file, format);
    } catch (const RuntimeError& e) {
        err << "velomark-cli: " << ResultFile::errorMessage(e) << "\n";
        return 1;
    }
    out << text;
    return 0;
}

std::string ShowCommand::format(const RecordedFile& file, OutputFormat format)
{
    // The rows are all 22 tests, whatever ran; a category word the program
    // does not know shows as all of them, as the import selects nothing then.
    RecordedResults results;
    for (const auto& [key, result] : file.results)
        results.writeResult(key, result);
    RunReport report(Selection::All, 0);
    for (const auto& [key, result] : results.rows())
        report.setResultText(key, result);
    const std::string_view category =
        ResultFile::categoryWord(ResultFile::selectionOfWord(file.categoryWord).value_or(Selection::All));

    if (format == OutputFormat::Json) {
        QJsonObject machine;
        for (const RecordedFile::Line& line : file.description)
            machine.insert(QString::fromStdString(line.key), QString::fromStdString(line.value));
        const QJsonObject root{
            {"category", QString::fromUtf8(category.data(), static_cast<qsizetype>(category.size()))},
            {"machine", machine},
            {"report", report.toJson()},
        };
        return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
    }
    if (format == OutputFormat::Csv)
        return report.formatCsv();
    std::string text = "  " + ResultFile::keyedLine(ResultFile::kOptionKey, category) + "\n";
    for (const RecordedFile::Line& line : file.description)
        text += "  " + ResultFile::keyedLine(line.key, line.value) + "\n";
    return text + "\n" + report.formatTable();
}

} // namespace velomark
