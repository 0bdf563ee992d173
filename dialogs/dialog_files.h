// dialog_files.h: the file and folder browser of get_open_filename,
// get_save_filename, get_directory and get_directory_alt, a view of the
// modal loop. It lists the current folder (".." and the subfolders, then
// the files that match the filter), with the name being typed below.
// Up and Down select, a click selects and a second click on the selected
// entry opens it, Enter opens a selected folder or accepts, Backspace and
// typing edit the name, Escape and Cancel give the empty answer. Tab (with
// Shift: backwards) moves the focus, drawn as a blue frame, between the
// list, the name, the filter choice and the buttons; on the filter choice
// Up and Down (or a click, which steps on) pick another filter, and the
// list then shows only the files that match it; Enter or Space presses a
// focused button.
#pragma once

#include <string>
#include <vector>

#include "dialogs/dialog_box.h"
#include "dialogs/dialog_modal.h"

class TFileBrowser : public TModalView {
 public:
  enum class Mode { Open, Save, Directory };
  enum class Focus { List, Name, Filter, Ok, Cancel };
  // filter: "description|pattern|description|pattern..." (patterns such as
  // "*.txt;*.ini"); the first pair applies until another is chosen; an
  // empty pattern (or "*", "*.*") shows every file.
  // start: a file or folder name; its folder (or the working directory)
  // is listed first and its file part prefills the name.
  TFileBrowser(Mode mode, std::string caption, const std::string& filter, const std::string& start);

  void Layout(int client_width, int client_height);
  void Draw(TBitmap32& frame) override;
  void HandleEvent(const PlatformEvent& event) override;
  void Resize(int width, int height) override { Layout(width, height); }
  bool Closed() const override { return closed_; }

  // The chosen full path ("" after Cancel); a folder ends with '/'.
  const std::string& result() const { return result_; }
  const std::string& caption() const { return caption_; }
  const std::string& folder() const { return folder_; }
  const std::vector<std::string>& entries() const { return entries_; }  // folders end with '/'
  const std::string& name() const { return name_; }
  int selected() const { return selected_; }
  const std::vector<TDialogRect>& rows() const { return row_rects_; }
  Focus focus() const { return focus_; }
  // The filters' descriptions and the one chosen (-1: there are none).
  const std::vector<std::string>& filter_names() const { return filter_names_; }
  int filter() const { return filter_; }
  const TDialogRect& filter_box() const { return filter_box_; }
  const TDialogRect& list_box() const { return list_; }
  const TDialogRect& name_box() const { return edit_; }
  const TDialogRect& ok_button() const { return ok_; }
  const TDialogRect& cancel_button() const { return cancel_; }

 private:
  void Read();
  void Enter(const std::string& folder);
  void Activate();  // Enter / OK
  void Select(int index);
  void ChooseFilter(int index);
  void MoveFocus(int step);
  bool HasFilterBox() const { return mode_ != Mode::Directory && !filter_names_.empty(); }
  void HandleKey(int key);

  Mode mode_;
  std::string caption_;
  std::vector<std::string> patterns_;  // of the chosen filter; empty: every file
  std::vector<std::string> filter_names_;
  std::vector<std::vector<std::string>> filter_patterns_;
  int filter_ = -1;
  Focus focus_ = Focus::List;
  bool shift_ = false;
  std::string folder_, name_, result_;
  std::vector<std::string> entries_;
  int selected_ = -1, top_ = 0;
  bool closed_ = false;
  TDialogRect frame_, bar_, close_box_, list_, edit_, filter_box_, ok_, cancel_;
  std::vector<TDialogRect> row_rects_;  // visible rows, from top_
};

// Shows the browser modally; headless (or with no game window) it prints
// its caption to standard error and answers "" at once.
std::string Dialog_RunFileBrowser(TFileBrowser& browser);
