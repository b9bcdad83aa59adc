#pragma once

#include "options/CommandLine.h"
#include "vocabulary/Catalogue.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velomark {

// One suite call as the command-line runner measured it.
struct CallMeasurement {
    std::string procedure;
    std::int32_t count = 0;
    double elapsedSeconds = 0.0; // monotonic, high resolution
    bool stopped = false; // Stop ended it, or it returned at once after a Stop
    std::vector<std::int64_t> perSecond; // the count reached at each whole second

    // Below this a call lasted no time the report can show (its six decimals).
    static constexpr double kShortestMeasured = 0.0000005;
    // Count per second; none for a stopped call or one that lasted no measurable time.
    std::optional<double> ratePerSecond() const
    {
        if (stopped || elapsedSeconds < kShortestMeasured)
            return std::nullopt;
        return count / elapsedSeconds;
    }
};

// The results of a headless run, printed as the results list shows them,
// with each call's exact elapsed time and rate beside its count.
class RunReport {
public:
    RunReport(Selection selection, int secondsPerCall);

    void recordCall(const CatalogueRow& row, int callIndex, std::int32_t count, double elapsedSeconds,
                    bool stopped = false, std::vector<std::int64_t> perSecond = {});
    void setResultText(const std::string& key, const std::string& text);
    void setStopped(bool stopped) { stopped_ = stopped; }
    // The run conditions met (ConditionWatch::toJson): the JSON holds them
    // as "conditions" once they are set; a report read from a file has none.
    void setConditions(QJsonArray conditions) { conditions_ = std::move(conditions); }

    std::string resultText(const CatalogueRow& row) const;
    const std::vector<CallMeasurement>& calls(const std::string& key) const;
    bool stopped() const { return stopped_; }

    std::string format(OutputFormat format) const;
    std::string formatTable() const;
    // The report as the JSON output holds it; formatJson writes it indented.
    QJsonObject toJson() const;
    std::string formatJson() const;
    std::string formatCsv() const;

private:
    Selection selection_;
    int secondsPerCall_;
    bool stopped_ = false;
    std::map<std::string, std::string> resultTexts_;
    std::map<std::string, std::vector<CallMeasurement>> calls_;
    std::optional<QJsonArray> conditions_;
};

} // namespace velomark
