// TBookSearchForm, the "Search Book" window: one query searched in every page of the book at
// once (TBookSearch, on a worker thread), its results listed as they come — each page's title,
// its number of matches and the text around the first match, the match in bold. The window
// never blocks the main window; a new query cancels the one running. Choosing a result shows
// its page in the main window with the match selected; F3 and Shift+F3 then step through the
// matches, on to the next or previous listed page.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/book_search.h"
#include "shell/gradient_caption.h"
#include "shell/window.h"

namespace brisomel {

class TForm1;

class TBookSearchForm : public TWindow {
 public:
  static constexpr const char* kClassName = "TBookSearchForm";
  static constexpr const char* kCaption = "Search Book";
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 440;
  static constexpr int kEdit1Id = 100;
  static constexpr int kSearchId = 101;
  static constexpr int kCloseId = 102;
  static constexpr int kListId = 103;
  static constexpr int kStatusId = 104;
  // Posted by the worker when hits are waiting or the search has ended.
  static constexpr UINT kHitsMessage = WM_APP + 40;
  // Posted when a result was chosen: the main window is brought to the front.
  static constexpr UINT kShowPageMessage = WM_APP + 41;

  // `form1` is the main window whose book is searched and whose viewer shows the results.
  TBookSearchForm(TApplication& app, TForm1* form1);
  ~TBookSearchForm() override;

  bool Create();
  // Shows the window in front with the query selected, keeping the last results.
  void ShowSearch();
  // Searches the book for `text`: the search running is cancelled and the list emptied.
  void StartSearch(const std::u16string& text);
  // Whether a search is still running.
  bool Searching() const;
  // Waits for the running search to end and lists what it found (tests).
  void FinishSearch();

  // The results listed so far, in the pages' order.
  const std::vector<TBookHit>& Hits() const { return hits_; }
  // Shows the page of result `index` with its first match selected (its last with
  // `from_end`), and then brings the main window to the front with the page focused.
  void ChooseResult(size_t index, bool from_end = false);
  // The next (direction 1) or previous (-1) match of the last chosen query: on the shown page
  // first, then on the next or previous listed page, around the ends of the list. False when
  // no result was chosen yet.
  bool StepMatch(int direction);

  HWND Edit1() const { return edit1_; }
  HWND List1() const { return list1_; }
  HWND Status1() const { return status1_; }
  std::u16string Edit1Text() const;
  void SetEdit1Text(const std::u16string& text);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // What the worker shares with the window.
  struct TJob {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::vector<TBookHit> pending;  // found, not yet listed
    bool posted = false;            // a kHitsMessage is on its way
    bool done = false;
    size_t pages = 0;  // pages listed, then searched
  };

  HWND AddControl(const wchar_t* window_class, const wchar_t* text, DWORD style, int id, int left,
                  int top, int width, int height);
  void StopSearch();
  // Moves the worker's hits into the list and tells how far the search is.
  void TakeHits();
  void SetStatus(const std::u16string& text);
  void MeasureItem(MEASUREITEMSTRUCT& measure);
  void DrawItem(const DRAWITEMSTRUCT& draw);
  // Keys for this window before they are dispatched: F3, Shift+F3, and the dialog keys.
  bool PreTranslate(const MSG& msg);

  TForm1* form1_;
  std::unique_ptr<TGradientCaption> gradient_caption1_;
  HWND edit1_ = nullptr, search_ = nullptr, close_ = nullptr, list1_ = nullptr, status1_ = nullptr;
  HFONT bold_font_ = nullptr;
  std::function<bool(const MSG&)> previous_pre_translate_;

  std::shared_ptr<TJob> job_;
  std::thread worker_;
  std::u16string query_;  // the query of the listed results
  std::vector<TBookHit> hits_;
  int chosen_ = -1;  // the result shown last
};

}  // namespace brisomel
