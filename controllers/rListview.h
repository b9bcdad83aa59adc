#pragma once

#include "controllers/ListView.h"
#include "vocabulary/Catalogue.h"

#include <cstdint>
#include <string>

namespace velomark {

// The results list's three operations. Stateless: one instance serves the
// whole main window.
class rListview {
public:
    static constexpr std::uint32_t kBlack = 0x00000000u;
    static constexpr std::uint32_t kGrayText = 0x80000011u;

    // Builds the 31 catalogue rows with their initial cells.
    void AddAllItems(ListView& lvwListview) const;
    void ChangeListviewItem(ListView& lvwListview, const std::string& strItemName,
                            const std::string& strSubListItemName, const std::string& strValue) const;
    void SelectListviewItem(ListView& lvwListview, const std::string& strItemName) const;

    // Colours the category and test rows: black inside the selection, grey
    // text outside; spacer rows are left alone.
    void ColorSelection(ListView& lvwListview, Selection selection) const;
};

} // namespace velomark
