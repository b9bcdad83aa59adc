#pragma once

#include "runtime/DateTime.h"

#include <array>
#include <span>
#include <string_view>

namespace velomark {

enum class RowKind {
    Category,
    Test,
    Spacer
};

// The five categories and the sixth selector that covers them all, in the
// order in which the run driver looks for the selected option.
enum class Selection {
    All,
    Compress,
    Convert,
    Crypt,
    Math,
    VB
};

// One row of the results list.
struct CatalogueRow {
    std::string_view key;
    RowKind kind;
    int textId; // 0 for spacers
    int calls; // suite calls of one run of the test; 0 for other rows
    Selection category; // the category the row belongs to (spacers: All)
    std::array<std::string_view, 2> procedures; // suite procedures in call order
};

// One category selector: option button, Tests menu entry and what a run of it takes.
struct SelectorInfo {
    Selection selection;
    std::string_view optionName;
    std::string_view menuName;
    std::string_view categoryKey; // empty for all tests
    std::string_view shortName; // the command-line word
    int optionCaptionId;
    int menuCaptionId;
    int calls;
};

// The fixed vocabulary of the benchmark: 31 rows, 22 tests, 5 categories.
class Catalogue {
public:
    static constexpr int kRowCount = 31;
    static constexpr int kTestCount = 22;

    static std::span<const CatalogueRow> rows();
    // The row keyed key, nullptr when there is none.
    static const CatalogueRow* find(std::string_view key);
    static std::span<const SelectorInfo> selectors();
    static const SelectorInfo& selector(Selection selection);
    // The selector whose command-line word is name ("all", "compress", ...), nullptr otherwise.
    static const SelectorInfo* selectorByName(std::string_view name);

    // Whether the test row belongs to the selection (every test for All).
    static bool belongsTo(const CatalogueRow& row, Selection selection);
    // The selection's run time: its number of calls in minutes.
    static DateTime runTime(Selection selection);
    // The time budget of one test: one minute per call.
    static DateTime testTime(const CatalogueRow& row);
    // The initial texts of a row's two cells.
    static std::string_view initialTimeText(const CatalogueRow& row);
    static std::string_view initialResultText(const CatalogueRow& row);
};

} // namespace velomark
