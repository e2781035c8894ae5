#pragma once

#include <QDialog>

#include <functional>

class QAbstractButton;
class QAction;

namespace kortiva::platform {

// Click of a command button (a mouse click, Space, or Enter when it is the default button).
void OnClick(QAbstractButton& button, std::function<void()> handler);
// Click of a menu item.
void OnClick(QAction& item, std::function<void()> handler);

// A fixed dialog frame with a title and a close box only, transient for the program's windows
// rather than a window of its own on the taskbar. Enter presses the default button; Esc does
// nothing, as the dialog has no cancel button.
class DialogWindow final : public QDialog {
public:
    DialogWindow();
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace kortiva::platform
