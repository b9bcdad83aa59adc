/*
 * Records the run conditions a headless run meets: runStarting checks once before the first call,
 * then each callStarted and callFinished pair brackets one call. callStart_ holds the snapshot
 * that RunConditions::after compares against, so callStarted must come before its callFinished.
 * callRuns_ lets callFinished skip a call that began after Stop. Every finding goes into seen_
 * and, when a printer was given, to the printer at once.
 */
#include "results/ConditionWatch.h"

#include "platform/RunConditions.h"
#include "runtime/RunState.h"
#include "vocabulary/StringTable.h"

#include <QJsonObject>

namespace velomark {

ConditionWatch::ConditionWatch(std::string root, Printer printer) : root_(std::move(root)), printer_(std::move(printer))
{
}

void ConditionWatch::runStarting()
{
    // The snapshot taken before the run is kept, but callStarted replaces it whenever the next
    // call actually runs.
    RunConditions::Reading reading = RunConditions::before(root_);
    callStart_ = std::move(reading.snapshot);
    add(std::move(reading.findings), nullptr, -1);
}

void ConditionWatch::callStarted(const CatalogueRow&, int)
{
    // After Stop a call returns at once: an instant tells nothing.
    callRuns_ = runState().running;
    if (!callRuns_)
        return;
    // The interval is the call's own, not the time since the last call ended.
    callStart_ = RunSnapshot::take(root_);
}

void ConditionWatch::callFinished(const CatalogueRow& row, int callIndex)
{
    if (!callRuns_)
        return;
    RunConditions::Reading reading = RunConditions::after(callStart_, root_);
    callStart_ = std::move(reading.snapshot);
    add(std::move(reading.findings), &row, callIndex);
}

void ConditionWatch::add(std::vector<RunCondition> findings, const CatalogueRow* row, int callIndex)
{
    for (RunCondition& finding : findings) {
        // Starts as a before-run finding, with an empty key and call -1, which beforeRun reads.
        SeenCondition found{std::move(finding), {}, -1, {}};
        if (row) {
            found.key = std::string(row->key);
            found.callIndex = callIndex;
            // callIndex must be a valid position in row->procedures; the cast assumes it is not
            // negative.
            found.procedure = std::string(row->procedures[static_cast<std::size_t>(callIndex)]);
        }
        seen_.push_back(std::move(found));
        // The printer gets a reference into seen_, which a later push_back may move, so it must
        // not keep that reference.
        if (printer_)
            printer_(seen_.back());
    }
}

std::string ConditionWatch::message(const SeenCondition& found)
{
    return StringTable::format(found.condition.textId, found.condition.arguments, StringTable::language());
}

std::string ConditionWatch::line(const SeenCondition& found)
{
    std::string where;
    if (!found.beforeRun()) {
        const CatalogueRow* row = Catalogue::find(found.key);
        where = (row && row->textId ? StringTable::text(row->textId) : found.key) + " (" + found.procedure + "): ";
    }
    return "velomark-cli: " + where + message(found);
}

QJsonArray ConditionWatch::toJson(const std::vector<SeenCondition>& conditions)
{
    QJsonArray list;
    for (const SeenCondition& one : conditions) {
        QJsonObject facts;
        for (const auto& [name, value] : one.condition.facts)
            facts.insert(QString::fromStdString(name), QString::fromStdString(value));
        const bool before = one.beforeRun();
        list.append(QJsonObject{
            {"code", QString::fromStdString(one.condition.code)},
            {"facts", facts},
            {"message", QString::fromStdString(message(one))},
            {"seen", before ? "before run" : "call"},
            {"key", before ? QJsonValue() : QJsonValue(QString::fromStdString(one.key))},
            {"call", before ? QJsonValue() : QJsonValue(one.callIndex + 1)},
            {"procedure", before ? QJsonValue() : QJsonValue(QString::fromStdString(one.procedure))},
        });
    }
    return list;
}

} // namespace velomark
