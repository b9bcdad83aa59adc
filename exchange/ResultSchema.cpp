/*
 * Checks a JSON value against a built-in JSON Schema, keyword by keyword, and stops at the first
 * place the value breaks it. checkAt walks value and schema together, descending through
 * properties and items and extending a JSON Pointer path one token per level. Each failure is
 * described by expectation() from the schema and valueText() from the value. The schema text is
 * copied and parsed once, on first use, into statics. collectUnsupported walks the same parts of
 * the schema to list any keyword that checkAt would pass over.
 */
#include "exchange/ResultSchema.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstdio>
#include <set>

namespace velomark {

// Built from the schema file by the build (ResultSchemaText.cpp.in).
extern const char* const kResultSchemaText;

namespace {

// The type word with its article, as expectation() joins them; any other name falls through to "a
// " plus the name, so "string" gives "a string".
std::string typeWord(const QString& type)
{
    if (type == "object")
        return "an object";
    if (type == "array")
        return "an array";
    if (type == "integer")
        return "an integer";
    if (type == "null")
        return "null";
    return "a " + type.toStdString(); // string, number, boolean
}

// Whole values below 1e15 in size print with no decimal point, so a minimum of 0 reads "0"; others
// use %g, so 2.5 gives "2.5".
std::string numberText(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A scalar is shown as its JSON text: it is wrapped in a one-element array, since a QJsonDocument
// holds only an array or an object, and the brackets are cut off, so the string fast reads "fast"
// with its quotes and null reads null.
std::string valueText(const QJsonValue& value)
{
    if (value.isObject())
        return "an object";
    if (value.isArray())
        return "an array";
    if (value.isUndefined())
        return "nothing";
    QJsonArray wrapped{value};
    const QByteArray json = QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
    return json.mid(1, json.size() - 2).toStdString();
}

// The schema's "type" as a list, whether it is given as one name or as an array; the list is empty
// when "type" is absent, and checkAt then accepts any type.
QStringList types(const QJsonObject& schema)
{
    const QJsonValue type = schema.value("type");
    QStringList list;
    if (type.isString())
        list << type.toString();
    for (const QJsonValue& item : type.toArray())
        list << item.toString();
    return list;
}

bool hasType(const QJsonValue& value, const QString& type)
{
    if (type == "object")
        return value.isObject();
    if (type == "array")
        return value.isArray();
    if (type == "string")
        return value.isString();
    if (type == "boolean")
        return value.isBool();
    if (type == "null")
        return value.isNull();
    if (type == "number")
        return value.isDouble();
    // A whole, finite number counts as an integer; the finite test is needed because infinity
    // equals its own floor.
    if (type == "integer")
        return value.isDouble() && value.toDouble() == std::floor(value.toDouble()) && std::isfinite(value.toDouble());
    return false;
}

// A member name as a JSON Pointer writes it.
std::string pointerToken(const QString& name)
{
    std::string out;
    // Each byte of the UTF-8 name is copied except ~ and /, which become ~0 and ~1, so "a/b" gives
    // "a~1b".
    for (const char c : name.toStdString()) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Checks in a fixed order and returns at the first failure: the type list, then enum, then
// minimum, then for an object its required members before the members present, then for an array
// each item. path is the JSON Pointer of value.
std::optional<ResultSchema::Problem> checkAt(const QJsonValue& value, const QJsonObject& schema,
                                             const std::string& path)
{
    const auto problem = [&](std::string expected) {
        return ResultSchema::Problem{path, std::move(expected), valueText(value)};
    };
    const QStringList allowed = types(schema);
    if (!allowed.isEmpty()) {
        bool fits = false;
        for (const QString& type : allowed)
            fits = fits || hasType(value, type);
        if (!fits)
            return problem(ResultSchema::expectation(schema));
    }
    if (schema.contains("enum") && !schema.value("enum").toArray().contains(value))
        return problem(ResultSchema::expectation(schema));
    // minimum applies only to numbers; a value of another type passes this test and is left to the
    // type check.
    if (schema.contains("minimum") && value.isDouble() && value.toDouble() < schema.value("minimum").toDouble())
        return problem(ResultSchema::expectation(schema));
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QJsonObject properties = schema.value("properties").toObject();
        for (const QJsonValue& name : schema.value("required").toArray()) {
            // A missing required member is reported at its own path. The expected text is its
            // property schema's expectation, or "a member here" when properties has no schema for
            // it, and the found text is "nothing".
            if (!object.contains(name.toString())) {
                const QJsonObject member = properties.value(name.toString()).toObject();
                return ResultSchema::Problem{
                    path + "/" + pointerToken(name.toString()),
                    member.isEmpty() ? std::string("a member here") : ResultSchema::expectation(member), "nothing"};
            }
        }
        // Only an additionalProperties of exactly false closes the object; with any other value,
        // unknown members pass unchecked.
        const bool closed = schema.value("additionalProperties") == QJsonValue(false);
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string at = path + "/" + pointerToken(it.key());
            if (!properties.contains(it.key())) {
                if (closed)
                    return ResultSchema::Problem{at, "no such member", valueText(it.value())};
                continue;
            }
            if (auto inner = checkAt(it.value(), properties.value(it.key()).toObject(), at))
                return inner;
        }
    }
    // Each item is checked against the single items schema, with its index standing in the path
    // where a member name would, as in "/tests/3".
    if (value.isArray() && schema.contains("items")) {
        const QJsonArray array = value.toArray();
        const QJsonObject items = schema.value("items").toObject();
        for (qsizetype i = 0; i < array.size(); ++i)
            if (auto inner = checkAt(array.at(i), items, path + "/" + std::to_string(i)))
                return inner;
    }
    return std::nullopt;
}

// Follows the schema the way checkAt does, through items and each member of properties only. It
// lists every keyword that is neither checked nor a note, and any additionalProperties that is not
// false.
void collectUnsupported(const QJsonObject& schema, const std::string& at, std::vector<std::string>& out)
{
    static const std::set<QString> kChecked{"type", "required", "properties", "additionalProperties",
                                            "enum", "minimum",  "items"};
    static const std::set<QString> kNotes{"$schema", "$id", "title", "description"};
    for (auto it = schema.begin(); it != schema.end(); ++it) {
        const std::string where = at + "/" + pointerToken(it.key());
        if (!kChecked.contains(it.key()) && !kNotes.contains(it.key()))
            out.push_back(where);
        else if (it.key() == "additionalProperties" && it.value() != QJsonValue(false))
            out.push_back(where + " (only false is checked)");
        else if (it.key() == "items")
            collectUnsupported(it.value().toObject(), where, out);
        else if (it.key() == "properties") {
            const QJsonObject members = it.value().toObject();
            for (auto member = members.begin(); member != members.end(); ++member)
                collectUnsupported(member.value().toObject(), where + "/" + pointerToken(member.key()), out);
        }
    }
}

} // namespace

std::string ResultSchema::Problem::text() const
{
    // The whole document, whose path is empty, is shown as "/".
    return (path.empty() ? std::string("/") : path) + ": expected " + expected + ", found " + found;
}

const std::string& ResultSchema::text()
{
    // Copied once, on the first call; later calls return the same string.
    static const std::string schemaText(kResultSchemaText);
    return schemaText;
}

const QJsonObject& ResultSchema::schema()
{
    // Parsed once, on the first call. Text that is not a JSON object yields an empty object, and
    // check() then accepts any value.
    static const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(text())).object();
    return object;
}

std::optional<ResultSchema::Problem> ResultSchema::check(const QJsonValue& value)
{
    return check(value, schema());
}

std::optional<ResultSchema::Problem> ResultSchema::check(const QJsonValue& value, const QJsonObject& schemaObject)
{
    return checkAt(value, schemaObject, "");
}

std::string ResultSchema::expectation(const QJsonObject& schema)
{
    // enum takes precedence over type. Strings are listed bare and other values as JSON text, so
    // ["classic", "precise"] gives "one of classic, precise".
    if (schema.contains("enum")) {
        std::string words;
        for (const QJsonValue& item : schema.value("enum").toArray())
            words += (words.empty() ? "" : ", ") + (item.isString() ? item.toString().toStdString() : valueText(item));
        return "one of " + words;
    }
    const QStringList allowed = types(schema);
    std::string out;
    // Types are joined by " or ", with the minimum after each number or integer: type ["integer",
    // "null"] with minimum 0 gives "an integer ≥ 0 or null", and no type at all gives "any value".
    for (qsizetype i = 0; i < allowed.size(); ++i) {
        std::string word = typeWord(allowed[i]);
        if ((allowed[i] == "number" || allowed[i] == "integer") && schema.contains("minimum"))
            word += " \u2265 " + numberText(schema.value("minimum").toDouble());
        out += (i == 0 ? "" : " or ") + word;
    }
    return out.empty() ? "any value" : out;
}

std::vector<std::string> ResultSchema::unsupportedKeywords(const QJsonObject& schemaObject)
{
    std::vector<std::string> out;
    // Paths start empty, so a stray keyword inside a member's schema is reported as
    // "/properties/name/keyword".
    collectUnsupported(schemaObject, "", out);
    return out;
}

} // namespace velomark
