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

    QLineEdit* Text1;
    QPushButton* Command2;
    QPushButton* Command1;
    platform::DirList* Dir1;
    platform::FileList* File1;
    platform::DriveList* Drive1;
    QLabel* Label4;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label1;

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
