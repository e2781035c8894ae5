#pragma once

#include "images.h"
#include "testfiles.h"

#include "app/form1.h"
#include "app/import.h"
#include "platform/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace kortiva::testing {

struct Message {
    QString text;
    int buttonsAndIcon;
    QString caption;
};

// Records what the program tells the user, in place of real beeps and modal boxes.
class RecordingNotifier final : public platform::UserNotifier {
public:
    void Beep() override { ++beeps; }
    void ShowMessage(const QString& text, int buttonsAndIcon, const QString& caption) override {
        messages.push_back({text, buttonsAndIcon, caption});
    }

    int beeps = 0;
    std::vector<Message> messages;
};

// The whole program, wired as main() wires it, started in a fresh working folder that holds the
// help picture and whatever pile files a test writes there.
class ProgramFixture : public ::testing::Test {
protected:
    ProgramFixture() {
        mPreviousDirectory = QDir::currentPath();
        QFile::copy(QStringLiteral(KORTIVA_ASSETS "/") + kHelpPictureFile,
                    mWorkDir.filePath(kHelpPictureFile));
        QDir::setCurrent(mWorkDir.path());
        program.SetNotifier(&notifier);
    }

    ~ProgramFixture() override { QDir::setCurrent(mPreviousDirectory); }

    void Start() {
        form1.Show();
        WaitUntilActive(Main().MainWindow());
    }

    // Lets the window system deliver what it queued (activation above all). The offscreen
    // platform queues its events at once; a real X server answers a little later.
    static void Settle() {
        const bool offscreen = QGuiApplication::platformName() == "offscreen";
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::processEvents();
            if (!offscreen)
                QTest::qWait(10);
        }
    }

    // Waits until the window system has made the window the active one (so its Activate has run),
    // so that no activation is still on its way when the test goes on.
    static void WaitUntilActive(QWidget& window) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
        Settle();
    }

    QString WorkPath() const { return mWorkDir.path(); }
    QString WorkFile(const QString& name) const { return mWorkDir.filePath(name); }
    void WriteWorkFile(const QString& name, std::string_view bytes) const {
        WriteFile(WorkFile(name), bytes);
    }

    Form1& Main() { return form1.Get(); }
    Import& Dialog() { return import.Get(); }

    void OpenDialog() {
        Main().apri->trigger();
        WaitUntilActive(Dialog().Window());
    }

    // Clicks, or double-clicks, the file of that name in the dialog's file list.
    void ClickFile(const QString& name, bool twice = false) {
        const auto items = Dialog().File1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        const QPoint centre = Dialog().File1->visualItemRect(items[0]).center();
        QTest::mouseClick(Dialog().File1->viewport(), Qt::LeftButton, {}, centre);
        if (twice)
            QTest::mouseDClick(Dialog().File1->viewport(), Qt::LeftButton, {}, centre);
    }

    const QImage& Canvas() { return Main().Picture1->Persistent().Image(); }

    platform::Program program;
    RecordingNotifier notifier;
    platform::FormSlotOf<Import> import;
    platform::FormSlotOf<Form1> form1{[this] { return std::make_unique<Form1>(import); }};

private:
    QTemporaryDir mWorkDir;
    QString mPreviousDirectory;
};

} // namespace kortiva::testing
