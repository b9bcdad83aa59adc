/*
 * Builds, updates, selects and colours the results list's rows from the fixed catalogue. Every
 * method takes the list as a parameter and keeps nothing between calls, so the row keys from
 * Catalogue::rows() are the only link between the calls.
 */
#include "controllers/rListview.h"

#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"

namespace velomark {

void rListview::AddAllItems(ListView& lvwListview) const
{
    lvwListview.clear();
    // Rows are appended at rowCount() + 1, so they keep catalogue order; spacer rows get an empty
    // name instead of a string-table text.
    for (const CatalogueRow& row : Catalogue::rows()) {
        const std::string name = row.kind == RowKind::Spacer ? std::string() : StringTable::text(row.textId);
        lvwListview.addRow(lvwListview.rowCount() + 1, std::string(row.key), name);
    }
    // A second pass over the catalogue sets the bold look and adds the two cells once every row
    // exists.
    for (const CatalogueRow& row : Catalogue::rows()) {
        const std::string key(row.key);
        if (row.kind == RowKind::Category)
            lvwListview.setRowBold(key, true);
        lvwListview.addCell(key, control::cell::TIME, std::string(Catalogue::initialTimeText(row)));
        lvwListview.addCell(key, control::cell::RESULT, std::string(Catalogue::initialResultText(row)));
    }
}

void rListview::ChangeListviewItem(ListView& lvwListview, const std::string& strItemName,
                                   const std::string& strSubListItemName, const std::string& strValue) const
{
    lvwListview.setCellText(strItemName, strSubListItemName, strValue);
}

void rListview::SelectListviewItem(ListView& lvwListview, const std::string& strItemName) const
{
    lvwListview.selectRow(strItemName);
    // Selection is followed by scrolling, so the selected row is also brought into view.
    lvwListview.ensureVisible(strItemName);
}

void rListview::ColorSelection(ListView& lvwListview, Selection selection) const
{
    for (const CatalogueRow& row : Catalogue::rows()) {
        if (row.kind == RowKind::Spacer)
            continue;
        const std::string key(row.key);
        const std::uint32_t color = Catalogue::belongsTo(row, selection) ? kBlack : kGrayText;
        lvwListview.setRowColor(key, color);
        lvwListview.setCellColor(key, control::cell::TIME, color);
        lvwListview.setCellColor(key, control::cell::RESULT, color);
    }
}

} // namespace velomark
