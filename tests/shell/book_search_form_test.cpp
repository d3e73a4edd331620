// The Search Book window over a real folder, with the main window showing the chosen pages.
#include "shell/book_search_form.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "book_folder.h"
#include "fake_environment.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "text/utf.h"

namespace brisomel {
namespace {

std::string Upper(std::string text) {
  CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

class BookSearchFormTest : public ::testing::Test {
 protected:
  BookSearchFormTest()
      : app(GetModuleHandleA(nullptr), "Brisomel"),
        folder(std::string("brisomel-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    app.ShowException = [this](const std::string& text) { errors.push_back(text); };
    env.temp = folder.Path();
    env.use_disk = true;
    folder.Forget(CornerImagePath(env));
  }
  ~BookSearchFormTest() override {
    search.reset();
    form1.reset();
  }

  void Open(const std::string& start) {
    form1 = std::make_unique<TForm1>(app, env, std::vector<std::string>{start});
    ASSERT_TRUE(form1->Create());
    search = std::make_unique<TBookSearchForm>(app, form1.get());
    ASSERT_TRUE(search->Create());
    form1->BookSearch1 = search.get();
  }
  // Searches and waits for the end, the window's messages handled meanwhile.
  void SearchFor(const std::u16string& text) {
    search->SetEdit1Text(text);
    SendMessageW(search->Handle(), WM_COMMAND, MAKEWPARAM(TBookSearchForm::kSearchId, BN_CLICKED),
                 0);
    search->FinishSearch();
  }
  std::string ShownFile() { return form1->FrameViewer1().CurrentFileName(); }
  std::string Selected() { return Utf16ToUtf8(form1->FrameViewer1().ActiveViewer()->SelText()); }
  std::string ItemText(int index) {
    std::wstring text(
        static_cast<size_t>(SendMessageW(search->List1(), LB_GETTEXTLEN, index, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(search->List1(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
    return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
  }
  std::string Status() {
    wchar_t text[256] = L"";
    GetWindowTextW(search->Status1(), text, 256);
    return Utf16ToUtf8(std::u16string(text, text + wcslen(text)));
  }

  TApplication app;
  BookFolder folder;
  FakeEnvironment env;
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TBookSearchForm> search;
  std::vector<std::string> errors;
};

TEST_F(BookSearchFormTest, ListsEachPageWithTheWordAndChoosingOneSelectsItsMatch) {
  const std::string start = folder.Write("index.htm", "<title>Start</title><p>No word here.");
  folder.Write("a.htm", "<title>Alpha</title><p>One lantern.</p><p>Two LANTERNS.</p>");
  folder.Write("b.htm", "<title>Beta</title><p><a href=\"lantern.htm\">markup only</a>");
  folder.MakeDirectory("sub");
  folder.Write("sub\\c.htm", "<p>A lantern in a folder.</p>");
  Open(start);
  search->ShowSearch();
  EXPECT_TRUE(IsWindowVisible(search->Handle()));
  SearchFor(u"Lantern");
  ASSERT_EQ(search->Hits().size(), 2u);
  EXPECT_EQ(SendMessageW(search->List1(), LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(ItemText(0), "Alpha \u2014 2 matches \u2014 One lantern. Two LANTERNS.");
  EXPECT_EQ(ItemText(1), "c.htm \u2014 1 match \u2014 A lantern in a folder.");
  EXPECT_EQ(Status(), "2 pages of 4 hold \"Lantern\"");

  search->ChooseResult(1);
  EXPECT_EQ(Upper(ShownFile()), Upper(folder.Path() + "sub\\c.htm"));
  EXPECT_EQ(Selected(), "lantern");
  EXPECT_TRUE(form1->SpeedButton(1).Enabled());  // Back returns to the start page

  // F3 goes on to the next listed page (around the end), Shift+F3 comes back to the last
  // match of the previous page.
  form1->FindNextInPage();
  EXPECT_EQ(Upper(ShownFile()), Upper(folder.Path() + "a.htm"));
  EXPECT_EQ(Selected(), "lantern");
  form1->FindNextInPage();
  EXPECT_EQ(Selected(), "LANTERN");
  form1->FindPreviousInPage();
  EXPECT_EQ(Selected(), "lantern");
  form1->FindPreviousInPage();
  EXPECT_EQ(Upper(ShownFile()), Upper(folder.Path() + "sub\\c.htm"));
  EXPECT_EQ(Selected(), "lantern");
  EXPECT_TRUE(errors.empty());
}

TEST_F(BookSearchFormTest, ANewQueryReplacesTheListAndAMissingWordSaysSo) {
  const std::string start = folder.Write("index.htm", "<p>apple</p>");
  for (int i = 0; i < 40; ++i) {
    std::string name = std::to_string(i);  // appended, not added: GCC 12 warns wrongly on "p" + s
    name.append(".htm");
    folder.Write(name, "<p>apple pie</p>");
  }
  Open(start);
  // A search started and at once replaced by another: only the second one's results show.
  search->StartSearch(u"apple");
  SearchFor(u"pie");
  EXPECT_EQ(search->Hits().size(), 40u);
  EXPECT_EQ(SendMessageW(search->List1(), LB_GETCOUNT, 0, 0), 40);
  SearchFor(u"nowhere");
  EXPECT_TRUE(search->Hits().empty());
  EXPECT_EQ(SendMessageW(search->List1(), LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Status(), "No page holds \"nowhere\" (41 pages searched)");
  // Nothing chosen: F3 is the search dialog's, which has not searched either.
  form1->FindNextInPage();
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace brisomel
