#include "platform/controls.h"

#include "platform/program.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>

namespace kortiva::platform {

void OnClick(QAbstractButton& button, std::function<void()> handler) {
    QObject::connect(&button, &QAbstractButton::clicked, &button,
                     [handler = std::move(handler)] { Program::Current().Raise(handler); });
}

void OnClick(QAction& item, std::function<void()> handler) {
    QObject::connect(&item, &QAction::triggered, &item,
                     [handler = std::move(handler)] { Program::Current().Raise(handler); });
}

DialogWindow::DialogWindow() {
    // A dialog, not a tool window: when a message box over it closes, openbox passes the focus to
    // another window of the program rather than back to a tool window, and the main window's
    // activation would then hide the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // QDialog would reject(), which Esc shares; the close box simply closes.
    event->accept();
}

} // namespace kortiva::platform
