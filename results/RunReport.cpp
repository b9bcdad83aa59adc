/*
 * Collects a headless run's measurements and result texts, keyed by catalogue row key, and renders
 * them as a table, JSON or CSV. Each renderer walks Catalogue::rows() in catalogue order, keeps
 * the rows that belong to the run's selection, and looks up that row's calls and result text by
 * key. A row with no recorded calls still appears, and its result text falls back to the
 * catalogue's initial text. recordCall and setResultText may be called in any order before
 * formatting. The output follows whatever has been recorded when format is called.
 */
#include "results/RunReport.h"

#include "results/TextColumns.h"

#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "vocabulary/Version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdio>

namespace velomark {

namespace {

using columns::csvField;
using columns::padLeft;
using columns::padRight;

// The empty list that calls() returns for a key with no recorded calls; it has static lifetime, so
// the returned reference stays valid.
const std::vector<CallMeasurement> kNoCalls;

// printf-style fixed notation, e.g. fixed(1.5, 2) gives "1.50" and fixed(0.1234567, 6) gives
// "0.123457".
std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A rate as printed; empty when there is none.
std::string rateText(const CallMeasurement& call)
{
    // The text is empty for a stopped call or one shorter than kShortestMeasured, so the table's
    // rate column is blank and the CSV's rate_per_s field is empty.
    const std::optional<double> rate = call.ratePerSecond();
    return rate ? fixed(*rate, 2) : std::string();
}

// A row whose textId is zero has no name and yields an empty string.
std::string rowName(const CatalogueRow& row)
{
    return row.textId ? StringTable::text(row.textId) : std::string();
}

} // namespace

RunReport::RunReport(Selection selection, int secondsPerCall) : selection_(selection), secondsPerCall_(secondsPerCall)
{
}

// callIndex indexes row.procedures unchecked, so it must lie within that list. Calls for the same
// key accumulate in recording order, which the table and CSV keep, and the CSV numbers them from
// 1.
void RunReport::recordCall(const CatalogueRow& row, int callIndex, std::int32_t count, double elapsedSeconds,
                           bool stopped, std::vector<std::int64_t> perSecond)
{
    auto& list = calls_[std::string(row.key)];
    list.push_back({std::string(row.procedures[static_cast<std::size_t>(callIndex)]), count, elapsedSeconds, stopped,
                    std::move(perSecond)});
}

void RunReport::setResultText(const std::string& key, const std::string& text)
{
    // A later text for the same key replaces the earlier one.
    resultTexts_[key] = text;
}

std::string RunReport::resultText(const CatalogueRow& row) const
{
    const auto it = resultTexts_.find(std::string(row.key));
    return it != resultTexts_.end() ? it->second : std::string(Catalogue::initialResultText(row));
}

const std::vector<CallMeasurement>& RunReport::calls(const std::string& key) const
{
    const auto it = calls_.find(key);
    return it != calls_.end() ? it->second : kNoCalls;
}

std::string RunReport::format(OutputFormat format) const
{
    // Table and Markdown both fall through to formatTable, as does any value outside the listed
    // enumerators.
    switch (format) {
    case OutputFormat::Json: return formatJson();
    case OutputFormat::Csv: return formatCsv();
    case OutputFormat::Table:
    case OutputFormat::Markdown: break;
    }
    return formatTable();
}

std::string RunReport::formatTable() const
{
    // Column widths in characters; padRight and padLeft pad each cell to these widths.
    constexpr int kName = 46, kResult = 24, kCall = 24, kCount = 12, kElapsed = 13, kRate = 16;
    // A report read back from a result file has no calls of its own.
    std::string out = StringTable::text(text::ProgramName) + " " + versionText() + "  -  "
        + StringTable::text(Catalogue::selector(selection_).optionCaptionId)
        + (secondsPerCall_ > 0 ? "  -  " + std::to_string(secondsPerCall_) + " s per call" : std::string())
        + (stopped_ ? "  -  " + StringTable::text(text::StatusStopped) : "") + "\n\n";
    out += padRight(StringTable::text(text::ColumnTestName), kName)
        + padRight(StringTable::text(text::ColumnResult), kResult) + padRight("Call", kCall) + padLeft("Count", kCount)
        + padLeft("Elapsed (s)", kElapsed) + padLeft("Rate (/s)", kRate) + "\n";
    for (const CatalogueRow& row : Catalogue::rows()) {
        if (!Catalogue::belongsTo(row, selection_))
            continue;
        // Category rows print only their name, unindented, while test rows below are indented by
        // two spaces.
        if (row.kind == RowKind::Category) {
            out += rowName(row) + "\n";
            continue;
        }
        const auto& measured = calls(std::string(row.key));
        std::string line = padRight("  " + rowName(row), kName) + padRight(resultText(row), kResult);
        // A test without calls gets a line holding only its name and result.
        if (measured.empty()) {
            out += line + "\n";
            continue;
        }
        for (std::size_t i = 0; i < measured.size(); ++i) {
            const CallMeasurement& call = measured[i];
            // Later calls of the same test blank the name and result columns (46 + 24 = 70
            // spaces), so their lines align under the first call.
            if (i > 0)
                line = std::string(kName + kResult, ' ');
            out += line + padRight(call.procedure, kCall) + padLeft(std::to_string(call.count), kCount)
                + padLeft(fixed(call.elapsedSeconds, 6), kElapsed) + padLeft(rateText(call), kRate) + "\n";
        }
    }
    return out;
}

QJsonObject RunReport::toJson() const
{
    QJsonArray tests;
    for (const CatalogueRow& row : Catalogue::rows()) {
        // Unlike the table, the JSON and the CSV skip category rows.
        if (row.kind != RowKind::Test || !Catalogue::belongsTo(row, selection_))
            continue;
        QJsonArray callArray;
        for (const CallMeasurement& call : calls(std::string(row.key))) {
            QJsonArray perSecond;
            for (const std::int64_t reached : call.perSecond)
                perSecond.append(static_cast<qint64>(reached));
            callArray.append(QJsonObject{
                {"procedure", QString::fromStdString(call.procedure)},
                {"count", call.count},
                {"elapsed_s", call.elapsedSeconds},
                {"rate_per_s", call.ratePerSecond() ? QJsonValue(*call.ratePerSecond()) : QJsonValue(QJsonValue::Null)},
                {"per_second", perSecond},
            });
        }
        tests.append(QJsonObject{
            {"key", QString::fromUtf8(row.key.data(), static_cast<qsizetype>(row.key.size()))},
            {"name", QString::fromStdString(rowName(row))},
            {"time", QString::fromUtf8(Catalogue::initialTimeText(row).data())},
            {"result", QString::fromStdString(resultText(row))},
            {"calls", callArray},
        });
    }
    QJsonObject report{
        {"version", QString::fromStdString(versionText())},
        {"category", QString::fromUtf8(Catalogue::selector(selection_).shortName.data())},
        {"seconds_per_call", secondsPerCall_},
        {"stopped", stopped_},
        {"tests", tests},
    };
    // The member is added only after setConditions has been called.
    if (conditions_)
        report.insert("conditions", *conditions_);
    return report;
}

std::string RunReport::formatJson() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented).toStdString();
}

std::string RunReport::formatCsv() const
{
    // time_budget is the test's time in the list (its calls at a minute
    // each); elapsed_s is what the call took.
    std::string out = "key,name,time_budget,result,call,procedure,count,elapsed_s,rate_per_s\n";
    for (const CatalogueRow& row : Catalogue::rows()) {
        if (row.kind != RowKind::Test || !Catalogue::belongsTo(row, selection_))
            continue;
        // Name and result text pass through csvField; the prefix ends with a comma, so the next
        // field written is the call number.
        const std::string prefix = std::string(row.key) + "," + csvField(rowName(row)) + ","
            + std::string(Catalogue::initialTimeText(row)) + "," + csvField(resultText(row)) + ",";
        const auto& measured = calls(std::string(row.key));
        if (measured.empty()) {
            // Four more commas leave the call, procedure, count, elapsed_s and rate_per_s fields
            // empty, which keeps nine columns like the header.
            out += prefix + ",,,,\n";
            continue;
        }
        for (std::size_t i = 0; i < measured.size(); ++i) {
            const CallMeasurement& call = measured[i];
            out += prefix + std::to_string(i + 1) + "," + call.procedure + "," + std::to_string(call.count) + ","
                + fixed(call.elapsedSeconds, 6) + "," + rateText(call) + "\n";
        }
    }
    return out;
}

} // namespace velomark
