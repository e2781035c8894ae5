#pragma once

#include "app/import.h"
#include "drawing/canvas.h"
#include "platform/form.h"
#include "platform/picturebox.h"

#include <optional>

class QAction;
class QMainWindow;
class QMenu;

namespace kortiva {

// The help picture, looked up in the current directory and read anew each time it is shown.
inline constexpr auto kHelpPictureFile = "VelmoraHelp.gif";

// The main window: menus and the canvas on which every tile is drawn. While it lives, its canvas
// is the one that ClearCanvas and the glyph routines draw on.
class Form1 final : public platform::Form {
public:
    // The import dialog is reached through its slot: every activation hides it.
    explicit Form1(platform::FormSlotOf<Import>& import);

    QMainWindow& MainWindow() const noexcept;

    QMenu* fil;                     // "&File"
    QAction* apri;                  // "&Open...": shows the import dialog
    QAction* uscita;                // "&Exit"
    QAction* aiuto;                 // "&?": shows the help picture
    platform::PictureBox* Picture1; // the canvas

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void apri_Click();
    void aiuto_Click();
    void uscita_Click();

    platform::FormSlotOf<Import>& mImport;
    std::optional<drawing::CanvasRegistration> mCanvasRegistration;
};

} // namespace kortiva
