#pragma once

#include "platform/form.h"
#include "platform/picturebox.h"

class QAction;
class QMainWindow;
class QMenu;

namespace kortiva {

// The help picture, looked up in the current directory and read anew each time it is shown.
inline constexpr auto kHelpPictureFile = "VelmoraHelp.gif";

// The main window: menus and the canvas on which every tile is drawn.
class Form1 final : public platform::Form {
public:
    // The canvas is this big, border included.
    static constexpr int kCanvasWidth = 640;
    static constexpr int kCanvasHeight = 750;

    // The import dialog is reached through its slot: every activation hides it.
    explicit Form1(platform::FormSlot& import);
    ~Form1() override;

    // The one main window, or null before it exists.
    static Form1* Instance() noexcept;

    QMainWindow& Window() const noexcept;

    QMenu* fil;
    QAction* apri;
    QAction* uscita;
    QAction* aiuto;
    platform::PictureBox* Picture1;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void apri_Click();
    void aiuto_Click();
    void uscita_Click();

    platform::FormSlot& mImport;
};

} // namespace kortiva
