#pragma once
// The drive, directory and file lists of the file windows. They browse and
// show; none of them opens, reads or writes a file.
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <functional>

namespace windows {

// The mounted file systems, by mount point; starts at the one holding the current directory.
class DriveList final : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget* parent);
    QString drive() const;
    // The chosen drive's current directory: the process's own on the drive that
    // holds it, the mount point on any other.
    QString current_directory() const;
    // Told the current directory of the drive the operator chose.
    std::function<void(const QString&)> chosen;
};

// The current directory with its parents above it and its subdirectories below;
// activating an entry (double-click, Enter) makes it the current directory.
class DirList final : public QListWidget {
    Q_OBJECT

public:
    explicit DirList(QWidget* parent);
    const QString& path() const { return path_; }
    void set_path(const QString& path);
    // Told the new directory after the operator chose one.
    std::function<void(const QString&)> chosen;

private:
    void add_entry(const QString& text, const QString& path, int depth);
    QString path_;
};

// The files of one directory, by name.
class FileList final : public QListWidget {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent);
    const QString& path() const { return path_; }
    void set_path(const QString& path);

private:
    QString path_;
};

}  // namespace windows
