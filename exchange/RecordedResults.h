#pragma once

#include "exchange/ResultTarget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velomark {

// A results list without a window: it knows the 31 catalogue rows with their
// initial result texts, and records what an import does to them.
class RecordedResults final : public ResultTarget {
public:
    // What the list raises for a key that names no row.
    static constexpr std::int32_t kElementNotFound = 35601;
    static constexpr const char* kElementNotFoundSource = "ListView";
    static constexpr const char* kElementNotFoundDescription = "Element not found";

    RecordedResults();

    void selectCategory(Selection selection) override;
    // A key outside the catalogue raises 35601 and changes nothing.
    void writeResult(const std::string& key, const std::string& text) override;
    void disableExport() override;

    // The last category selected; nullopt while none was.
    const std::optional<Selection>& category() const { return category_; }
    // Every row's key and "RESULT" text, in list order.
    const std::vector<std::pair<std::string, std::string>>& rows() const { return rows_; }
    // The results written, in order.
    const std::vector<std::pair<std::string, std::string>>& writes() const { return writes_; }
    bool exportDisabled() const { return exportDisabled_; }
    // The "RESULT" text of the row keyed key; nullopt for an unknown key.
    std::optional<std::string> result(const std::string& key) const;

private:
    std::optional<Selection> category_;
    std::vector<std::pair<std::string, std::string>> rows_;
    std::vector<std::pair<std::string, std::string>> writes_;
    bool exportDisabled_ = false;
};

} // namespace velomark
