#pragma once

#include <cstdint>
#include <string>

namespace velomark {

// A report-style list of keyed rows, each with a name and keyed cells: what
// the results list's logic needs of the widget that shows it.
class ListView {
public:
    virtual ~ListView() = default;

    virtual void clear() = 0;
    virtual int rowCount() const = 0;
    // Appends a row at the 1-based position with its key and name.
    virtual void addRow(int position, const std::string& key, const std::string& text) = 0;
    virtual void setRowBold(const std::string& key, bool bold) = 0;
    // Adds the next cell of a row, keyed subKey.
    virtual void addCell(const std::string& key, const std::string& subKey, const std::string& text) = 0;
    virtual void setCellText(const std::string& key, const std::string& subKey, const std::string& text) = 0;
    virtual std::string cellText(const std::string& key, const std::string& subKey) const = 0;
    // Text colours as 0x00BBGGRR values or system colours (0x800000nn).
    virtual void setRowColor(const std::string& key, std::uint32_t color) = 0;
    virtual void setCellColor(const std::string& key, const std::string& subKey, std::uint32_t color) = 0;
    virtual void selectRow(const std::string& key) = 0;
    virtual void ensureVisible(const std::string& key) = 0;
    virtual void refresh() = 0;
};

} // namespace velomark
