#pragma once

#include <QCursor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kortiva::platform {

class FormEvents;

enum class MousePointer { Default, Hourglass };

// A top-level window of the program and its four events: Load once, before it is first shown or
// hidden; Activate when the focus passes to it from another window of the program (never on a
// return from another application); Resize on its first showing and on every change of size or
// state; Unload when it is being closed. Closing it discards it; the FormSlot that holds it makes
// a new one on the next request.
class Form {
public:
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    QWidget& Window() const noexcept { return *mWindow; }

    // Shown modeless, with no owner, as the program's active window, neither minimised nor
    // maximised, whatever the window manager did to it since it was last shown.
    void Show();
    // Hiding a hidden form changes nothing.
    void Hide();
    bool Discarded() const noexcept { return mDiscarded; }

    // Geometry in twips (1440 per inch of the screen's logical resolution).
    double Width() const;  // outer, frame and title bar included
    double Height() const; // outer
    double Top() const;
    double Left() const;
    // Any value, fractions and negative ones included; the window moves to the nearest whole
    // pixel, as its position is in pixels.
    void SetTop(float twips);
    void SetLeft(float twips);

    // Over the whole window, its controls included.
    void SetMousePointer(MousePointer pointer);

protected:
    // Takes ownership of the window.
    explicit Form(QWidget* window);

    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    virtual void Form_Unload() {}

private:
    friend class FormEvents;
    friend class FormSlot;
    friend class Program;

    void Load();
    QMargins FrameMargins() const;

    std::unique_ptr<QWidget> mWindow;
    std::unique_ptr<FormEvents> mEvents;
    unsigned long mSerial;
    bool mShownOnce = false;
    bool mActivatedOnce = false;
    bool mDiscarded = false;
    bool mHourglass = false;
    // While the window shows the hourglass: the controls that show a pointer of their own, and
    // that pointer.
    std::vector<std::pair<QPointer<QWidget>, QCursor>> mOwnPointers;
};

// The one instance of a form: created and loaded by the first request that needs it, and again
// by the first request after the user closed it.
class FormSlot {
public:
    using Factory = std::function<std::unique_ptr<Form>()>;

    explicit FormSlot(Factory create);
    ~FormSlot();
    FormSlot(const FormSlot&) = delete;
    FormSlot& operator=(const FormSlot&) = delete;

    Form& Get();
    // Null when the form does not exist (never created, or discarded).
    Form* Loaded();
    void Show() { Get().Show(); }
    void Hide() { Get().Hide(); }

private:
    Factory mCreate;
    std::unique_ptr<Form> mForm;
};

template <class F> class FormSlotOf : public FormSlot {
public:
    explicit FormSlotOf(std::function<std::unique_ptr<F>()> create =
                            [] { return std::make_unique<F>(); })
        : FormSlot([create] { return std::unique_ptr<Form>(create()); }) {}

    F& Get() { return static_cast<F&>(FormSlot::Get()); }
    F* Loaded() { return static_cast<F*>(FormSlot::Loaded()); }
};

// Twips per logical pixel of the primary screen.
double TwipsPerPixelX();
double TwipsPerPixelY();
double ScreenWidth();  // twips
double ScreenHeight(); // twips

// Places a child control by a position and size given in twips.
void PlaceInTwips(QWidget& control, int left, int top, int width, int height);

} // namespace kortiva::platform
