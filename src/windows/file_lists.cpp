/*
 * Lists for browsing the mounted volumes, directories and files of the real file system, starting
 * from the process's working directory. A user's choice of drive or directory is reported through
 * `chosen` if that is set, while set_path() refills a list silently.
 */
#include "windows/file_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace windows {

namespace {
constexpr int path_role = Qt::UserRole;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) addItem(volume.rootPath());
    const QString here = QStorageInfo(QDir::currentPath()).rootPath();
    setCurrentIndex(findText(here));
    connect(this, &QComboBox::activated, this, [this](int) {
        if (chosen) chosen(current_directory());
    });
}

QString DriveList::drive() const { return currentText(); }

// With the working directory /home/x on the volume /, choosing / gives /home/x, while choosing
// another volume gives its root.
QString DriveList::current_directory() const {
    const QString here = QDir::currentPath();
    return QStorageInfo(here).rootPath() == drive() ? here : drive();
}

DirList::DirList(QWidget* parent) : QListWidget(parent) {
    set_path(QDir::currentPath());
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Refilling the list deletes the activated item, so its path is taken out first and path_
        // is reported afterwards.
        set_path(item->data(path_role).toString());
        if (chosen) chosen(path_);
    });
}

void DirList::add_entry(const QString& text, const QString& path, int depth) {
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + text, this);
    item->setData(path_role, path);
}

// For /home/x the rows are /, home and x at depths 0, 1 and 2, then the subdirectories of x at
// depth 3, each depth indented by two spaces.
void DirList::set_path(const QString& path) {
    path_ = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    clear();
    QStringList parents;
    for (QDir d(path_);; ) {
        parents.prepend(d.absolutePath());
        if (!d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& p : parents) {
        const QString name = QFileInfo(p).fileName();
        add_entry(name.isEmpty() ? p : name, p, depth++);
    }
    // Selects the directory itself, which is the last row only until its subdirectories are added.
    setCurrentRow(count() - 1);
    const QDir here(path_);
    for (const QFileInfo& sub : here.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        add_entry(sub.fileName(), sub.absoluteFilePath(), depth);
}

FileList::FileList(QWidget* parent) : QListWidget(parent) { set_path(QDir::currentPath()); }

void FileList::set_path(const QString& path) {
    path_ = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    clear();
    for (const QString& name : QDir(path_).entryList(QDir::Files, QDir::Name)) addItem(name);
}

}  // namespace windows
