// The main window's Search and Search Book commands, F3 and Shift+F3.
#include "shell/book_search_form.h"
#include "shell/main_form.h"
#include "shell/search_form.h"

namespace brisomel {

void TForm1::SpeedButton5Click() {
  if (viewer_->Processing()) return;  // clicked while a page is laid out
  book_find_ = false;
  if (Form2) Form2->ShowModal();
}

void TForm1::SpeedButton8Click() {
  if (viewer_->Processing()) return;
  if (BookSearch1) BookSearch1->ShowSearch();
}

void TForm1::ShowBookSearchPage(const std::string& path) {
  book_find_ = true;
  viewer_->LoadFromFile(path);
  SpeedButton(1).SetEnabled(true);
}

void TForm1::FindNextInPage() {
  if (viewer_->Processing()) return;
  if (book_find_ && BookSearch1 && BookSearch1->StepMatch(1)) return;
  if (Form2) Form2->FindNext();
}

void TForm1::FindPreviousInPage() {
  if (viewer_->Processing()) return;
  if (book_find_ && BookSearch1) BookSearch1->StepMatch(-1);
}

}  // namespace brisomel
