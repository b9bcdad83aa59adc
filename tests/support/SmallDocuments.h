#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <initializer_list>
#include <utility>

namespace velomark::testing {

// Small result documents that fit the schema, made by hand for the tests
// of the comparison: a call per figure, a test per key.

// A precise call's rate with its 95% interval (none when low > high).
inline QJsonObject rateCall(double rate, double low = 1, double high = 0)
{
    QJsonObject call{{"procedure", "GetResultAdd"},
                     {"count", static_cast<qint64>(rate)},
                     {"elapsed_s", 1.0},
                     {"cpu_s", 1.0},
                     {"rate_per_s", rate},
                     {"stopped", false},
                     {"measured", true}};
    if (low <= high)
        call.insert("statistics",
                    QJsonObject{{"sample", 3},
                                {"median", rate},
                                {"mean", rate},
                                {"sd", 1.0},
                                {"cv", 0.01},
                                {"ci95_low", low},
                                {"ci95_high", high},
                                {"min", low},
                                {"max", high},
                                {"outliers", 0}});
    return call;
}

// A classic call's count.
inline QJsonObject countCall(qint64 count)
{
    return QJsonObject{{"procedure", "GetResultAdd"}, {"count", count},  {"elapsed_s", 60.0}, {"cpu_s", QJsonValue()},
                       {"rate_per_s", QJsonValue()},  {"stopped", false}};
}

// A test with its calls.
inline QJsonObject test(const char* key, std::initializer_list<QJsonObject> calls)
{
    QJsonArray array;
    for (const QJsonObject& call : calls)
        array.append(call);
    return QJsonObject{{"key", key}, {"name", key}, {"result", ""}, {"score", QJsonValue()}, {"calls", array}};
}

// A condition seen before the run.
inline QJsonObject condition(const char* code, const char* seenInTest = nullptr)
{
    if (seenInTest)
        return QJsonObject{{"code", code},       {"facts", QJsonObject()}, {"message", code},
                           {"seen", "call"},     {"key", seenInTest},      {"call", 1},
                           {"procedure", "Test"}};
    return QJsonObject{
        {"code", code},        {"facts", QJsonObject()}, {"message", code},          {"seen", "before run"},
        {"key", QJsonValue()}, {"call", QJsonValue()},   {"procedure", QJsonValue()}};
}

// A document of these tests; changes replace or add members.
inline QJsonObject document(const char* mode, std::initializer_list<QJsonObject> tests, const QJsonObject& changes = {})
{
    QJsonArray array;
    for (const QJsonObject& one : tests)
        array.append(one);
    QJsonObject document{
        {"format", "velomark-result"},
        {"format_version", 2},
        {"program_version", "1.0"},
        {"test_revision", "1"},
        {"mode", mode},
        {"category", "all"},
        {"seconds_per_call", 1},
        {"repeats_asked", 3},
        {"date", "2026-12-12T21:10:11Z"},
        {"machine_id", "0123456789abcdef"},
        {"machine", QJsonObject{{"processor_model", "Test CPU"}, {"threads", 4}}},
        {"conditions", QJsonArray()},
        {"warnings", QJsonArray()},
        {"tests", array},
        {"scores", QJsonValue()},
    };
    for (auto it = changes.begin(); it != changes.end(); ++it)
        document.insert(it.key(), it.value());
    return document;
}

} // namespace velomark::testing
