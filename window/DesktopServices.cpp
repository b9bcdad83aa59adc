/*
 * Creates the platform components that DesktopServices hands out: a Linux priority control and a
 * screen-saver switch. It also starts external programs through rBrowser, whose messages appear in
 * an information box over the active window.
 */
#include "window/DesktopServices.h"

#include "info/rBrowser.h"
#include "platform/LinuxPriorityControl.h"
#include "platform/ScreenSaverSwitch.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace velomark {

std::unique_ptr<PriorityControl> DesktopServices::createPriorityControl()
{
    return std::make_unique<LinuxPriorityControl>();
}

std::unique_ptr<SystemSettingSwitch> DesktopServices::createSettingSwitch()
{
    return std::make_unique<ScreenSaverSwitch>();
}

void DesktopServices::startExternalProgram(const std::string& url, const std::string& path)
{
    // The active window may be null; the box then has no parent and an empty title.
    QWidget* window = QApplication::activeWindow();
    rBrowser browser([window](WindowHandle, const std::string& message) {
        QMessageBox::information(window, window ? window->windowTitle() : QString(), QString::fromStdString(message));
    });
    browser.StartExternalProgramm(window, url, path);
}

} // namespace velomark
