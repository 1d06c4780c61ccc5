// The file windows browse from the current directory and touch no file.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "program.h"
#include "windows/file_lists.h"

namespace windows_test {
namespace {

using machine::Window;

QStringList entries(const QListWidget* list) {
    QStringList out;
    // Trimmed so that padding around a name does not affect the comparisons.
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text().trimmed();
    return out;
}

// Activates the directory list's entry for `path`, as a double-click does.
void choose(windows::DirList* dirs, const QString& path) {
    // Entries are matched by the full path stored with them, not by the text they show.
    for (int i = 0; i < dirs->count(); ++i)
        if (dirs->item(i)->data(Qt::UserRole).toString() == path) {
            emit dirs->itemActivated(dirs->item(i));
            // Returns at once, because activating an entry can refill the list being walked.
            return;
        }
    // FAIL leaves only this function; the calling test carries on to its own checks.
    FAIL() << "no entry for " << path.toStdString();
}

struct FileWindows : ::testing::Test {
    QTemporaryDir tmp;
    // Captured when the fixture is constructed, before SetUp changes the current directory.
    QString home = QDir::currentPath();
    QString here;
    std::unique_ptr<Program> p;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir d(tmp.path());
        d.mkdir("a");
        d.mkdir("b");
        for (const char* name : {"top.txt", "a/inner.txt"}) {
            QFile f(d.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Must happen before the Program is built and its file windows opened, since they start
        // from the current directory.
        QDir::setCurrent(tmp.path());
        // Read back instead of using tmp.path(), as the system may report the same directory under
        // another spelling, for example with symbolic links resolved.
        here = QDir::currentPath();
        p = std::make_unique<Program>();
        p->click(Window::xMain, "Command2");
    }
    void TearDown() override {
        // The program goes first, then the process leaves the temporary directory, and only after
        // that does `tmp` remove it.
        p.reset();
        QDir::setCurrent(home);
    }
    template <class T>
    T* list(Window w, const char* name) {
        return p->control<T>(w, name);
    }
};

TEST_F(FileWindows, OpenFileListsFollowTheDriveAndTheDirectory) {
    p->control<QAction>(Window::Traj_form, "mnuOpen")->trigger();
    auto* dirs = list<windows::DirList>(Window::Open_File_Form, "Openfile_DirListBox");
    auto* files = list<windows::FileList>(Window::Open_File_Form, "Openfile_FileListBox");
    auto* drives = list<windows::DriveList>(Window::Open_File_Form, "Openfile_DriveListBox");
    ASSERT_TRUE(dirs && files && drives);
    EXPECT_EQ(dirs->path(), here);
    // The subdirectories a and b must not show up among the files.
    EXPECT_EQ(entries(files), QStringList{"top.txt"});
    EXPECT_TRUE(entries(dirs).contains("a"));
    EXPECT_TRUE(entries(dirs).contains("b"));

    choose(dirs, here + "/a");
    EXPECT_EQ(dirs->path(), here + "/a");
    EXPECT_EQ(files->path(), here + "/a");
    EXPECT_EQ(entries(files), QStringList{"inner.txt"});

    // Choosing the drive goes to that drive's current directory, which is the process's own.
    const int own = drives->findText(QStorageInfo(here).rootPath());
    ASSERT_GE(own, 0);
    drives->setCurrentIndex(own);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand.
    emit drives->activated(own);
    // The lists stood at a and come back to the start. This works only if browsing has left the
    // process's current directory alone.
    EXPECT_EQ(dirs->path(), here);
    EXPECT_EQ(files->path(), here);
    EXPECT_EQ(entries(files), QStringList{"top.txt"});
}

TEST_F(FileWindows, SaveAsListsAreIndependent) {
    p->control<QAction>(Window::Traj_form, "mnuSaveAs")->trigger();
    auto* dirs = list<windows::DirList>(Window::Save_As_File_Form, "Dir1");
    auto* files = list<windows::FileList>(Window::Save_As_File_Form, "File1");
    ASSERT_TRUE(dirs && files);
    EXPECT_EQ(files->path(), here);
    choose(dirs, here + "/a");
    EXPECT_EQ(dirs->path(), here + "/a");
    // Unlike in the open window, the file list stays where it was when the directory list moves.
    EXPECT_EQ(files->path(), here);
    EXPECT_EQ(entries(files), QStringList{"top.txt"});
}

}  // namespace
}  // namespace windows_test
