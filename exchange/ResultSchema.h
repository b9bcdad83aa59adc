#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>
#include <string>
#include <vector>

namespace velomark {

// The JSON Schema of the open result format (schema/velomark-result.schema.json,
// built into the program) and a validator for the keywords it uses: type
// (one or a list), required, properties, additionalProperties false, enum,
// minimum and items; $schema, $id, title and description are notes only. A
// schema that uses any other keyword is refused by unsupportedKeywords(), so
// the schema cannot grow past what is checked here.
class ResultSchema {
public:
    // The first thing a document breaks: where (a JSON Pointer into the
    // document, "" for the whole) and what was expected there.
    struct Problem {
        std::string path;
        std::string expected;
        std::string found;

        // "/tests/3/calls/0/rate_per_s: expected a number ≥ 0, found "fast"".
        std::string text() const;
    };

    // The schema's text as built in, and read.
    static const std::string& text();
    static const QJsonObject& schema();

    // The first problem of value against schema (the built-in one by default); none when it fits.
    static std::optional<Problem> check(const QJsonValue& value);
    static std::optional<Problem> check(const QJsonValue& value, const QJsonObject& schema);

    // What a schema expects, in words: "a number ≥ 0", "one of classic, precise".
    static std::string expectation(const QJsonObject& schema);

    // The keywords of schema, at any depth, that check() does not implement
    // (each with where it stands in the schema), or an additionalProperties
    // other than false.
    static std::vector<std::string> unsupportedKeywords(const QJsonObject& schema);
};

} // namespace velomark
