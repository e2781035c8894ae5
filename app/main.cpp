/*
 * Starts the Qt application, shows the main form and runs the event loop until it ends.
 */
#include "app/form1.h"
#include "app/import.h"
#include "platform/program.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Kortiva");
    QApplication::setWindowIcon(QIcon(":/icons/kortiva.xpm"));

    kortiva::platform::Program program;
    // Declared before form1, whose factory holds a reference to it, so that it is destroyed later.
    kortiva::platform::FormSlotOf<kortiva::Import> import;
    kortiva::platform::FormSlotOf<kortiva::Form1> form1(
        [&import] { return std::make_unique<kortiva::Form1>(import); });
    form1.Show();
    return QApplication::exec();
}
