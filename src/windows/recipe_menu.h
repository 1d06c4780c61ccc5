#pragma once
// The operator window's Recipe menu: Open and Save As through Qt's file dialog,
// Save, and the recipes used last below a separator. Each dialog runs between two
// handlers of the machine, never inside one.
#include <QWidget>
#include <string_view>

#include "recipe/recipes.h"

namespace windows {

class RecipeMenu {
public:
    explicit RecipeMenu(recipe::Recipes& recipes) : recipes_(recipes) {}

    // A click on an item of the menu, on `window` (the operator window); false for any other control.
    bool click(std::string_view control, QWidget* window);
    // The recently used recipes into the window's menu, after its designed items.
    void fill(QWidget* window);

private:
    void open(QWidget* window);
    void save_as(QWidget* window);

    recipe::Recipes& recipes_;
};

}  // namespace windows
