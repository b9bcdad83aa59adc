/*
 * Declares the results list as a QTreeWidget that also serves the ListView interface. Rows are
 * addressed by unique string keys and cells by per-row sub-keys. Beside the widget it keeps two
 * maps, and clear resets them together with the items.
 */
#pragma once

#include "controllers/ListView.h"

#include <QTreeWidget>

#include <map>
#include <string>

namespace velomark {

// The results list widget: a report-style list of keyed rows and cells.
class ReportListView final : public QTreeWidget, public ListView {
    Q_OBJECT
public:
    explicit ReportListView(QWidget* parent = nullptr);

    void clear() override;
    int rowCount() const override { return topLevelItemCount(); }
    void addRow(int position, const std::string& key, const std::string& text) override;
    void setRowBold(const std::string& key, bool bold) override;
    void addCell(const std::string& key, const std::string& subKey, const std::string& text) override;
    void setCellText(const std::string& key, const std::string& subKey, const std::string& text) override;
    void setRowColor(const std::string& key, std::uint32_t color) override;
    void setCellColor(const std::string& key, const std::string& subKey, std::uint32_t color) override;
    void selectRow(const std::string& key) override;
    void ensureVisible(const std::string& key) override;
    // Only repaints, since the texts and colours are already on the items.
    void refresh() override { viewport()->update(); }
    std::string cellText(const std::string& key, const std::string& subKey) const override;

    // For tests and the window: a row's key, text of a cell, colour of a cell.
    QTreeWidgetItem* row(const std::string& key) const;
    QString cell(const std::string& key, const std::string& subKey) const;
    QColor cellColor(const std::string& key, const std::string& subKey) const;
    std::string selectedKey() const;

private:
    int column(const std::string& key, const std::string& subKey) const;
    QColor toColor(std::uint32_t color) const;

    // The items belong to the tree widget; these are only pointers to them, and clear drops them
    // together with the items.
    std::map<std::string, QTreeWidgetItem*> rows_;
    // Holds, for each row key, the column of each sub-key, counted from 1 because column 0 holds
    // the row's name.
    std::map<std::string, std::map<std::string, int>> cells_;
};

} // namespace velomark
