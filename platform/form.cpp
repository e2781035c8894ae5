#include "platform/form.h"

#include "platform/program.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace kortiva::platform {

// Turns the window's Qt events into the form's events.
class FormEvents final : public QObject {
public:
    explicit FormEvents(Form& form) : mForm(form) { form.Window().installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        Program& program = Program::Current();
        if (watched == mForm.Window().windowHandle()) {
            // A window manager may keep the focus elsewhere; the first showing still activates.
            if (event->type() == QEvent::Expose && !mForm.mActivatedOnce &&
                mForm.Window().windowHandle()->isExposed())
                program.NoteActivated(mForm);
            return false;
        }
        if (watched != &mForm.Window())
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!mWatchingNativeWindow) {
                mForm.Window().windowHandle()->installEventFilter(this);
                mWatchingNativeWindow = true;
            }
            break;
        case QEvent::WindowActivate:
            program.NoteActivated(mForm);
            break;
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            program.Raise([this] { mForm.Form_Resize(); });
            break;
        case QEvent::Close:
            program.Raise([this] { mForm.Form_Unload(); });
            mForm.mDiscarded = true;
            if (mForm.Window().isActiveWindow())
                program.PassActivationFrom(mForm);
            break;
        default:
            break;
        }
        return false;
    }

private:
    Form& mForm;
    bool mWatchingNativeWindow = false;
};

namespace {
unsigned long gNextSerial = 1;

QScreen& PrimaryScreen() {
    return *QGuiApplication::primaryScreen();
}
} // namespace

Form::Form(QWidget* window)
    : mWindow(window), mEvents(std::make_unique<FormEvents>(*this)), mSerial(gNextSerial++) {
    Program::Current().Register(*this);
}

Form::~Form() {
    Program::Current().Unregister(*this);
    mWindow->removeEventFilter(mEvents.get());
    // The handlers belong to the derived form, which is gone by now.
    for (QObject* control : mWindow->findChildren<QObject*>())
        control->blockSignals(true);
}

void Form::Load() {
    Program::Current().Raise([this] { Form_Load(); });
}

void Form::Show() {
    mShownOnce = true;
    // A window manager may offer minimise and maximise buttons that the window did not ask for;
    // a window left minimised would stay iconic, with no taskbar button to bring it back.
    mWindow->setWindowState(Qt::WindowNoState);
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
}

void Form::Hide() {
    if (!mWindow->isVisible())
        return;
    const bool wasActive = mWindow->isActiveWindow();
    mWindow->hide();
    if (wasActive)
        Program::Current().PassActivationFrom(*this);
}

QMargins Form::FrameMargins() const {
    if (mShownOnce) {
        const QRect outer = mWindow->frameGeometry();
        const QRect inner = mWindow->geometry();
        return {inner.left() - outer.left(), inner.top() - outer.top(),
                outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }
    // A window that was never mapped has no frame yet: it will get the one the shown windows have.
    const Form* reference = Program::Current().ReferenceFrameForm();
    return reference && reference != this ? reference->FrameMargins() : QMargins();
}

double Form::Width() const {
    const QMargins frame = FrameMargins();
    return (mWindow->width() + frame.left() + frame.right()) * TwipsPerPixelX();
}

double Form::Height() const {
    const QMargins frame = FrameMargins();
    return (mWindow->height() + frame.top() + frame.bottom()) * TwipsPerPixelY();
}

double Form::Top() const {
    return mWindow->pos().y() * TwipsPerPixelY();
}

double Form::Left() const {
    return mWindow->pos().x() * TwipsPerPixelX();
}

void Form::SetTop(float twips) {
    mWindow->move(mWindow->pos().x(), static_cast<int>(std::lround(twips / TwipsPerPixelY())));
}

void Form::SetLeft(float twips) {
    mWindow->move(static_cast<int>(std::lround(twips / TwipsPerPixelX())), mWindow->pos().y());
}

void Form::SetMousePointer(MousePointer pointer) {
    if (pointer == MousePointer::Hourglass && !mHourglass) {
        // A control with a pointer of its own, such as a text box's I-beam, shows it over the
        // window's until it is given the hourglass too.
        for (QWidget* control : mWindow->findChildren<QWidget*>()) {
            if (control->testAttribute(Qt::WA_SetCursor)) {
                mOwnPointers.emplace_back(control, control->cursor());
                control->setCursor(Qt::WaitCursor);
            }
        }
        mWindow->setCursor(Qt::WaitCursor);
    } else if (pointer == MousePointer::Default) {
        for (const auto& [control, own] : mOwnPointers) {
            if (control)
                control->setCursor(own);
        }
        mOwnPointers.clear();
        mWindow->unsetCursor();
    }
    mHourglass = pointer == MousePointer::Hourglass;
}

FormSlot::FormSlot(Factory create) : mCreate(std::move(create)) {}

FormSlot::~FormSlot() = default;

Form& FormSlot::Get() {
    if (!Loaded()) {
        mForm = mCreate();
        mForm->Load();
    }
    return *mForm;
}

Form* FormSlot::Loaded() {
    if (mForm && mForm->Discarded())
        mForm.reset();
    return mForm.get();
}

double TwipsPerPixelX() {
    return 1440.0 / PrimaryScreen().logicalDotsPerInchX();
}

double TwipsPerPixelY() {
    return 1440.0 / PrimaryScreen().logicalDotsPerInchY();
}

double ScreenWidth() {
    return PrimaryScreen().geometry().width() * TwipsPerPixelX();
}

double ScreenHeight() {
    return PrimaryScreen().geometry().height() * TwipsPerPixelY();
}

void PlaceInTwips(QWidget& control, int left, int top, int width, int height) {
    const double x = TwipsPerPixelX();
    const double y = TwipsPerPixelY();
    control.setGeometry(
        static_cast<int>(std::lround(left / x)), static_cast<int>(std::lround(top / y)),
        static_cast<int>(std::lround(width / x)), static_cast<int>(std::lround(height / y)));
}

} // namespace kortiva::platform
