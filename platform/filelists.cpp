/*
 * Three list widgets for choosing a drive, a folder and a file. They turn Qt signals and key or
 * mouse events into their public handlers, which run through Program::Raise. The lists do not know
 * one another: nothing here passes a chosen drive or folder on, so their owner has to call
 * SetPath. DirList::SetPath raises Change itself, while FileList::SetPath refills quietly.
 */
#include "platform/filelists.h"

#include "platform/program.h"

#include <QDir>
#include <QKeyEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace kortiva::platform {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 10;

void Raise(const std::function<void()>& handler) {
    Program::Current().Raise(handler);
}

// Indents each folder by its depth, so that the list reads as the path from the root down to the
// open folder, with its subfolders one step further in.
class IndentDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->rect.adjust(index.data(kDepthRole).toInt() * kIndentPixels, 0, 0, 0);
    }
};

// Makes a relative path absolute and drops redundant parts, so that two spellings of a folder
// compare equal in SetPath: /a/b/../c/ becomes /a/c.
QString NormalPath(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    QStringList mountPoints;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid())
            mountPoints.append(volume.rootPath());
    }
    mountPoints.sort();
    mountPoints.removeDuplicates();
    for (const QString& mountPoint : mountPoints)
        addItem(mountPoint, mountPoint);

    const QString current = QStorageInfo(QDir::currentPath()).rootPath();
    // findData gives -1 for a mount point that is not listed, and the first entry is chosen
    // instead. The signal is connected only afterwards, so this first selection raises no Change.
    setCurrentIndex(std::max(0, findData(current)));
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Raise(Change); });
}

QString DriveList::Drive() const {
    return currentData().toString();
}

DirList::DirList(QWidget* parent) : QListWidget(parent), mPath(NormalPath(QDir::currentPath())) {
    setItemDelegate(new IndentDelegate(this));
    Fill();
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](const QListWidgetItem* item) { OpenItem(item); });
}

void DirList::SetPath(const QString& path) {
    const QString normal = NormalPath(path);
    const QDir folder(normal);
    if (!folder.exists() || !folder.isReadable())
        throw PathError("cannot open the folder " + normal.toStdString());
    // Compared only after the check above, so that asking again for the open folder still throws
    // once it is gone.
    if (normal == mPath)
        return;
    // Path and rows are both new before Change is raised, so a handler that reads Path() gets the
    // new folder.
    mPath = normal;
    Fill();
    Raise(Change);
}

void DirList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenItem(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirList::OpenItem(const QListWidgetItem* item) {
    if (!item)
        return;
    try {
        // The path is taken out of the item first, as Fill() deletes the list's items, this one
        // included.
        SetPath(item->data(kPathRole).toString());
    } catch (const PathError&) {
        Beep();
    }
}

void DirList::Fill() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    QStringList ancestors;
    // Climbs until cdUp() fails at the root, putting each parent in front: /a/b gives /, /a and
    // /a/b, which get depths 0, 1 and 2 below, and the subfolders then get 3.
    for (QDir dir(mPath);;) {
        ancestors.prepend(dir.absolutePath());
        if (!dir.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& ancestor : ancestors) {
        const QString name = QDir(ancestor).isRoot() ? ancestor : QDir(ancestor).dirName();
        auto* item = new QListWidgetItem(open, name, this);
        item->setData(kPathRole, ancestor);
        item->setData(kDepthRole, depth++);
    }
    // The last row so far is the open folder; its subfolders are added after it.
    setCurrentRow(count() - 1);

    const QDir folder(mPath);
    for (const QString& name :
         folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(closed, name, this);
        item->setData(kPathRole, folder.filePath(name));
        item->setData(kDepthRole, depth);
    }
}

FileList::FileList(QWidget* parent, const QString& pattern)
    : QListWidget(parent), mPattern(pattern) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!selectedItems().isEmpty())
            Raise(Click);
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { Raise(DblClick); });
}

void FileList::SetPath(const QString& path) {
    mPath = path;
    // Holds back this list's signals until the function returns, so that refilling raises no
    // Click.
    const QSignalBlocker quiet(this);
    clear();
    addItems(QDir(path).entryList({mPattern}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

QString FileList::FileName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void FileList::keyPressEvent(QKeyEvent* event) {
    // Tabbing into the list makes its first file current without selecting it; from there the
    // first arrow would step past it, or with a single file select nothing at all.
    const bool down = event->key() == Qt::Key_Down;
    if ((down || event->key() == Qt::Key_Up) && selectedItems().isEmpty() && count() > 0) {
        setCurrentRow(down ? 0 : count() - 1, QItemSelectionModel::ClearAndSelect);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FileList::mousePressEvent(QMouseEvent* event) {
    const QListWidgetItem* pressed = itemAt(event->position().toPoint());
    // Read before the base class handles the press, which may change the selection. A press on an
    // unselected file raises Click through itemSelectionChanged; one on the selected file leaves
    // the selection as it was and needs the call below.
    const bool alreadySelected = pressed && pressed->isSelected();
    QListWidget::mousePressEvent(event);
    if (alreadySelected)
        Raise(Click);
}

} // namespace kortiva::platform
