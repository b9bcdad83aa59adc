/*
 * Implements the keyed list on a three-column QTreeWidget. Every lookup goes through row and
 * column, which throw RuntimeError 35601 from source ListView for an unknown key or sub-key;
 * addRow throws 35602 for a repeated key. A row starts with its name text in column 0, and addCell
 * then fills columns 1, 2 and onward in the order it meets sub-keys, recording each in cells_.
 * Colours come as 0x00BBGGRR numbers, with the top bit marking a system colour.
 */
#include "window/ReportListView.h"

#include "runtime/RuntimeError.h"
#include "vocabulary/UiNames.h"

#include <QHeaderView>

#include <algorithm>

namespace velomark {

namespace {
// Each item keeps its row's key under this role, so selectedKey can turn the current item back
// into a key.
constexpr int kKeyRole = Qt::UserRole + 1;
} // namespace

ReportListView::ReportListView(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(3);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
}

void ReportListView::clear()
{
    QTreeWidget::clear();
    rows_.clear();
    cells_.clear();
}

void ReportListView::addRow(int position, const std::string& key, const std::string& text)
{
    // The check comes before anything is created, so a repeated key leaves the list as it was.
    if (rows_.count(key))
        throw RuntimeError(35602, "ListView", "Key is not unique in collection");
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(text));
    item->setData(0, kKeyRole, QString::fromStdString(key));
    // Positions count from 1 and are clamped into range: with 3 rows, 1 or less inserts at the
    // top, 2 inserts before the second row, and 9 appends at index 3.
    insertTopLevelItem(std::clamp(position - 1, 0, topLevelItemCount()), item);
    rows_[key] = item;
}

QTreeWidgetItem* ReportListView::row(const std::string& key) const
{
    const auto it = rows_.find(key);
    if (it == rows_.end())
        throw RuntimeError(35601, "ListView", "Element not found");
    return it->second;
}

int ReportListView::column(const std::string& key, const std::string& subKey) const
{
    const auto rowCells = cells_.find(key);
    if (rowCells != cells_.end()) {
        const auto it = rowCells->second.find(subKey);
        if (it != rowCells->second.end())
            return it->second;
    }
    throw RuntimeError(35601, "ListView", "Element not found");
}

void ReportListView::setRowBold(const std::string& key, bool bold)
{
    QTreeWidgetItem* item = row(key);
    // Each column keeps its own font, and only its weight changes.
    for (int c = 0; c < columnCount(); ++c) {
        QFont font = item->font(c);
        font.setBold(bold);
        item->setFont(c, font);
    }
}

void ReportListView::addCell(const std::string& key, const std::string& subKey, const std::string& text)
{
    QTreeWidgetItem* item = row(key);
    auto& rowCells = cells_[key];
    // The new cell takes the column after this row's cells so far: a row with sub-keys A and B
    // puts a new C in column 3.
    const int next = static_cast<int>(rowCells.size()) + 1;
    rowCells[subKey] = next;
    item->setText(next, QString::fromStdString(text));
}

void ReportListView::setCellText(const std::string& key, const std::string& subKey, const std::string& text)
{
    // Both lookups throw 35601 before any text changes when the row or cell is unknown.
    row(key)->setText(column(key, subKey), QString::fromStdString(text));
}

QColor ReportListView::toColor(std::uint32_t color) const
{
    if (color & 0x80000000u) // a system colour: only grey text is used here
        return palette().color(QPalette::Disabled, QPalette::Text);
    // Reading from the low end, the bytes are red, green and blue: 0x0000FF gives red and 0xFF0000
    // gives blue.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

void ReportListView::setRowColor(const std::string& key, std::uint32_t color)
{
    // Only the name column is coloured here; cells are coloured through setCellColor.
    row(key)->setForeground(0, toColor(color));
}

void ReportListView::setCellColor(const std::string& key, const std::string& subKey, std::uint32_t color)
{
    row(key)->setForeground(column(key, subKey), toColor(color));
}

void ReportListView::selectRow(const std::string& key)
{
    QTreeWidgetItem* item = row(key);
    // setCurrentItem makes this the row that selectedKey reports, and setSelected marks it in the
    // single-selection view.
    setCurrentItem(item);
    item->setSelected(true);
}

void ReportListView::ensureVisible(const std::string& key)
{
    scrollToItem(row(key));
}

std::string ReportListView::cellText(const std::string& key, const std::string& subKey) const
{
    return cell(key, subKey).toStdString();
}

QString ReportListView::cell(const std::string& key, const std::string& subKey) const
{
    // The name sub-key reads column 0, which addCell never records in cells_, so it needs no cell
    // entry.
    return row(key)->text(subKey == control::cell::NAME ? 0 : column(key, subKey));
}

QColor ReportListView::cellColor(const std::string& key, const std::string& subKey) const
{
    return row(key)->foreground(subKey == control::cell::NAME ? 0 : column(key, subKey)).color();
}

std::string ReportListView::selectedKey() const
{
    const QTreeWidgetItem* item = currentItem();
    // When no row is current, for example after clear, the key is empty.
    return item ? item->data(0, kKeyRole).toString().toStdString() : std::string();
}

} // namespace velomark
