/*
 * Declares the main window, which implements TesterView and PreciseView for the TesterController
 * it owns and reaches its controls by object name. Beyond the view methods it exposes the
 * controller, the results list, the timer, status panel texts, actions by name and the windows it
 * has opened, each pointer null while that window is closed.
 */
#pragma once

#include "controllers/PreciseView.h"
#include "controllers/TesterController.h"
#include "controllers/TesterView.h"
#include "window/FillgaugeControl.h"
#include "window/ReportListView.h"

#include <QIcon>
#include <QMainWindow>

#include <map>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QTimer;

namespace velomark {

class DialogSeams;
class frmCompare;
class frmHistory;

// The main window. Its widgets carry their classic names as object names;
// every event goes to the window's logic in TesterController.
class frmTester final : public QMainWindow, public TesterView, public PreciseView {
    Q_OBJECT
public:
    // dialogs: the file dialogs and message boxes (the real ones when null).
    frmTester(TesterServices& services, StartupInfo startup, DialogSeams* dialogs = nullptr, QWidget* parent = nullptr);
    // Deletes the info, export and save dialogs still open, then the history window.
    ~frmTester() override;

    // The program's icon, from the program's resources.
    static QIcon programIcon();

    // Valid for the window's whole lifetime, since the constructor makes the controller before it
    // returns.
    TesterController& controller() { return *controller_; }
    ReportListView& lvwTests() { return *list_; }
    QTimer& tmrTimer() { return *timer_; }
    // Throws std::out_of_range for a key that has no status panel.
    QString panelText(const std::string& key) const;
    // Null when no action carries the name, where control() would throw.
    QAction* action(const std::string& name) const;

    // TesterView
    void setCaption(const std::string& text) override;
    // Each of these looks the control up by object name and throws RuntimeError when nothing
    // matches.
    void setControlText(const std::string& name, const std::string& text) override;
    void setColumnHeader(int index, const std::string& text) override;
    void setControlEnabled(const std::string& name, bool enabled) override;
    bool controlEnabled(const std::string& name) const override;
    void setControlChecked(const std::string& name, bool checked) override;
    bool controlChecked(const std::string& name) const override;
    void setControlVisible(const std::string& name, bool visible) override;
    void setPanelText(const std::string& key, const std::string& text) override;
    void setTimerEnabled(bool enabled) override;
    ListView& resultsList() override { return *list_; }
    GaugeControl& gauge(const std::string& name) override;
    void showInfoDialog() override;
    void showExportDialog() override;
    void showSaveResultsDialog(const QJsonObject& document) override;
    void showHistoryWindow() override;
    void showCompareWindow(const std::vector<ComparedResult>& results) override;
    // Counts only the info, export and save dialogs; an open history or compare window does not
    // make it true.
    bool dialogOpen() const override { return infoDialog_ || exportDialog_ || saveDialog_; }
    std::string chooseImportFile(const std::string& folder) override;
    void showMessage(const std::string& text) override;

    // PreciseView
    void setSpreadColumnShown(bool shown) override;
    bool askStart(const std::string& title, const std::string& text, const std::string& startText,
                  const std::string& cancelText) override;
    void setPanelToolTip(const std::string& key, const std::string& text) override;

    // The info and export dialogs, while they are open.
    QWidget* infoDialog() const { return infoDialog_; }
    QWidget* exportDialog() const { return exportDialog_; }
    // The save dialog of File > Save Results and the history window, while open.
    QWidget* saveResultsDialog() const { return saveDialog_; }
    frmHistory* historyWindow() const { return historyWindow_; }
    frmCompare* compareWindow() const { return compareWindow_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildControls();
    QObject* control(const std::string& name) const;
    // Creates an entry with empty text under the given object name.
    QAction* addAction(QMenu* menu, const char* name, bool checkable = false);
    void startRun();
    fillgauge::usrctlFillgauge* addGauge(const char* name, const QVariantMap& bag);

    TesterServices& services_;
    StartupInfo startup_;
    // Owns the real dialogs only when the constructor got none; it must stay declared before
    // dialogs_, which is set from it.
    std::unique_ptr<DialogSeams> ownDialogs_;
    DialogSeams* dialogs_;
    std::unique_ptr<TesterController> controller_;
    ReportListView* list_ = nullptr;
    QTimer* timer_ = nullptr;
    std::map<std::string, QLabel*> panels_;
    // One wrapper per gauge, keyed by the gauge's object name.
    std::map<std::string, std::unique_ptr<FillgaugeControl>> gauges_;
    // Each of these is null while its window is closed, reset by a connection to that window's
    // destroyed signal.
    QWidget* infoDialog_ = nullptr;
    QWidget* exportDialog_ = nullptr;
    QWidget* saveDialog_ = nullptr;
    frmHistory* historyWindow_ = nullptr;
    frmCompare* compareWindow_ = nullptr;
};

} // namespace velomark
