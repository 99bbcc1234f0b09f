/*
 * Builds the application's single menu bar on first request. Implicit calls the factory and runs
 * Constructor, which appends UntitledMenu3 and then UntitledMenu4, each visible with empty text
 * and shortcut. Only after that does Implicit record the instance.
 */
#include "app/Menu.h"

namespace {

void AppendEmptyMenu(MenuBar& bar, const char* name) {
  auto item = std::make_shared<MenuItem>();
  item->Name(name);
  item->AutoEnable(false);
  item->Text("");
  item->Visible(true);
  item->KeyboardShortcut("");
  bar.Append(std::move(item));
}

}  // namespace

std::shared_ptr<Menu> Menu::Implicit() {
  return Implicit([] { return std::make_shared<Menu>(); });
}

std::shared_ptr<Menu> Menu::Implicit(const std::function<std::shared_ptr<Menu>()>& make) {
  // Once an instance is stored, make is never called, so a factory passed to a later call has no
  // effect.
  if (_implicitInstance) return _implicitInstance;
  std::shared_ptr<Menu> bar = make();
  bar->Constructor();  // an exception leaves the half-built bar to be released
  _implicitInstance = bar;
  return bar;
}

void Menu::Constructor() {
  Untitled0();
  Untitled1();
}

void Menu::Untitled0() { AppendEmptyMenu(*this, "UntitledMenu3"); }

void Menu::Untitled1() { AppendEmptyMenu(*this, "UntitledMenu4"); }
