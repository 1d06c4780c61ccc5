#include "windows/recipe_menu.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "windows/text.h"

namespace windows {

namespace {

const QString filter = QStringLiteral("Recipes (*.recipe)");
const QString recent_prefix = QStringLiteral("mnuRecipeRecent");

}  // namespace

bool RecipeMenu::click(std::string_view control, QWidget* window) {
    if (control == "mnuRecipeOpen") open(window);
    else if (control == "mnuRecipeSaveAs") save_as(window);
    else if (control == "mnuRecipeSave") {
        // With no recipe in force there is no file yet: the operator names one.
        if (recipes_.in_force().file.empty()) save_as(window);
        else recipes_.save();
    } else return false;
    return true;
}

void RecipeMenu::open(QWidget* window) {
    const QString start = QFileInfo::exists(QString::fromStdString(recipes_.folder()))
                              ? QString::fromStdString(recipes_.folder())
                              : QString();
    const QString file = QFileDialog::getOpenFileName(window, QStringLiteral("Open recipe"), start, filter);
    if (!file.isEmpty()) recipes_.open(file.toStdString());
}

void RecipeMenu::save_as(QWidget* window) {
    recipes_.make_folder();
    const std::string& name = recipes_.in_force().recipe;
    const QString start = QString::fromStdString(recipes_.folder() + "/" + (name.empty() ? "" : name + ".recipe"));
    const QString file = QFileDialog::getSaveFileName(window, QStringLiteral("Save recipe as"), start, filter);
    if (!file.isEmpty()) recipes_.save_as(file.toStdString());
}

void RecipeMenu::fill(QWidget* window) {
    if (!window) return;
    auto* menu = window->findChild<QMenu*>(QStringLiteral("mnuRecipe"));
    if (!menu) return;
    for (QAction* a : menu->actions())
        if (a->objectName().startsWith(recent_prefix)) {
            menu->removeAction(a);
            a->deleteLater();
        }
    const std::vector<std::string>& files = recipes_.recent();
    if (files.empty()) return;
    menu->addSeparator()->setObjectName(recent_prefix + QStringLiteral("Separator"));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString path = QString::fromStdString(files[i]);
        // "&1 12-inch bar.recipe": the number is the access key.
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName().replace('&', "&&")));
        a->setObjectName(recent_prefix + QString::number(i + 1));
        a->setToolTip(path);
        const std::string file = files[i];
        QObject::connect(a, &QAction::triggered, a, [this, file] { recipes_.open(file); });
    }
}

}  // namespace windows
