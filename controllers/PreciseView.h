#pragma once

#include <string>

namespace velomark {

// What precise mode needs of the main window beyond TesterView.
class PreciseView {
public:
    virtual ~PreciseView() = default;

    // Shows or hides the results list's fourth column, the spread of the
    // repeats (its header is set through TesterView::setColumnHeader(3, ...)).
    virtual void setSpreadColumnShown(bool shown) = 0;
    // A question with two buttons; true when the user chose the first.
    virtual bool askStart(const std::string& title, const std::string& text, const std::string& startText,
                          const std::string& cancelText)
        = 0;
    // The tool tip of a status-bar panel ("" for none).
    virtual void setPanelToolTip(const std::string& key, const std::string& text) = 0;
};

} // namespace velomark
