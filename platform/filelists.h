#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>

#include <functional>
#include <stdexcept>

namespace kortiva::platform {

// A directory list was given a path that it cannot open.
class PathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The mounted file systems, by mount point; starts at the one that holds the current directory.
class DriveList final : public QComboBox {
public:
    explicit DriveList(QWidget* parent);

    // The selected mount point, a path that a DirList accepts.
    QString Drive() const;

    // Raised when the selection changes.
    std::function<void()> Change;
};

// A folder's ancestors, from the root down, then its subfolders; a folder opens by double-click
// or Enter. Starts at the current directory.
class DirList final : public QListWidget {
public:
    explicit DirList(QWidget* parent);

    const QString& Path() const noexcept { return mPath; }
    // Throws PathError, and changes nothing, when the folder cannot be opened. Raises Change
    // before it returns when the path changes.
    void SetPath(const QString& path);

    std::function<void()> Change;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fill();
    void OpenItem(const QListWidgetItem* item);

    QString mPath;
};

// The regular files of a folder whose names match a pattern regardless of letter case, sorted.
// With no file selected, Down selects the first file and Up the last.
class FileList final : public QListWidget {
public:
    FileList(QWidget* parent, const QString& pattern);

    const QString& Path() const noexcept { return mPath; }
    // Reads the folder anew, also when the path is the same.
    void SetPath(const QString& path);
    // The selected file's bare name; empty when none is selected.
    QString FileName() const;

    // Click on every selection, by mouse or keyboard, and on a press on the selected file;
    // DblClick on a double-click on a file.
    std::function<void()> Click;
    std::function<void()> DblClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString mPath;
    QString mPattern;
};

} // namespace kortiva::platform
