/*
 * Keeps an in-memory copy of the results list. The constructor seeds each catalogue row with its
 * initial text, writeResult replaces one row's text and logs the write, and the other calls only
 * record what they were told.
 */
#include "exchange/RecordedResults.h"

#include "runtime/RuntimeError.h"

namespace velomark {

RecordedResults::RecordedResults()
{
    for (const CatalogueRow& row : Catalogue::rows())
        rows_.emplace_back(std::string(row.key), std::string(Catalogue::initialResultText(row)));
}

void RecordedResults::selectCategory(Selection selection)
{
    category_ = selection;
}

void RecordedResults::writeResult(const std::string& key, const std::string& text)
{
    // The search runs in list order and changes the first row with that key. A key with no row
    // throws before anything is changed or logged.
    for (auto& [rowKey, result] : rows_) {
        if (rowKey == key) {
            result = text;
            writes_.emplace_back(key, text);
            return;
        }
    }
    throw RuntimeError(kElementNotFound, kElementNotFoundSource, kElementNotFoundDescription);
}

void RecordedResults::disableExport()
{
    exportDisabled_ = true;
}

std::optional<std::string> RecordedResults::result(const std::string& key) const
{
    for (const auto& [rowKey, text] : rows_)
        if (rowKey == key)
            return text;
    return std::nullopt;
}

} // namespace velomark
