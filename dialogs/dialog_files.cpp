// dialog_files.cpp: listing, input and drawing of the file browser.
#include "dialogs/dialog_files.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "dialogs/dialog_draw.h"
#include "dialogs/dialog_font.h"

namespace fs = std::filesystem;

namespace {

// Key codes as they arrive in PlatformEvent::key for key-down and key-up events.
enum : int {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyShift = 16,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyUp = 38,
  kKeyDown = 40,
};
// kRows is how many list rows are visible at once and the unit for scrolling; kWidth is the widest
// the browser gets, narrower when the client area is.
constexpr int kPad = 10, kRows = 12, kWidth = 420;
constexpr TColor32 kSelected = 0xFF0078D7u;

// Keeps empty pieces, so "a||b" gives {"a", "", "b"} and an empty text gives one empty piece.
std::vector<std::string> SplitOn(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

// The filter is "description|patterns|description|patterns...", with patterns separated by ';'.
// "*.*" and "*" are dropped, so an empty pattern list means every file. For example,
// "Images|*.png;*.bmp|All|*.*" gives two choices: Images with two patterns, and All with none.
// Text without any '|' gives no choices and no filter box.
TFileBrowser::TFileBrowser(Mode mode, std::string caption, const std::string& filter,
                           const std::string& start)
    : mode_(mode), caption_(std::move(caption)) {
  const std::vector<std::string> parts = SplitOn(filter, '|');
  // Pairs of description and patterns; a description left without its
  // pattern at the end shows every file.
  for (size_t i = 0; parts.size() >= 2 && i < parts.size(); i += 2) {
    std::vector<std::string> patterns;
    if (i + 1 < parts.size())
      for (const std::string& p : SplitOn(parts[i + 1], ';'))
        if (!p.empty() && p != "*.*" && p != "*") patterns.push_back(p);
    // An empty description shows the pattern text instead.
    filter_names_.push_back(parts[i].empty() && i + 1 < parts.size() ? parts[i + 1] : parts[i]);
    filter_patterns_.push_back(std::move(patterns));
  }
  if (!filter_names_.empty()) {
    filter_ = 0;
    patterns_ = filter_patterns_[0];
  }
  // A start that is a directory opens there. Otherwise its parent opens when that exists, and its
  // file name is prefilled (not in Directory mode). Anything else opens the current directory.
  std::error_code ec;
  fs::path path(start);
  std::string folder = fs::current_path(ec).string();
  if (!start.empty() && fs::is_directory(path, ec)) {
    folder = path.string();
  } else if (!start.empty()) {
    if (path.has_parent_path() && fs::is_directory(path.parent_path(), ec)) folder = path.parent_path().string();
    if (mode_ != Mode::Directory) name_ = path.filename().string();
  }
  Enter(fs::absolute(folder, ec).lexically_normal().string());
}

// A new folder always starts unselected and scrolled to the top. The trailing slash is kept
// because "../" handling in Activate relies on it.
void TFileBrowser::Enter(const std::string& folder) {
  folder_ = WithSlash(folder);
  selected_ = -1;
  top_ = 0;
  Read();
}

// Names starting with '.' are hidden. A listing error ends the loop silently, leaving what was
// read so far. Folders get a trailing '/', which is how Select and Activate tell them from files.
// Files are listed only outside Directory mode and are matched without regard to case. Folders
// come first after "../", which is left out at the root.
void TFileBrowser::Read() {
  entries_.clear();
  std::vector<std::string> dirs, files;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (!n.empty() && n[0] == '.') continue;
    std::error_code kind_ec;
    if (it->is_directory(kind_ec)) {
      dirs.push_back(n + "/");
    } else if (mode_ != Mode::Directory) {
      bool match = patterns_.empty();
      for (const std::string& p : patterns_) match = match || fnmatch(p.c_str(), n.c_str(), FNM_CASEFOLD) == 0;
      if (match) files.push_back(n);
    }
  }
  std::sort(dirs.begin(), dirs.end());
  std::sort(files.begin(), files.end());
  if (folder_ != "/") entries_.push_back("../");
  entries_.insert(entries_.end(), dirs.begin(), dirs.end());
  entries_.insert(entries_.end(), files.begin(), files.end());
}

// The index is clamped, so Down from no selection (-1) picks entry 0. The view scrolls just enough
// to show the selection; for example, with top 0, selecting 12 sets top to 1. Only file entries
// replace the typed name.
void TFileBrowser::Select(int index) {
  if (entries_.empty()) return;
  selected_ = std::clamp(index, 0, static_cast<int>(entries_.size()) - 1);
  if (selected_ < top_) top_ = selected_;
  if (selected_ >= top_ + kRows) top_ = selected_ - kRows + 1;
  const std::string& e = entries_[selected_];
  if (e.back() != '/') name_ = e;
}

// The index wraps both ways; with 3 filters, -1 becomes 2 and 3 becomes 0. The folder is reread
// with the new patterns.
void TFileBrowser::ChooseFilter(int index) {
  if (filter_names_.empty()) return;
  const int count = static_cast<int>(filter_names_.size());
  filter_ = ((index % count) + count) % count;
  patterns_ = filter_patterns_[filter_];
  selected_ = -1;
  top_ = 0;
  Read();
}

// Tab order: list, name, filter choice (when there is one), the buttons.
void TFileBrowser::MoveFocus(int step) {
  // A focus not in the order, such as Filter after the box has gone, counts as the first place.
  std::vector<Focus> order = {Focus::List, Focus::Name};
  if (HasFilterBox()) order.push_back(Focus::Filter);
  order.push_back(Focus::Ok);
  order.push_back(Focus::Cancel);
  const int count = static_cast<int>(order.size());
  int at = static_cast<int>(std::find(order.begin(), order.end(), focus_) - order.begin());
  if (at >= count) at = 0;
  focus_ = order[static_cast<size_t>(((at + step) % count + count) % count)];
}

// Shift is tracked from key-down and key-up so Tab can step backwards. Space acts only on the
// buttons; elsewhere it arrives as a typed character. Backspace also clears the selection, so the
// name counts as typed text.
void TFileBrowser::HandleKey(int key) {
  switch (key) {
    case kKeyShift:
      shift_ = true;
      return;
    case kKeyTab:
      MoveFocus(shift_ ? -1 : 1);
      return;
    case kKeyEscape:
      closed_ = true;
      return;
    case kKeyEnter:
    case kKeySpace:
      if (key == kKeySpace && focus_ != Focus::Ok && focus_ != Focus::Cancel) return;  // typed
      if (focus_ == Focus::Cancel) closed_ = true;
      else Activate();
      return;
    case kKeyUp:
    case kKeyDown: {
      const int step = key == kKeyUp ? -1 : 1;
      if (focus_ == Focus::Filter) ChooseFilter(filter_ + step);
      else if (focus_ == Focus::List || focus_ == Focus::Name) Select(selected_ + step);
      return;
    }
    case kKeyBackspace:
      if (mode_ != Mode::Directory && !name_.empty() && (focus_ == Focus::List || focus_ == Focus::Name)) {
        name_.pop_back();
        selected_ = -1;
      }
      return;
    default:
      return;
  }
}

// On a folder entry, "../" goes up: the folder ends in '/', so the first parent_path removes the
// slash and the second goes up, as "/home/a/" to "/home". In Directory mode the result is the
// current folder. A typed name is taken as a full path when it starts with '/', otherwise relative
// to the folder. A name that is a folder is entered, not returned.
void TFileBrowser::Activate() {
  if (selected_ >= 0 && entries_[selected_].back() == '/') {
    const std::string& e = entries_[selected_];
    std::error_code ec;
    const fs::path next = e == "../" ? fs::path(folder_).parent_path().parent_path() : fs::path(folder_) / e;
    Enter(fs::absolute(next, ec).lexically_normal().string());
    return;
  }
  if (mode_ == Mode::Directory) {
    result_ = folder_;
    closed_ = true;
    return;
  }
  if (name_.empty()) return;
  const fs::path chosen = name_[0] == '/' ? fs::path(name_) : fs::path(folder_) / name_;
  std::error_code ec;
  if (fs::is_directory(chosen, ec)) {
    name_.clear();
    Enter(chosen.lexically_normal().string());
    return;
  }
  // Opening needs a file that exists; saving any name.
  if (mode_ == Mode::Open && !fs::exists(chosen, ec)) return;
  result_ = chosen.lexically_normal().string();
  closed_ = true;
}

// The height is the sum of the caption bar, the label above the list, kRows rows, the name field,
// the optional filter box, the buttons and the padding. The box is centred and cut to the client
// area. Row rectangles exist only for entries shown, so clicks below the last entry hit nothing.
// OK and Cancel are 75 pixels wide and aligned to the right.
void TFileBrowser::Layout(int cw, int ch) {
  const TDialogFont& font = Dialog_UiFont();
  const int line = font.LineHeight(), bar = line + 8, button_h = line + 10;
  const int filter_h = HasFilterBox() ? kPad / 2 + line + 8 : 0;
  const int h = bar + kPad + line + 4 + kRows * line + 4 + kPad + line + 8 + filter_h + kPad + button_h + kPad;
  const int w = std::min(kWidth, cw);
  frame_ = {std::max((cw - w) / 2, 0), std::max((ch - h) / 2, 0), w, std::min(h, ch)};
  bar_ = {frame_.x + 1, frame_.y + 1, w - 2, bar - 1};
  close_box_ = {bar_.x + bar_.w - (bar - 8) - 4, bar_.y + 3, bar - 8, bar - 8};
  list_ = {frame_.x + kPad, frame_.y + bar + kPad + line + 4, w - 2 * kPad, kRows * line + 4};
  row_rects_.clear();
  for (int i = 0; i < kRows && top_ + i < static_cast<int>(entries_.size()); ++i)
    row_rects_.push_back({list_.x + 2, list_.y + 2 + i * line, list_.w - 4, line});
  edit_ = {list_.x, list_.y + list_.h + kPad, list_.w, line + 8};
  filter_box_ = HasFilterBox() ? TDialogRect{list_.x, edit_.y + edit_.h + kPad / 2, list_.w, line + 8} : TDialogRect{};
  const int by = (HasFilterBox() ? filter_box_.y + filter_box_.h : edit_.y + edit_.h) + kPad;
  ok_ = {frame_.x + w - 2 * (75 + kPad), by, 75, button_h};
  cancel_ = {frame_.x + w - (75 + kPad), by, 75, button_h};
}

// Events are ignored once the browser has closed. Clicks are tested against the rectangles of the
// last Layout, so Draw must have run first. A click on the row that is already selected activates
// it. A click on the filter box steps to the next filter.
void TFileBrowser::HandleEvent(const PlatformEvent& e) {
  if (closed_) return;
  switch (e.kind) {
    case PlatformEvent::Close:
      closed_ = true;
      break;
    case PlatformEvent::KeyDown:
      HandleKey(e.key);
      break;
    case PlatformEvent::KeyUp:
      if (e.key == kKeyShift) shift_ = false;
      break;
    case PlatformEvent::FocusLost:
      shift_ = false;
      break;
    case PlatformEvent::TextChar:
      // Typing goes to the name (from the list too, which then gives the
      // focus to it); on the filter choice and the buttons it does nothing.
      if (focus_ == Focus::List) focus_ = Focus::Name;
      if (focus_ == Focus::Name && mode_ != Mode::Directory && e.key >= 32 && e.key < 127) {
        name_ += static_cast<char>(e.key);
        selected_ = -1;
      }
      break;
    case PlatformEvent::MouseWheel:
      // A positive wheel value scrolls up three rows per step. The top is kept between 0 and the
      // last full page.
      top_ = std::clamp(top_ - 3 * e.wheel, 0, std::max(static_cast<int>(entries_.size()) - kRows, 0));
      break;
    case PlatformEvent::MouseUp:
      if (e.button != 1) break;
      for (size_t i = 0; i < row_rects_.size(); ++i)
        if (row_rects_[i].Contains(e.x, e.y)) {
          focus_ = Focus::List;
          const int index = top_ + static_cast<int>(i);
          if (index == selected_) Activate();
          else Select(index);
          return;
        }
      if (filter_box_.Contains(e.x, e.y)) {
        focus_ = Focus::Filter;
        ChooseFilter(filter_ + 1);
      } else if (edit_.Contains(e.x, e.y)) {
        focus_ = Focus::Name;
      } else if (ok_.Contains(e.x, e.y)) Activate();
      else if (cancel_.Contains(e.x, e.y) || close_box_.Contains(e.x, e.y)) closed_ = true;
      break;
    default:
      break;
  }
}

// The current folder is drawn as a label above the list. In Directory mode the name field shows
// the folder instead of a file name.
void TFileBrowser::Draw(TBitmap32& f) {
  if (f.Empty()) return;
  Layout(f.s_w, f.s_h);
  std::fill(f.s_data.begin(), f.s_data.end(), 0u);
  const TDialogFont& font = Dialog_UiFont();
  Dialog_Fill(f, frame_, kDialogFace);
  Dialog_Frame(f, frame_, kDialogBorder);
  Dialog_DrawCaptionBar(f, bar_, close_box_, caption_);
  const TDialogClip inner{frame_.x + kPad, frame_.y, frame_.x + frame_.w - kPad, frame_.y + frame_.h};
  font.Draw(f, list_.x, list_.y - font.LineHeight() - 2, folder_, 0xFF000000u, inner);
  Dialog_Fill(f, list_, kDialogListBack);
  // The focused control has the blue frame, 2 pixels.
  const auto frame_of = [&](const TDialogRect& r, Focus which, TColor32 usual) {
    Dialog_Frame(f, r, focus_ == which ? kDialogFocusBorder : usual, focus_ == which ? 2 : 1);
  };
  frame_of(list_, Focus::List, kDialogListBorder);
  for (size_t i = 0; i < row_rects_.size(); ++i) {
    const TDialogRect& r = row_rects_[i];
    const bool sel = top_ + static_cast<int>(i) == selected_;
    if (sel) Dialog_Fill(f, r, kSelected);
    font.Draw(f, r.x + 2, r.y, entries_[top_ + i], sel ? 0xFFFFFFFFu : 0xFF000000u,
              {r.x, r.y, r.x + r.w, r.y + r.h});
  }
  Dialog_Fill(f, edit_, kDialogListBack);
  frame_of(edit_, Focus::Name, kDialogListBorder);
  const std::string shown = mode_ == Mode::Directory ? folder_ : name_;
  font.Draw(f, edit_.x + 4, edit_.y + 4, shown, 0xFF000000u, {edit_.x + 2, edit_.y, edit_.x + edit_.w - 2, edit_.y + edit_.h});
  if (HasFilterBox()) {
    const TDialogRect& r = filter_box_;
    Dialog_Fill(f, r, kDialogButtonFace);
    frame_of(r, Focus::Filter, kDialogButtonBorder);
    font.Draw(f, r.x + 4, r.y + 4, filter_names_[static_cast<size_t>(filter_)], 0xFF000000u,
              {r.x + 2, r.y, r.x + r.w - 20, r.y + r.h});
    // A small arrow at the right: the choice steps through the filters.
    const int ax = r.x + r.w - 14, ay = r.y + r.h / 2 - 2;
    // Rows 8, 6, 4 and 2 pixels wide, each one pixel lower and further right, form a downward
    // triangle.
    for (int i = 0; i < 4; ++i) Dialog_Fill(f, {ax + i, ay + i, 8 - 2 * i, 1}, 0xFF000000u);
  }
  const std::pair<const TDialogRect*, const char*> buttons[2] = {
      {&ok_, mode_ == Mode::Save ? "Save" : mode_ == Mode::Open ? "Open" : "OK"}, {&cancel_, "Cancel"}};
  for (const auto& [r, text] : buttons) {
    Dialog_Fill(f, *r, kDialogButtonFace);
    // The default button (OK) shows the focus frame unless Cancel has it.
    const bool marked = r == &ok_ ? focus_ != Focus::Cancel : focus_ == Focus::Cancel;
    Dialog_Frame(f, *r, marked ? kDialogFocusBorder : kDialogButtonBorder, marked ? 2 : 1);
    if ((r == &ok_ && focus_ == Focus::Ok) || (r == &cancel_ && focus_ == Focus::Cancel))
      Dialog_Frame(f, {r->x + 4, r->y + 4, r->w - 8, r->h - 8}, kDialogFocusBorder, 1);  // the focus itself
    font.Draw(f, r->x + (r->w - font.TextWidth(text)) / 2, r->y + (r->h - font.LineHeight()) / 2 + 1, text,
              0xFF000000u, {r->x, r->y, r->x + r->w, r->y + r->h});
  }
}

// Returns the browser's result when Dialog_RunView returns true. Otherwise it writes the caption
// to standard error and returns an empty string.
std::string Dialog_RunFileBrowser(TFileBrowser& browser) {
  if (Dialog_RunView(browser)) return browser.result();
  std::fprintf(stderr, "%s\n", browser.caption().c_str());
  std::fflush(stderr);
  return std::string();
}
