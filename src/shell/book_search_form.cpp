#include "shell/book_search_form.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/win32/wide_text.h"
#include "shell/main_form.h"
#include "text/utf.h"

namespace brisomel {

namespace {

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::u16string Number(size_t n) { return Utf8ToUtf16(std::to_string(n)); }

// A result as one line of text: what the list holds for each item (a driver or a screen
// reader reads it); the list draws the item itself.
std::u16string ItemText(const TBookHit& hit) {
  return hit.Title + u" \u2014 " + Number(static_cast<size_t>(hit.Matches)) +
         (hit.Matches == 1 ? u" match" : u" matches") + u" \u2014 " + hit.Snippet;
}

bool Inside(HWND window, HWND other) {
  return window && other && (other == window || IsChild(window, other));
}

}  // namespace

TBookSearchForm::TBookSearchForm(TApplication& app, TForm1* form1) : TWindow(app), form1_(form1) {}

TBookSearchForm::~TBookSearchForm() {
  StopSearch();
  if (Handle()) App().PreTranslateMessage = previous_pre_translate_;
  Destroy();
  if (bold_font_) DeleteObject(bold_font_);
}

HWND TBookSearchForm::AddControl(const wchar_t* window_class, const wchar_t* text, DWORD style,
                                 int id, int left, int top, int width, int height) {
  HWND control = CreateWindowExW(
      0, window_class, text, WS_CHILD | WS_VISIBLE | style, left, top, width, height, Handle(),
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), App().Instance(), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  return control;
}

bool TBookSearchForm::Create() {
  TWindowParams params;
  params.class_name = kClassName;
  params.text = kCaption;
  params.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  // Its own window, not one owned by the main window (which it would always cover), so that the
  // page chosen in it comes to the front. Tab moves between the controls.
  params.ex_style = WS_EX_CONTROLPARENT;
  params.left = CW_USEDEFAULT;
  params.top = CW_USEDEFAULT;
  params.width = kWidth;
  params.height = kHeight;
  params.background = GetSysColorBrush(COLOR_BTNFACE);
  if (!TWindow::Create(params)) return false;
  gradient_caption1_ = MakeDesignedCaptionBar(Handle(), kCaption);
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  font.lfWeight = FW_BOLD;
  bold_font_ = CreateFontIndirectW(&font);
  RECT client;
  GetClientRect(Handle(), &client);
  const int width = client.right - 24;
  edit1_ = AddControl(L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kEdit1Id, 12, 12,
                      width - 190, 23);
  search_ = AddControl(L"BUTTON", L"Search", WS_TABSTOP | BS_DEFPUSHBUTTON, kSearchId,
                       12 + width - 180, 11, 86, 25);
  close_ = AddControl(L"BUTTON", L"Close", WS_TABSTOP | BS_PUSHBUTTON, kCloseId, 12 + width - 86,
                      11, 86, 25);
  list1_ = AddControl(L"LISTBOX", L"",
                      WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                          LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                      kListId, 12, 46, width, client.bottom - 46 - 34);
  status1_ = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kStatusId, 12, client.bottom - 26,
                        width, 16);
  previous_pre_translate_ = App().PreTranslateMessage;
  App().PreTranslateMessage = [this](const MSG& msg) {
    if (PreTranslate(msg)) return true;
    return previous_pre_translate_ && previous_pre_translate_(msg);
  };
  return true;
}

std::u16string TBookSearchForm::Edit1Text() const {
  const int length = GetWindowTextLengthW(edit1_);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit1_, text.data(), length + 1)));
  return std::u16string(text.begin(), text.end());
}

void TBookSearchForm::SetEdit1Text(const std::u16string& text) {
  SetWindowTextW(edit1_, Wide(text).c_str());
}

void TBookSearchForm::ShowSearch() {
  if (!Handle()) return;
  if (!IsWindowVisible(Handle())) {
    // Over the middle of the main window, kept on its monitor.
    RECT main{}, bounds{};
    GetWindowRect(App().MainWindow(), &main);
    GetWindowRect(Handle(), &bounds);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    int left = (main.left + main.right - width) / 2, top = (main.top + main.bottom - height) / 2;
    const HMONITOR monitor = MonitorFromWindow(App().MainWindow(), MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
      left = std::clamp(left, static_cast<int>(info.rcWork.left),
                        std::max(static_cast<int>(info.rcWork.left),
                                 static_cast<int>(info.rcWork.right) - width));
      top = std::clamp(top, static_cast<int>(info.rcWork.top),
                       std::max(static_cast<int>(info.rcWork.top),
                                static_cast<int>(info.rcWork.bottom) - height));
    }
    SetWindowPos(Handle(), HWND_TOP, left, top, 0, 0, SWP_NOSIZE);
  }
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  SetFocus(edit1_);
  SendMessageW(edit1_, EM_SETSEL, 0, -1);
}

void TBookSearchForm::StopSearch() {
  if (job_) job_->cancel = true;
  if (worker_.joinable()) worker_.join();
}

void TBookSearchForm::StartSearch(const std::u16string& text) {
  StopSearch();
  hits_.clear();
  chosen_ = -1;
  SendMessageW(list1_, LB_RESETCONTENT, 0, 0);
  query_ = text;
  if (BookSearchQuery(text).empty() || !form1_) {
    job_.reset();
    SetStatus(u"");
    return;
  }
  SetStatus(u"Searching...");
  auto job = std::make_shared<TJob>();
  job_ = job;
  const std::string root = form1_->FrameViewer1().ServerRoot();
  const HWND window = Handle();
  // Hits wait in the job until the window takes them; one message is on its way at a time.
  auto post = [job, window] {
    if (!job->posted) {
      job->posted = true;
      PostMessageW(window, kHitsMessage, 0, 0);
    }
  };
  worker_ = std::thread([job, root, text, post] {
    std::unique_ptr<Files> files = MakePlatformFiles();
    TBookSearch search;
    search.Start(*files, root);
    {
      const std::lock_guard<std::mutex> lock(job->mutex);
      job->pages = search.Pages().size();
    }
    const size_t searched = search.Run(*files, text, job->cancel, [&](TBookHit&& hit) {
      const std::lock_guard<std::mutex> lock(job->mutex);
      job->pending.push_back(std::move(hit));
      post();
    });
    const std::lock_guard<std::mutex> lock(job->mutex);
    job->pages = searched;
    job->done = true;
    post();
  });
}

bool TBookSearchForm::Searching() const {
  if (!job_) return false;
  const std::lock_guard<std::mutex> lock(job_->mutex);
  return !job_->done;
}

void TBookSearchForm::FinishSearch() {
  if (worker_.joinable()) worker_.join();
  TakeHits();
}

void TBookSearchForm::TakeHits() {
  if (!job_) return;
  std::vector<TBookHit> taken;
  bool done;
  size_t pages;
  {
    const std::lock_guard<std::mutex> lock(job_->mutex);
    taken.swap(job_->pending);
    job_->posted = false;
    done = job_->done;
    pages = job_->pages;
  }
  for (TBookHit& hit : taken) {
    SendMessageW(list1_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(ItemText(hit)).c_str()));
    hits_.push_back(std::move(hit));
  }
  // The first result is selected, so that Enter opens it.
  if (!hits_.empty() && SendMessageW(list1_, LB_GETCURSEL, 0, 0) == LB_ERR) {
    SendMessageW(list1_, LB_SETCURSEL, 0, 0);
  }
  if (!done) {
    SetStatus(u"Searching... " + Number(hits_.size()) +
              (hits_.size() == 1 ? u" page found so far" : u" pages found so far"));
  } else if (hits_.empty()) {
    SetStatus(u"No page holds \"" + query_ + u"\" (" + Number(pages) + u" pages searched)");
  } else {
    SetStatus(Number(hits_.size()) + (hits_.size() == 1 ? u" page" : u" pages") + u" of " +
              Number(pages) + u" hold \"" + query_ + u"\"");
  }
}

void TBookSearchForm::SetStatus(const std::u16string& text) {
  SetWindowTextW(status1_, Wide(text).c_str());
}

void TBookSearchForm::ChooseResult(size_t index, bool from_end) {
  if (index >= hits_.size() || !form1_) return;
  chosen_ = static_cast<int>(index);
  SendMessageW(list1_, LB_SETCURSEL, index, 0);
  form1_->ShowBookSearchPage(hits_[index].Path);
  TFrameViewer& viewer = form1_->FrameViewer1();
  viewer.SetFindStart(0);
  if (from_end) {
    viewer.FindTextBackward(query_, false);
  } else {
    viewer.FindText(query_, false);
  }
  // The main window comes to the front with the page focused once the click or key that chose
  // the result is over (a list box that is still being clicked would take the focus back).
  PostMessageW(Handle(), kShowPageMessage, 0, 0);
}

bool TBookSearchForm::StepMatch(int direction) {
  if (chosen_ < 0 || hits_.empty() || !form1_) return false;
  TFrameViewer& viewer = form1_->FrameViewer1();
  if (direction > 0 ? viewer.FindText(query_, false) : viewer.FindTextBackward(query_, false)) {
    return true;
  }
  const int count = static_cast<int>(hits_.size());
  const int next = ((chosen_ + (direction > 0 ? 1 : -1)) % count + count) % count;
  ChooseResult(static_cast<size_t>(next), direction < 0);
  return true;
}

void TBookSearchForm::MeasureItem(MEASUREITEMSTRUCT& measure) {
  HDC dc = GetDC(Handle());
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  measure.itemHeight = static_cast<UINT>(2 * metrics.tmHeight + 8);
}

void TBookSearchForm::DrawItem(const DRAWITEMSTRUCT& draw) {
  if (draw.itemID == static_cast<UINT>(-1) || draw.itemID >= hits_.size()) return;
  const TBookHit& hit = hits_[draw.itemID];
  HDC dc = draw.hDC;
  RECT rect = draw.rcItem;
  const bool selected = (draw.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const COLORREF text_colour = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  SetTextColor(dc, text_colour);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int line = metrics.tmHeight;
  int x = rect.left + 4;
  const int top = rect.top + 3;
  // Line one: the title in bold, then the number of matches.
  auto put = [&](std::u16string_view text, HFONT font, int y) {
    SelectObject(dc, font);
    const std::wstring wide = Wide(text);
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &rect, wide.c_str(), static_cast<UINT>(wide.size()),
                nullptr);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    x += size.cx;
  };
  HFONT normal = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  put(hit.Title, bold_font_, top);
  put(u"  (" + Number(static_cast<size_t>(hit.Matches)) +
          (hit.Matches == 1 ? u" match)" : u" matches)"),
      normal, top);
  // Line two: the snippet, its match in bold on a marker colour.
  x = rect.left + 14;
  const std::u16string_view snippet = hit.Snippet;
  const size_t at = std::min(hit.MatchStart, snippet.size());
  const size_t length = std::min(hit.MatchLength, snippet.size() - at);
  put(snippet.substr(0, at), normal, top + line + 2);
  const int match_left = x;
  SelectObject(dc, bold_font_);
  const std::wstring match = Wide(snippet.substr(at, length));
  SIZE size{};
  GetTextExtentPoint32W(dc, match.c_str(), static_cast<int>(match.size()), &size);
  if (!selected) {
    RECT marker{match_left - 1, top + line + 2, match_left + size.cx + 1, top + 2 * line + 2};
    IntersectRect(&marker, &marker, &rect);
    HBRUSH yellow = CreateSolidBrush(RGB(255, 240, 120));
    FillRect(dc, &marker, yellow);
    DeleteObject(yellow);
  }
  put(snippet.substr(at, length), bold_font_, top + line + 2);
  put(snippet.substr(at + length), normal, top + line + 2);
  SelectObject(dc, old_font);
  if (draw.itemState & ODS_FOCUS) DrawFocusRect(dc, &rect);
}

bool TBookSearchForm::PreTranslate(const MSG& msg) {
  if (!Handle() || !IsWindowVisible(Handle()) || !Inside(Handle(), msg.hwnd)) return false;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_F3) {
    StepMatch(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
    return true;
  }
  return IsDialogMessageW(Handle(), const_cast<MSG*>(&msg)) != FALSE;
}

LRESULT TBookSearchForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kHitsMessage:
      TakeHits();
      return 0;
    case kShowPageMessage:
      if (form1_) {
        SetForegroundWindow(form1_->Handle());
        form1_->FrameViewer1().SetFocus();
      }
      return 0;
    case WM_MEASUREITEM:
      MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:  // Enter: opens the chosen result in the list, else searches
          if (GetFocus() == list1_) {
            const LRESULT index = SendMessageW(list1_, LB_GETCURSEL, 0, 0);
            if (index != LB_ERR) ChooseResult(static_cast<size_t>(index));
            return 0;
          }
          StartSearch(Edit1Text());
          return 0;
        case kSearchId:
          if (HIWORD(wparam) == BN_CLICKED) StartSearch(Edit1Text());
          return 0;
        case kListId:
          if (HIWORD(wparam) == LBN_DBLCLK) {
            const LRESULT index = SendMessageW(list1_, LB_GETCURSEL, 0, 0);
            if (index != LB_ERR) ChooseResult(static_cast<size_t>(index));
          }
          return 0;
        case kCloseId:
        case IDCANCEL:  // Escape
          ShowWindow(Handle(), SW_HIDE);
          return 0;
      }
      break;
    case WM_CLOSE:
      ShowWindow(Handle(), SW_HIDE);
      return 0;
  }
  return TWindow::HandleMessage(message, wparam, lparam);
}

}  // namespace brisomel
