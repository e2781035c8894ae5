/*
 * Empties the main form's canvas of picture and drawing, if that form exists.
 */
#include "app/clearcanvas.h"

#include "app/form1.h"

namespace kortiva::Module1 {

void ClearCanvas() {
    if (Form1* form = Form1::Instance()) {
        form->Picture1->SetPicture({});
        form->Picture1->ClearDrawing();
    }
}

} // namespace kortiva::Module1
