// save_game_write.cpp: the saved-game image of the running game, field by
// field in the order of the file layout (room, background, view, tile and
// instance records; variable lists and the globals block in their stream
// forms).
#include <cmath>

#include "code/builtin_variables.h"
#include "code/code_variable.h"
#include "graphics/screen_frame.h"
#include "runner/game_data.h"
#include "runner/runner_form.h"
#include "common/support_stream.h"
#include "world/cursor_sprite.h"
#include "world/instance_list.h"
#include "world/save_game.h"

namespace {

// Bytes of a room with a few instances; the image grows from there.
constexpr size_t kInitialImageBytes = 64 * 1024;
// Bytes reserved per instance on top of kInitialImageBytes; with 100 instances ImageGuess returns
// 65536 + 100 * 700 = 135536.
constexpr size_t kInstanceRecordGuess = 700;

// Writes the thirteen background fields in file-layout order, so reordering these calls changes
// the saved format.
void WriteBackground(CStream& s, const CBack& b) {
  s.WriteBoolean(b.visible);
  s.WriteBoolean(b.foreground);
  s.WriteInteger(b.index);
  s.WriteReal(b.x);
  s.WriteReal(b.y);
  s.WriteBoolean(b.htiled);
  s.WriteBoolean(b.vtiled);
  s.WriteReal(b.xscale);
  s.WriteReal(b.yscale);
  s.WriteReal(b.hspeed);
  s.WriteReal(b.vspeed);
  s.WriteInteger(b.blend);
  s.WriteReal(b.alpha);
}

// Writes the visible flag, the eight view and port integers, the angle, then the borders, speeds
// and index.
void WriteView(CStream& s, const CView& v) {
  s.WriteBoolean(v.visible);
  for (int32_t n : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport})
    s.WriteInteger(n);
  s.WriteReal(v.angle);
  for (int32_t n : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.index}) s.WriteInteger(n);
}

// Writes the tile fields in file-layout order, with position and depth as reals and the source
// rectangle as integers.
void WriteTile(CStream& s, const RTile& t) {
  s.WriteReal(t.x);
  s.WriteReal(t.y);
  s.WriteInteger(t.index);
  for (int32_t n : {t.xo, t.yo, t.w, t.h}) s.WriteInteger(n);
  s.WriteReal(t.depth);
  s.WriteInteger(t.id);
  s.WriteReal(t.xscale);
  s.WriteReal(t.yscale);
  s.WriteInteger(t.blend);
  s.WriteReal(t.alpha);
  s.WriteBoolean(t.visible);
}

// Writes the values in list order; each call's list order is part of the layout.
void WriteReals(CStream& s, std::initializer_list<double> values) {
  for (double v : values) s.WriteReal(v);
}

// CInstance.SaveToStream.
void WriteInstance(CStream& s, const CInstance& i) {
  s.WriteInteger(i.i_id);
  s.WriteInteger(i.i_spriteindex);
  WriteReals(s, {i.i_imageindex, i.i_imagespeed, i.i_imagescalex, i.i_imagescaley, i.i_imageangle,
                 i.i_imagealpha});
  // The blend value is narrowed to a 32-bit integer before writing.
  s.WriteInteger(static_cast<int32_t>(i.i_imageblend));
  s.WriteInteger(i.i_maskindex);
  WriteReals(s, {i.i_depth, i.i_x, i.i_y, i.i_xstart, i.i_ystart, i.i_xprevious, i.i_yprevious,
                 i.i_direction, i.i_speed, i.i_friction, i.i_gravitydir, i.i_gravity, i.i_hspeed,
                 i.i_vspeed});
  for (int32_t n : {i.i_bbox.left, i.i_bbox.right, i.i_bbox.top, i.i_bbox.bottom}) s.WriteInteger(n);
  s.WriteBoolean(i.i_visible);
  s.WriteBoolean(i.i_solid);
  s.WriteBoolean(i.i_persistent);
  s.WriteInteger(i.i_objectindex);
  // One integer per alarm with no count before them, so a reader takes the count from the size of
  // i_timer.
  for (int32_t alarm : i.i_timer) s.WriteInteger(alarm);
  s.WriteBoolean(i.i_marked);
  s.WriteBoolean(i.i_deactivated);
  s.WriteInteger(i.i_pathindex);
  WriteReals(s, {i.i_pathposition, i.i_pathpositionprevious, i.i_pathspeed, i.i_pathscale,
                 i.i_pathorientation});
  s.WriteInteger(i.i_pathend);
  WriteReals(s, {i.i_pathxstart, i.i_pathystart});
  s.WriteInteger(i.i_timelineindex);
  WriteReals(s, {i.i_timelineposition, i.i_timelinespeed});
  s.WriteBoolean(i.i_timelinerunning);
  s.WriteBoolean(i.i_timelineloop);
  s.WriteString(i.i_initcode);
  // The instance's variables come last, in their own stream form.
  i.i_vars.SaveToStream(s);
}

// Every field of an instance is written: its whole record is asked for a
// few instances ahead.
void WriteInstances(CStream& s, const InstanceOwnerList& list) {
  // While instance k is written, the CInstance of instance k + 4 is prefetched in 64-byte steps;
  // the guard keeps the index in range, so the last four get no prefetch.
  constexpr size_t kAhead = 4;
  // The list size goes first, cast to a 32-bit integer, so a reader knows how many records follow.
  s.WriteInteger(static_cast<int32_t>(list.size()));
  for (size_t k = 0; k < list.size(); ++k) {
    if (k + kAhead < list.size()) {
      const char* ahead = reinterpret_cast<const char*>(list[k + kAhead].get());
      for (size_t at = 0; at < sizeof(CInstance); at += 64) __builtin_prefetch(ahead + at);
    }
    WriteInstance(s, *list[k]);
  }
}

// CRoom.SaveGameToStream: the live settings and the given instance lists
// (the current lists for the current room, the slot's own for the others).
void WriteRoom(CStream& s, const CRoom& r, const RInstanceLists& lists) {
  // The room record starts with its own version number.
  s.WriteInteger(kSaveRoomVersion);
  s.WriteString(r.r_caption);
  s.WriteInteger(r.r_width);
  s.WriteInteger(r.r_height);
  s.WriteInteger(r.r_speed);
  s.WriteBoolean(r.r_persistent);
  s.WriteInteger(r.r_color);
  s.WriteBoolean(r.r_showcolor);
  s.WriteString(r.r_code);
  // The count is the constant kRoomBackgrounds while the loop walks r_background, so the two must
  // stay equal for the record to read back.
  s.WriteInteger(kRoomBackgrounds);
  for (const CBack& b : r.r_background) WriteBackground(s, b);
  s.WriteBoolean(r.r_enableviews);
  s.WriteInteger(kRoomViews);
  for (const CView& v : r.r_view) WriteView(s, v);
  // Active instances come first, then deactivated ones, each list with its own count.
  WriteInstances(s, lists.active);
  WriteInstances(s, lists.deactivated);
  // The tile count comes before the tile records.
  s.WriteInteger(static_cast<int32_t>(r.r_tile.size()));
  for (const RTile& t : r.r_tile) WriteTile(s, t);
}

size_t ImageGuess(const RLiveRoomTable& table) {
  // Sums the current lists and the lists of every non-null live room to size the reserve.
  size_t instances = Instance_Lists().active.size() + Instance_Lists().deactivated.size();
  for (const auto& live : table)
    if (live) instances += live->instances.active.size() + live->instances.deactivated.size();
  return kInitialImageBytes + instances * kInstanceRecordGuess;
}

}  // namespace

void SaveGame_WriteStream(CStream& s) {
  const RLiveRoomTable& table = RoomRuntime_Table();
  const int current = Room_LiveIndex();
  // Only capacity is reserved, starting from the bytes already in the stream, so most images are
  // written without the buffer growing.
  s.Bytes().reserve(s.Size() + ImageGuess(table));
  s.WriteInteger(kSaveGameVersion);
  s.WriteInteger(Game().game_id);
  // The live index is saved; the room loop below compares it with each slot to choose that slot's
  // lists.
  s.WriteInteger(current);
  s.WriteInteger(g_GameGlobals.transition_kind);
  s.WriteInteger(g_GameGlobals.score);
  s.WriteInteger(g_GameGlobals.lives);
  s.WriteReal(g_GameGlobals.health);
  s.WriteInteger(Cursor_Sprite());
  s.WriteInteger(static_cast<int32_t>(RunnerForm().step_counter));
  s.WriteBoolean(Screen_AutomaticDraw());
  // The globals block is written before the room table.
  Variable_GlobalsSave(s);
  s.WriteInteger(static_cast<int32_t>(table.size()));
  for (size_t room = 0; room < table.size(); ++room) {
    const RLiveRoom* live = table[room].get();
    // Each slot gets a presence flag; an empty slot writes only false, so every slot keeps its
    // index in the file.
    s.WriteBoolean(live != nullptr);
    if (live == nullptr) continue;
    const bool is_current = static_cast<int>(room) == current;
    // The current room takes the running Instance_Lists(), and every other room takes its stored
    // lists.
    WriteRoom(s, live->room, is_current ? Instance_Lists() : live->instances);
  }
  // The last instance and tile ids follow all the rooms.
  s.WriteInteger(Instance_LastId());
  s.WriteInteger(Tile_LastId());
}
