#pragma once

#include "history/RunHistory.h"
#include "results/ResultDocument.h"
#include "results/RunReport.h"

#include <QDateTime>
#include <QJsonArray>

#include <string>

namespace velomark::testing {

// A history of two runs: run 1 a classic math run without a score or
// conditions, run 2 a precise one with a score and a condition flagged
// twice. Each holds a document that reads back.
inline void writeTwoRunHistory(const std::string& path)
{
    RunReport report(Selection::Math, 1);
    for (const CatalogueRow& row : Catalogue::rows())
        if (row.category == Selection::Math && row.kind == RowKind::Test)
            report.recordCall(row, 0, 1234, 1.0);
    DocumentContext context;
    context.date = QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0), Qt::UTC);
    context.machineId = std::string(64, 'a');
    context.machine = ResultDocument::machineJson(MachineDescription{}, "/nonexistent");
    RunHistory history = RunHistory::open(path);
    history.add(ResultDocument::historyEntry(ResultDocument::fromClassic(report, context)));

    context.date = context.date.addDays(1);
    QJsonObject document = ResultDocument::fromClassic(report, context);
    document.insert("category", "crypt");
    RunEntry entry = ResultDocument::historyEntry(document);
    entry.summary.mode = "precise";
    entry.summary.overallScore = 1234.56;
    entry.summary.conditions = {"governor", "competing-load", "governor"};
    history.add(entry);
}

} // namespace velomark::testing
