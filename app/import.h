#pragma once

#include "platform/filelists.h"
#include "platform/form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kortiva {

// The dialog in which the user picks the pile file to draw.
class Import final : public platform::Form {
public:
    Import();

    // Reads the pile file named by the directory list and the name box and draws it.
    void RunImport();

    QLineEdit* Text1;            // the name box: the file to import, relative to Dir1's path
    QPushButton* Command2;       // "Annulla"
    QPushButton* Command1;       // "OK", the default button
    platform::DirList* Dir1;     // the directory list
    platform::FileList* File1;   // the "*.TXT" files of Dir1's path
    platform::DriveList* Drive1; // the drive list
    QLabel* Label4;              // the path label: shows Dir1's path
    QLabel* Label3;              // "Unità:"
    QLabel* Label2;              // "Directory:"
    QLabel* Label1;              // "Nome file:"

    // The path that the latest import run joined, kept for as long as the dialog lives.
    QString PileFilePath;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void ShowDirectory();
    void Dir1_Change();
    void Drive1_Change();
    void File1_Click();
    void Command2_Click();
};

} // namespace kortiva
