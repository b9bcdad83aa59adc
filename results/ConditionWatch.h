#pragma once

#include "platform/RunCondition.h"
#include "platform/RunSnapshot.h"
#include "vocabulary/Catalogue.h"

#include <QJsonArray>

#include <functional>
#include <string>
#include <vector>

namespace velomark {

// A run condition as a run met it: before the run, or during one call.
struct SeenCondition {
    RunCondition condition;
    // The call it was seen in; an empty key (and call -1) before the run.
    std::string key;
    int callIndex = -1;
    std::string procedure;

    bool beforeRun() const { return key.empty(); }
};

// Watches the conditions of a headless run, in classic and precise mode
// alike: checks them before the run and after each call, keeps every
// finding with the call it was seen in, and hands each to the printer as it
// is found. It warns and never stops a run.
class ConditionWatch {
public:
    using Printer = std::function<void(const SeenCondition&)>;

    // root: where proc/ and sys/ lie ("/" on a real system).
    explicit ConditionWatch(std::string root = "/", Printer printer = {});

    // The checks before the run.
    void runStarting();
    // Around each call: the snapshot at its start, the checks at its end;
    // none for a call that starts after Stop.
    void callStarted(const CatalogueRow& row, int callIndex);
    void callFinished(const CatalogueRow& row, int callIndex);

    const std::vector<SeenCondition>& seen() const { return seen_; }

    // The finding's message in the current language.
    static std::string message(const SeenCondition& found);
    // The line standard error shows: where it was seen (the test's name in
    // the current language and the procedure), then the message.
    static std::string line(const SeenCondition& found);
    // [{code, facts: {name: value}, message, seen: "before run"|"call",
    //   key, call (from 1), procedure}], key, call and procedure null before the run.
    static QJsonArray toJson(const std::vector<SeenCondition>& conditions);

private:
    void add(std::vector<RunCondition> findings, const CatalogueRow* row, int callIndex);

    std::string root_;
    Printer printer_;
    RunSnapshot callStart_;
    bool callRuns_ = false;
    std::vector<SeenCondition> seen_;
};

} // namespace velomark
