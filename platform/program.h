#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace kortiva::platform {

class Form;
class FormEvents;

// How the program tells the user something: the system beep and modal message boxes.
// Tests put a recorder in place of the real one.
class UserNotifier {
public:
    virtual ~UserNotifier() = default;
    virtual void Beep() = 0;
    virtual void ShowMessage(const QString& text, int buttonsAndIcon, const QString& caption) = 0;
};

// Buttons-and-icon codes of a message box.
inline constexpr int kMsgBoxOkOnly = 0;
inline constexpr int kMsgBoxStop = 16;

// One run of the program: its windows, which of them is active, whether it has ended.
// Exactly one exists while windows do; main() and each GUI test make their own.
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    static Program& Current();

    // Every window closes at once and no further handler runs.
    void End();
    bool Ended() const noexcept { return mEnded; }

    // Runs an event handler, unless the program has ended.
    void Raise(const std::function<void()>& handler) const;

    void SetNotifier(UserNotifier* notifier) noexcept { mNotifier = notifier; }
    UserNotifier& Notifier() const;

private:
    friend class Form;
    friend class FormEvents;
    void Register(Form& form);
    void Unregister(Form& form);
    // The window system made this form the active window.
    void NoteActivated(Form& form);
    // The form was hidden while active: give the activation to another window of the program.
    void PassActivationFrom(const Form& form);
    const Form* ReferenceFrameForm() const;

    std::vector<Form*> mForms;
    unsigned long mLastActiveSerial = 0;
    UserNotifier* mNotifier = nullptr;
    bool mEnded = false;
};

void Beep();
// Modal. Without a caption, or with an empty one, the box shows the application title.
void MsgBox(const QString& text, int buttonsAndIcon = kMsgBoxOkOnly, const QString& caption = {});
void EndProgram();

} // namespace kortiva::platform
