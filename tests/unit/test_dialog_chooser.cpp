// test_dialog_chooser.cpp: the pop-up menu and the colour chooser driven
// with synthetic events: choosing by click and by keys, cancelling, placing
// inside the client area, a few pixels, and the builtins' answers through
// the modal loop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/dialog_draw.h"
#include "dialogs/dialog_files.h"
#include "dialogs/dialog_menu.h"
#include "dialogs/dialog_modal.h"
#include "platform/window.h"
#include "test_function_util.h"

namespace {

PlatformEvent Key(int key) {
  PlatformEvent e;
  e.kind = PlatformEvent::KeyDown;
  e.key = key;
  return e;
}
PlatformEvent Mouse(PlatformEvent::Kind kind, int x, int y) {
  PlatformEvent e;
  e.kind = kind;
  e.button = 1;
  e.x = x;
  e.y = y;
  return e;
}
PlatformEvent Click(const TDialogRect& r) { return Mouse(PlatformEvent::MouseUp, r.x + r.w / 2, r.y + r.h / 2); }

TEST(DialogMenu, DialogMenuItemsAndChoosing) {
  EXPECT_EQ(Dialog_MenuItems("a|b||c"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(Dialog_MenuItems(""), (std::vector<std::string>{""}));
  // Keys: Down skips the separator; Enter chooses.
  TDialogMenu keys({"Open", "-", "Save", "Quit"}, 10, 10);
  keys.Layout(640, 480);
  keys.HandleEvent(Key(40));
  keys.HandleEvent(Key(40));
  EXPECT_EQ(keys.highlighted(), 2);
  keys.HandleEvent(Key(38));
  keys.HandleEvent(Key(38));
  EXPECT_EQ(keys.highlighted(), 3);  // wraps past the top
  keys.HandleEvent(Key(13));
  EXPECT_TRUE(keys.Closed());
  EXPECT_EQ(keys.chosen(), 3);
  // A click on the separator does nothing, one outside closes without choice.
  TDialogMenu mouse({"Open", "-", "Save"}, 10, 10);
  mouse.Layout(640, 480);
  mouse.HandleEvent(Click(mouse.item_rects()[1]));
  EXPECT_FALSE(mouse.Closed());
  mouse.HandleEvent(Mouse(PlatformEvent::MouseUp, 600, 400));
  EXPECT_TRUE(mouse.Closed());
  EXPECT_EQ(mouse.chosen(), -1);
  // Near the corner the menu moves inside the client area.
  TDialogMenu corner({"One", "Two"}, 630, 470);
  corner.Layout(640, 480);
  EXPECT_LE(corner.frame().x + corner.frame().w, 640);
  EXPECT_LE(corner.frame().y + corner.frame().h, 480);
}

TEST(DialogMenu, DialogMenuPixels) {
  TDialogMenu menu({"Open", "Save"}, 50, 40);
  TBitmap32 frame(320, 240);
  menu.Layout(320, 240);
  const TDialogRect second = menu.item_rects()[1];
  menu.HandleEvent(Mouse(PlatformEvent::MouseMove, second.x + 3, second.y + 2));
  menu.Draw(frame);
  auto at = [&](int x, int y) { return frame.s_data[static_cast<size_t>(y) * frame.s_w + x]; };
  EXPECT_EQ(at(10, 10), 0u);
  EXPECT_EQ(at(menu.item_rects()[0].x + 1, menu.item_rects()[0].y + 1), kDialogListBack);
  EXPECT_EQ(at(second.x + 1, second.y + 1), 0xFF0078D7u);  // highlighted
}

TEST(DialogColor, DialogColorChooser) {
  // Start colour outside the palette: added last and selected.
  TColorChooser c(0x123456);
  c.Layout(640, 480);
  EXPECT_EQ(c.result(), 0x123456);
  c.HandleEvent(Click(c.swatches()[0]));  // black
  c.HandleEvent(Key(39));                 // one to the right: dark grey
  c.HandleEvent(Click(c.ok_button()));
  EXPECT_TRUE(c.Closed());
  EXPECT_EQ(c.result(), 0x404040);
  // Cancel keeps the start colour whatever was selected.
  TColorChooser cancel(255);
  cancel.Layout(640, 480);
  cancel.HandleEvent(Click(cancel.swatches()[5]));
  cancel.HandleEvent(Key(27));
  EXPECT_EQ(cancel.result(), 255);
  // Swatches show their colours.
  TBitmap32 frame(640, 480);
  TColorChooser red(255);
  red.Draw(frame);
  const TDialogRect r = red.swatches()[8];
  EXPECT_EQ(frame.s_data[static_cast<size_t>(r.y + r.h / 2) * 640 + r.x + r.w / 2], 0xFFFF0000u);
}

// The builtins in the modal loop of a window, the player scripted.
class DialogChooserModal : public ::testing::Test {
 protected:
  void SetUp() override {
    opened_ = !Platform_Window().MainIsOpen();
    if (opened_) Platform_Window().OpenMain(640, 480, "test");
    PlatformEvent e;
    while (Platform_Window().NextEvent(e)) {
    }
    presented = 0;
    Dialog_PresentHook = [](const TBitmap32&) {
      if (++presented == 1)
        for (const PlatformEvent& e : script) Platform_Window().PostEvent(e);
    };
    Dialog_ClientSizeHook = [](int& w, int& h) {
      w = 640;
      h = 480;
      return true;
    };
  }
  void TearDown() override {
    Dialog_PresentHook = nullptr;
    Dialog_ClientSizeHook = nullptr;
    if (opened_) Platform_Window().CloseMain();
  }
  static int presented;
  static std::vector<PlatformEvent> script;
  bool opened_ = false;
};
int DialogChooserModal::presented = 0;
std::vector<PlatformEvent> DialogChooserModal::script;

TEST_F(DialogChooserModal, DialogChooserBuiltins) {
  if (Dialog_Headless()) GTEST_SKIP();
  script = {Key(40), Key(40), Key(13)};
  EXPECT_EQ(CallBuiltin("show_menu", {S(u"a|b|c"), R(-1)}).val, 1);
  script = {Key(27)};
  presented = 0;
  EXPECT_EQ(CallBuiltin("show_menu_pos", {R(100), R(100), S(u"a|b|c"), R(7)}).val, 7);
  script = {Key(13)};
  presented = 0;
  EXPECT_EQ(CallBuiltin("get_color", {R(0x808080)}).val, 0x808080);
}

TEST(DialogChooserHeadless, DialogChooserDefaults) {
  if (Platform_Window().MainIsOpen()) GTEST_SKIP();
  testing::internal::CaptureStderr();
  EXPECT_EQ(CallBuiltin("show_menu", {S(u"Yes|No"), R(4)}).val, 4);
  EXPECT_EQ(CallBuiltin("get_color", {R(255)}).val, 255);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Yes\nNo\nColor\n");
}

}  // namespace

namespace {

namespace fs = std::filesystem;

PlatformEvent Char(char c) {
  PlatformEvent e;
  e.kind = PlatformEvent::TextChar;
  e.key = c;
  return e;
}

// A scratch folder with a subfolder and files of two kinds.
class DialogFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vexlo_browse_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
    for (const char* n : {"a.txt", "b.TXT", "c.png", "sub/d.txt"}) std::ofstream(dir_ / n) << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Dir() const { return dir_.string() + "/"; }
  fs::path dir_;
};

TEST_F(DialogFilesTest, DialogFileBrowserListsAndChooses) {
  TFileBrowser open(TFileBrowser::Mode::Open, "Open", "Text|*.txt|All|*.*", Dir() + "a.txt");
  open.Layout(640, 480);
  EXPECT_EQ(open.folder(), Dir());
  EXPECT_EQ(open.entries(), (std::vector<std::string>{"../", "sub/", "a.txt", "b.TXT"}));
  EXPECT_EQ(open.name(), "a.txt");
  // A name that does not exist cannot be opened; the browser stays.
  open.HandleEvent(Char('x'));
  open.HandleEvent(Key(13));
  EXPECT_FALSE(open.Closed());
  // Into the subfolder by keys, then its file by a click.
  open.HandleEvent(Key(40));
  open.HandleEvent(Key(40));
  open.HandleEvent(Key(13));
  EXPECT_EQ(open.folder(), Dir() + "sub/");
  open.Layout(640, 480);
  ASSERT_EQ(open.entries(), (std::vector<std::string>{"../", "d.txt"}));
  open.HandleEvent(Click(open.rows()[1]));
  open.HandleEvent(Key(13));
  EXPECT_TRUE(open.Closed());
  EXPECT_EQ(open.result(), Dir() + "sub/d.txt");
  // Saving takes a new name; Escape gives "".
  TFileBrowser save(TFileBrowser::Mode::Save, "Save As", "", Dir());
  for (char c : std::string("new.sav")) save.HandleEvent(Char(c));
  save.HandleEvent(Key(13));
  EXPECT_EQ(save.result(), Dir() + "new.sav");
  TFileBrowser cancel(TFileBrowser::Mode::Save, "Save As", "", Dir());
  cancel.HandleEvent(Key(27));
  EXPECT_TRUE(cancel.Closed());
  EXPECT_EQ(cancel.result(), "");
  // Folders only, and the folder itself is the answer.
  TFileBrowser dir(TFileBrowser::Mode::Directory, "Select Directory", "", Dir());
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"../", "sub/"}));
  dir.HandleEvent(Key(13));
  EXPECT_EQ(dir.result(), Dir());
}

// Tab walks the controls (Shift+Tab back), each drawn with the focus frame
// when it has the focus; the filter choice switches what the list shows.
TEST_F(DialogFilesTest, DialogFileBrowserFocusAndFilters) {
  using F = TFileBrowser::Focus;
  TFileBrowser b(TFileBrowser::Mode::Open, "Open", "Text|*.txt|Pictures|*.png;*.bmp|All|*.*", Dir());
  TBitmap32 frame(640, 480);
  b.Draw(frame);
  EXPECT_EQ(b.filter_names(), (std::vector<std::string>{"Text", "Pictures", "All"}));
  EXPECT_EQ(b.filter(), 0);
  EXPECT_EQ(b.entries(), (std::vector<std::string>{"../", "sub/", "a.txt", "b.TXT"}));
  const auto marked = [&](const TDialogRect& r) {
    return frame.s_data[static_cast<size_t>(r.y + r.h / 2) * 640 + r.x + 1] == kDialogFocusBorder;
  };
  struct Step {
    int key;
    F focus;
  } steps[] = {{9, F::Name}, {9, F::Filter}, {9, F::Ok}, {9, F::Cancel}, {9, F::List},
               {16, F::List}, {9, F::Cancel}, {9, F::Ok}};
  EXPECT_EQ(b.focus(), F::List);
  for (const Step& step : steps) {
    b.HandleEvent(Key(step.key));
    EXPECT_EQ(b.focus(), step.focus) << step.key;
    b.Draw(frame);
    EXPECT_EQ(marked(b.list_box()), step.focus == F::List);
    EXPECT_EQ(marked(b.name_box()), step.focus == F::Name);
    EXPECT_EQ(marked(b.filter_box()), step.focus == F::Filter);
    const TDialogRect& c = b.cancel_button();
    EXPECT_EQ(frame.s_data[static_cast<size_t>(c.y + c.h / 2) * 640 + c.x + 4] == kDialogFocusBorder,
              step.focus == F::Cancel);
  }
  PlatformEvent up;
  up.kind = PlatformEvent::KeyUp;
  up.key = 16;
  b.HandleEvent(up);
  b.HandleEvent(Key(9));  // Shift released: forwards again
  EXPECT_EQ(b.focus(), F::Cancel);
  b.HandleEvent(Key(9));
  b.HandleEvent(Key(9));
  b.HandleEvent(Key(9));
  ASSERT_EQ(b.focus(), F::Filter);
  // On the filter choice Down and Up switch filters; typing does nothing.
  struct Choice {
    int key;
    int filter;
    std::vector<std::string> entries;
  } choices[] = {
      {40, 1, {"../", "sub/", "c.png"}},
      {40, 2, {"../", "sub/", "a.txt", "b.TXT", "c.png"}},
      {40, 0, {"../", "sub/", "a.txt", "b.TXT"}},
      {38, 2, {"../", "sub/", "a.txt", "b.TXT", "c.png"}},
  };
  for (const Choice& c : choices) {
    b.HandleEvent(Key(c.key));
    EXPECT_EQ(b.filter(), c.filter);
    EXPECT_EQ(b.entries(), c.entries) << c.filter;
  }
  b.HandleEvent(Char('q'));
  EXPECT_EQ(b.name(), "");
  // A click on the choice steps on; the list follows.
  b.Draw(frame);
  b.HandleEvent(Click(b.filter_box()));
  EXPECT_EQ(b.filter(), 0);
  EXPECT_EQ(b.entries().size(), 4u);
  // Enter on a focused Cancel cancels; Space on OK accepts the typed name.
  b.HandleEvent(Key(9));
  b.HandleEvent(Key(9));
  ASSERT_EQ(b.focus(), F::Cancel);
  b.HandleEvent(Key(13));
  EXPECT_TRUE(b.Closed());
  EXPECT_EQ(b.result(), "");
  TFileBrowser ok(TFileBrowser::Mode::Open, "Open", "Text|*.txt", Dir());
  for (char c : std::string("a.txt")) ok.HandleEvent(Char(c));
  EXPECT_EQ(ok.focus(), F::Name);  // typing from the list moves the focus to the name
  ok.HandleEvent(Key(9));
  ok.HandleEvent(Key(9));
  ASSERT_EQ(ok.focus(), F::Ok);
  ok.HandleEvent(Key(32));
  EXPECT_EQ(ok.result(), Dir() + "a.txt");
  // No filter text: no choice in the Tab order.
  TFileBrowser plain(TFileBrowser::Mode::Save, "Save", "", Dir());
  plain.HandleEvent(Key(9));
  plain.HandleEvent(Key(9));
  EXPECT_EQ(plain.focus(), F::Ok);
  EXPECT_EQ(plain.filter(), -1);
}

TEST(DialogFilesHeadless, DialogFileBrowserDefaults) {
  if (Platform_Window().MainIsOpen()) GTEST_SKIP();
  testing::internal::CaptureStderr();
  EXPECT_EQ(CallBuiltin("get_open_filename", {S(u"Text|*.txt"), S(u"")}).str, u"");
  EXPECT_EQ(CallBuiltin("get_directory_alt", {S(u"Pick one"), S(u"")}).str, u"");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Open\nPick one\n");
}

}  // namespace
