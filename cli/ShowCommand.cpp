/*
 * Prints a recorded result file as a table, CSV or JSON. run formats the whole text into a string
 * before anything reaches out, so a read or format failure leaves out untouched. format rebuilds
 * the rows through RecordedResults and a RunReport of all tests. visible and the JSON escaper keep
 * control bytes from reaching a terminal raw.
 */
#include "cli/ShowCommand.h"

#include "exchange/RecordedResults.h"
#include "exchange/ResultFile.h"
#include "results/RunReport.h"
#include "runtime/RuntimeError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <ostream>

namespace velomark {

int ShowCommand::run(const std::string& path, OutputFormat format, std::ostream& out, std::ostream& err)
{
    std::string text;
    try {
        const auto file = ResultFile::readRecorded(path);
        // An empty result is reported with the wrong-format message rather than an error number.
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

std::string ShowCommand::visible(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    // Works byte by byte: C0 and DEL are flipped with 0x40, so ESC 0x1B becomes "^[" and DEL 0x7F
    // becomes "^?".
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == 0x7F) {
            out += '^';
            out += static_cast<char>(byte ^ 0x40);
        } else if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80
                   && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(utf8[++i]));
            out += code;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

namespace {

// JSON escapes C0 itself but leaves DEL and C1 raw, which some terminals
// obey; outside strings JSON has only ASCII, so escaping them here is safe.
std::string escapeDelAndC1(const std::string& json)
{
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0u;
        if (byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F)) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", byte == 0x7F ? 0x7Fu : static_cast<unsigned>(next));
            out += code;
            i += byte == 0x7F ? 0 : 1;
        } else {
            out += json[i];
        }
    }
    return out;
}

} // namespace

std::string ShowCommand::format(const RecordedFile& file, OutputFormat format)
{
    // The rows are all 22 tests, whatever ran. JSON escapes every control
    // character; the table and the CSV show the control characters visibly, since both
    // are read on terminals and no file the program writes holds any.
    const bool json = format == OutputFormat::Json;
    const auto shown = [json](const std::string& text) { return json ? text : visible(text); };
    RecordedResults results;
    for (const auto& [key, result] : file.results)
        results.writeResult(key, result);
    // Selection::All gives the report a row for every test, so tests the file lacks still appear;
    // the 0 is the seconds-per-call argument.
    RunReport report(Selection::All, 0);
    for (const auto& [key, result] : results.rows())
        report.setResultText(key, shown(result));
    const std::string category = shown(file.categoryWord);

    if (json) {
        QJsonObject machine;
        for (const RecordedFile::Line& line : file.description)
            machine.insert(QString::fromStdString(line.key), QString::fromStdString(line.value));
        const QJsonObject root{
            {"category", QString::fromStdString(category)},
            {"machine", machine},
            {"report", report.toJson()},
        };
        return escapeDelAndC1(QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString());
    }
    // CSV carries only the report rows; the category and machine lines appear only in the table
    // and in JSON.
    if (format == OutputFormat::Csv)
        return report.formatCsv();
    std::string text = "  " + ResultFile::keyedLine(ResultFile::kOptionKey, category) + "\n";
    for (const RecordedFile::Line& line : file.description)
        text += "  " + ResultFile::keyedLine(line.key, visible(line.value)) + "\n";
    return text + "\n" + report.formatTable();
}

} // namespace velomark
