#include "platform/program.h"

#include "platform/form.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <cassert>

namespace kortiva::platform {
namespace {

Program* gCurrent = nullptr;

class SystemNotifier final : public UserNotifier {
public:
    void Beep() override { QApplication::beep(); }
    void ShowMessage(const QString& text, int buttonsAndIcon, const QString& caption) override {
        const auto icon =
            buttonsAndIcon == kMsgBoxStop ? QMessageBox::Critical : QMessageBox::NoIcon;
        // Owned by the window it stands over, so that the window manager keeps the box above it
        // and gives it the focus back when the box closes: the focus must not fall to the main
        // window, whose activation would hide the dialog beneath.
        QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
};

} // namespace

Program::Program() {
    assert(!gCurrent);
    gCurrent = this;
}

Program::~Program() {
    gCurrent = nullptr;
}

Program& Program::Current() {
    assert(gCurrent);
    return *gCurrent;
}

void Program::End() {
    mEnded = true;
    for (Form* form : mForms)
        form->Window().hide();
    QCoreApplication::exit(0);
}

void Program::Raise(const std::function<void()>& handler) const {
    if (!mEnded && handler)
        handler();
}

UserNotifier& Program::Notifier() const {
    static SystemNotifier system;
    return mNotifier ? *mNotifier : system;
}

void Program::Register(Form& form) {
    mForms.push_back(&form);
}

void Program::Unregister(Form& form) {
    std::erase(mForms, &form);
}

void Program::NoteActivated(Form& form) {
    form.mActivatedOnce = true;
    // Coming back to the same window from another application is no activation.
    if (form.mSerial == mLastActiveSerial)
        return;
    mLastActiveSerial = form.mSerial;
    Raise([&form] { form.Form_Activate(); });
}

void Program::PassActivationFrom(const Form& form) {
    for (auto it = mForms.rbegin(); it != mForms.rend(); ++it) {
        if (*it != &form && (*it)->Window().isVisible()) {
            (*it)->Window().activateWindow();
            return;
        }
    }
}

const Form* Program::ReferenceFrameForm() const {
    const auto shown = std::find_if(mForms.begin(), mForms.end(),
                                    [](const Form* form) { return form->Window().isVisible(); });
    return shown == mForms.end() ? nullptr : *shown;
}

void Beep() {
    Program::Current().Notifier().Beep();
}

void MsgBox(const QString& text, int buttonsAndIcon, const QString& caption) {
    Program::Current().Notifier().ShowMessage(
        text, buttonsAndIcon, caption.isEmpty() ? QApplication::applicationName() : caption);
}

void EndProgram() {
    Program::Current().End();
}

} // namespace kortiva::platform
