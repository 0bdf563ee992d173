// run_step.cpp: one step of the game world, phase by phase.
#include "world/run_step.h"

#include <cmath>

#include "code/code_error.h"
#include "platform/window.h"
#include "code/code_errortext.h"
#include "code/code_exec.h"
#include "runner/game_data.h"
#include "runner/runner_form.h"
#include "world/action_engine.h"
#include "world/event_dispatch.h"
#include "world/input_state.h"
#include "world/instance_list.h"
#include "world/joystick_input.h"
#include "world/room_runtime.h"

namespace {

// Runs one step of the game world: World_Step calls the phases in a fixed order and checks
// Event_ChangePending between most of them, so a room or game transition left pending by one phase
// ends the step early. Phases either walk the active instance list directly or dispatch numbered
// events through REventPerformer and the dispatch lists. Input state is read by the keyboard and
// mouse phases and reset by Input_EndStep only when a step runs to the end. Subsystems plug in
// through g_hooks, shared by all phases; World_SetStepHooks fills it, and a null member takes a
// simple default or skips that work.
RWorldStepHooks g_hooks;

// The same numbers pick the step event and the trigger moment run just before it.
constexpr int32_t kStepNormal = 0, kStepBegin = 1, kStepEnd = 2;
// View events are the base plus the view index, e.g. view 3 gives Outside View 43 and Boundary
// View 53.
constexpr int32_t kOtherOutside = 0, kOtherBoundary = 1, kOtherAnimationEnd = 7,
                  kOtherEndOfPath = 8, kOtherOutsideView = 40, kOtherBoundaryView = 50;
constexpr int kKeyEscape = 27;
constexpr int32_t kOtherCloseButton = 30;

bool Pending() { return Event_ChangePending(); }

// The walks ask for the instances a few places ahead (the cache lines of
// the fields each walk reads) so that memory latency overlaps the work on
// the current one.
constexpr size_t kPrefetchAhead = 16;

// Calls visit(inst) for the active instances present when it starts;
// Fields: what visit reads first.
template <auto... Fields, class Visit>
void ForEachActive(Visit&& visit) {
  InstanceOwnerList& active = Instance_Lists().active;
  const size_t count = active.size();
  // The count is taken once, so instances added during the walk are not visited this time; the
  // size check stops the walk early if the list shrank.
  for (size_t i = 0; i < count && i < active.size(); ++i) {
    // Prefetching happens only while an instance that far ahead exists.
    if (i + kPrefetchAhead < active.size()) Instance_Prefetch<Fields...>(active[i + kPrefetchAhead].get());
    visit(active[i].get());
  }
}

// --- time lines --------------------------------------------------------------------

void AdvanceTimeLine(CInstance* inst) {
  const int32_t index = inst->i_timelineindex;
  const CTimeLine* line = Game().timelines.Get(index);
  if (line == nullptr || line->Count() == 0) return;
  const double s = inst->i_timelinespeed;
  const int32_t last_step = line->s_step.back();
  // Speed 0 never gets here because Step_TimeLines skips it, so the else branch handles only
  // negative speeds, walking the moments backwards.
  if (s > 0) {
    int32_t b = line->FindLarger(inst->i_timelineposition);
    inst->i_timelineposition += s;
    int32_t e = line->FindLarger(inst->i_timelineposition);
    // Performs each moment whose index lies between the lookups made before and after the move, in
    // time order.
    for (int32_t m = b; m < e; ++m) PerformMoment(inst, inst, index, m);
    // The wrap happens after the moments run, and only once the position is past the step of the
    // last moment.
    if (last_step < inst->i_timelineposition && inst->i_timelineloop) inst->i_timelineposition = 0;
  } else {
    int32_t b = line->FindSmaller(inst->i_timelineposition);
    inst->i_timelineposition += s;
    int32_t e = line->FindSmaller(inst->i_timelineposition);
    for (int32_t m = b; m > e; --m) PerformMoment(inst, inst, index, m);
    if (inst->i_timelineposition < 0 && inst->i_timelineloop) inst->i_timelineposition = last_step;
  }
}

// --- keyboard and mouse ------------------------------------------------------------

// Dispatches (type, k) for every key k in 8..255 whose mark is set, then
// event 1 when some was, event 0 when none was.
template <class Marked>
void DispatchKeys(int32_t type, Marked&& marked) {
  bool any = false;
  // Keys below 8 are never dispatched, and a pending transition stops the scan at the key that
  // caused it.
  for (int32_t k = 8; k < RInputState::kKeys && !Pending(); ++k) {
    if (!marked(static_cast<size_t>(k))) continue;
    any = true;
    Dispatch_Event(type, k);
  }
  // For example, with only key 65 marked, (type, 65) and then (type, 1) are dispatched; with no
  // key marked, only (type, 0).
  if (!Pending()) Dispatch_Event(type, any ? 1 : 0);
}

bool ContainsPoint(CInstance* inst, double x, double y) {
  // An installed hook replaces the box test entirely, including the no-shape case.
  if (g_hooks.collision_point) return g_hooks.collision_point(inst, x, y);
  if (!inst->HasShape()) return false;
  const TRect& b = inst->i_bbox;
  return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

// Mouse event for the listed instances under the mouse.
void MouseLocal(int32_t number) {
  const RInputState& in = Input();
  REventPerformer event(ev_mouse, number);
  Dispatch_ForEach<&CInstance::i_bbox, &CInstance::i_spriteindex>(ev_mouse, number, [&](CInstance* inst) {
    if (ContainsPoint(inst, in.mouse_x, in.mouse_y)) event.Perform(inst);
  });
}

void MouseGlobal(int32_t number) { Dispatch_Event(ev_mouse, number); }

void MouseButtons() {
  const RInputState& in = Input();
  bool any = false;
  // Button index 0 is never read; buttons are 1 to 3. Example: pressing button 1 gives local 0 and
  // global 50 here, then local 4, global 12 and global 53 in the next loop.
  for (int32_t b = 1; b <= 3 && !Pending(); ++b) {
    if (!in.button_held[b] && !in.button_pressed[b]) continue;
    any = true;
    MouseLocal(b - 1);
    MouseGlobal(b + 49);
  }
  // Local event 3 fires only when no button is held or pressed.
  if (!any && !Pending()) MouseLocal(3);
  for (int32_t b = 1; b <= 3 && !Pending(); ++b) {
    if (!in.button_pressed[b]) continue;
    MouseLocal(b + 3);
    MouseGlobal(12);
    MouseGlobal(b + 52);
  }
  for (int32_t b = 1; b <= 3 && !Pending(); ++b) {
    if (!in.button_released[b]) continue;
    MouseLocal(b + 6);
    MouseGlobal(13);
    MouseGlobal(b + 55);
  }
}

void MouseEnterLeave() {
  const RInputState& in = Input();
  // Enter (10) and leave (11) compare the current mouse position with the previous one, so an
  // instance that moves under a still mouse can also get them.
  for (int32_t number : {10, 11}) {
    if (Pending()) return;
    REventPerformer event(ev_mouse, number);
    Dispatch_ForEach<&CInstance::i_bbox, &CInstance::i_spriteindex>(ev_mouse, number, [&](CInstance* inst) {
      bool now = ContainsPoint(inst, in.mouse_x, in.mouse_y);
      bool before = ContainsPoint(inst, in.mouse_xprevious, in.mouse_yprevious);
      if (number == 10 ? (now && !before) : (before && !now)) event.Perform(inst);
    });
  }
}

// --- other events ------------------------------------------------------------------

struct RArea {
  double left, top, right, bottom;
};

// With a shape the box is tested, without one the position.
bool IsOutside(const CInstance* inst, const RArea& a) {
  // Edges count as inside: a position exactly on the border is not outside.
  if (!inst->HasShape()) return inst->i_x < a.left || inst->i_x > a.right || inst->i_y < a.top || inst->i_y > a.bottom;
  const TRect& b = inst->i_bbox;
  return b.right < a.left || b.left > a.right || b.bottom < a.top || b.top > a.bottom;
}

bool CrossesBoundary(const CInstance* inst, const RArea& a) {
  // Without a shape, crossing the border is the same as being outside it.
  if (!inst->HasShape()) return IsOutside(inst, a);
  const TRect& b = inst->i_bbox;
  // True whenever any part of the box is beyond an edge, so a box that is fully outside also
  // counts.
  return b.left < a.left || b.right > a.right || b.top < a.top || b.bottom > a.bottom;
}

template <class Test>
void DispatchWhere(int32_t number, const RArea& area, Test&& test) {
  REventPerformer event(ev_other, number);
  Dispatch_ForEach<&CInstance::i_bbox, &CInstance::i_spriteindex>(ev_other, number, [&](CInstance* inst) {
    if (test(inst, area)) event.Perform(inst);
  });
}

// --- background scrolling ------------------------------------------------------------

void ScrollBackground() {
  CRoom* room = Room_Live();
  if (room == nullptr) return;
  for (CBack& back : room->r_background) {
    // Backgrounds move by their speeds once per finished step.
    back.x += back.hspeed;
    back.y += back.vspeed;
  }
}

}  // namespace

const RWorldStepHooks& World_StepHooks() { return g_hooks; }

void World_SetStepHooks(const RWorldStepHooks& hooks) {
  // Only non-null members replace the installed ones, so a hook cannot be cleared back to null
  // through this call.
  if (hooks.collision_instance) g_hooks.collision_instance = hooks.collision_instance;
  if (hooks.collision_point) g_hooks.collision_point = hooks.collision_point;
  if (hooks.adapt_path) g_hooks.adapt_path = hooks.adapt_path;
  if (hooks.mouse_to_room) g_hooks.mouse_to_room = hooks.mouse_to_room;
  if (hooks.update_particles) g_hooks.update_particles = hooks.update_particles;
  if (hooks.draw) g_hooks.draw = hooks.draw;
}

void Step_SavePrevious() {
  ForEachActive<&CInstance::i_x>([](CInstance* inst) {
    inst->i_xprevious = inst->i_x;
    inst->i_yprevious = inst->i_y;
    // Saved before any phase moves the instance, so later phases can compare the old and new
    // values.
    inst->i_pathpositionprevious = inst->i_pathposition;
  });
}

void Step_Triggers(int moment) {
  const CGameData& game = Game();
  for (int32_t q = 0; q < game.triggers.Count() && !Pending(); ++q) {
    const CTrigger* trigger = game.triggers.Get(q);
    // The trigger index q is also the event number dispatched for it.
    if (trigger == nullptr || trigger->i_moment != moment || trigger->i_code == nullptr) continue;
    REventPerformer event(ev_trigger, q);
    Dispatch_ForEach<&CInstance::i_x, &CInstance::i_vars>(ev_trigger, q, [&](CInstance* inst) {
      RValue result;
      // A failing condition shows an error, clears it and skips only this instance; the walk goes
      // on with the rest.
      if (!Code_Run(*trigger->i_code, inst, inst, result)) {
        Error_Show("ERROR in trigger " + ToUtf8(trigger->i_name) + "\r\n" + CodeErrorState().text, false);
        CodeError_Clear();
        return;
      }
      // Only a real result that is true fires the event; a string result never does.
      if (result.IsReal() && IsTrue(result.val)) event.Perform(inst);
    });
  }
}

// Only instances with a running time line have work here.
void Step_TimeLines() {
  if (RTimeLineRunningFlag::Count() == 0) return;
  ForEachActive<&CInstance::i_marked>([](CInstance* inst) {
    // Marked instances are skipped here and removed later in the step by Instance_RemoveMarked.
    if (Pending() || inst->i_marked || !inst->i_timelinerunning || inst->i_timelinespeed == 0) return;
    AdvanceTimeLine(inst);
  });
}

// A clock at 0 or more counts down; reaching 0 fires the event. Only
// numbers with an armed clock somewhere have work.
void Step_Alarms() {
  for (int32_t a = 0; a < kAlarmCount && !Pending(); ++a) {
    const size_t clock = static_cast<size_t>(a);
    if (RAlarmClocks::Armed(clock) == 0) continue;
    REventPerformer alarm(ev_alarm, a);
    Dispatch_ForEach(ev_alarm, a, [clock, &alarm](CInstance* inst) {
      // Example: timer 3 becomes 2; timer 1 becomes 0 and fires; timer 0 becomes -1 without firing
      // and then stays idle.
      const int32_t timer = inst->i_timer[clock];
      if (timer < 0) return;
      inst->i_timer.Set(clock, timer - 1);
      if (timer == 1) alarm.Perform(inst);
    });
  }
}

void Step_Keyboard() {
  const RInputState& in = Input();
  DispatchKeys(ev_keyboard, [&](size_t k) { return in.key_held[k] || in.key_pressed[k]; });
  if (!Pending()) DispatchKeys(ev_keypress, [&](size_t k) { return in.key_pressed[k]; });
  if (!Pending()) DispatchKeys(ev_keyrelease, [&](size_t k) { return in.key_released[k]; });
}

void Step_Mouse() {
  RInputState& in = Input();
  // The previous position is kept in room coordinates so that enter and leave compare like with
  // like.
  in.mouse_xprevious = in.mouse_x;
  in.mouse_yprevious = in.mouse_y;
  if (g_hooks.mouse_to_room) {
    g_hooks.mouse_to_room(in.window_x, in.window_y, in.mouse_x, in.mouse_y);
  } else {
    in.mouse_x = in.window_x;
    in.mouse_y = in.window_y;
  }
  MouseButtons();
  if (!Pending()) MouseEnterLeave();
  // Wheel up and down are global events 60 and 61.
  if (in.wheel_up && !Pending()) MouseGlobal(60);
  if (in.wheel_down && !Pending()) MouseGlobal(61);
}

// Friction and gravity change nothing when both are 0, and the path step
// nothing off a path or at path speed 0; the position only changes (with
// its box) when a speed is not 0 (x + 0 is x), so a still instance is
// decided from its motion line alone.
void Step_Motion() {
  REventPerformer end_of_path(ev_other, kOtherEndOfPath);
  ForEachActive<&CInstance::i_hspeed>([&end_of_path](CInstance* inst) {
    if (inst->i_friction != 0.0 || inst->i_gravity != 0.0) inst->Adapt_Speed();
    // Short-circuit order means the path hook runs only on a path with a non-zero path speed; its
    // true result fires End of Path at once.
    if (inst->i_pathspeed != 0.0 && inst->i_pathindex >= 0 && g_hooks.adapt_path &&
        g_hooks.adapt_path(inst))
      end_of_path.Perform(inst);
    if (inst->i_hspeed != 0.0 || inst->i_vspeed != 0.0)
      inst->SetPosition(inst->i_x + inst->i_hspeed, inst->i_y + inst->i_vspeed);
  });
}

void Step_OtherEvents() {
  const CRoom* room = Room_Live();
  if (room == nullptr) return;
  // The room area runs from (0, 0) to (width, height).
  const RArea area{0, 0, static_cast<double>(room->r_width), static_cast<double>(room->r_height)};
  DispatchWhere(kOtherOutside, area, IsOutside);
  if (!Pending()) DispatchWhere(kOtherBoundary, area, CrossesBoundary);
  if (!room->r_enableviews) return;
  for (int v = 0; v < kRoomViews && !Pending(); ++v) {
    const CView& view = room->r_view[static_cast<size_t>(v)];
    if (!view.visible) continue;
    // Example: xview 100 and wview 320 give an area from 100 to 420.
    const RArea va{static_cast<double>(view.xview), static_cast<double>(view.yview),
                   static_cast<double>(view.xview + view.wview),
                   static_cast<double>(view.yview + view.hview)};
    DispatchWhere(kOtherOutsideView + v, va, IsOutside);
    if (!Pending()) DispatchWhere(kOtherBoundaryView + v, va, CrossesBoundary);
  }
}

// An instance without a sprite has 0 images: it gets Animation End every
// step while its image index is 0 or more.
void Step_Animation() {
  // Looked up once before the walk; when no instance has the event, images still wrap but nothing
  // is performed.
  const bool has_event_list = !Dispatch_List(ev_other, kOtherAnimationEnd).empty();
  REventPerformer animation_end(ev_other, kOtherAnimationEnd);
  ForEachActive<&CInstance::i_imageindex>([has_event_list, &animation_end](CInstance* inst) {
    inst->i_imageindex += inst->i_imagespeed;
    const int32_t count = inst->ImageNumber();
    // Example: with 4 images, 3.5 stays; 4.2 wraps to 0.2 and fires. Negative speeds never wrap
    // here.
    if (std::floor(inst->i_imageindex) < count) return;
    inst->i_imageindex -= count;
    if (has_event_list) animation_end.Perform(inst);
  });
}

void World_Step() {
  TRunnerForm& form = RunnerForm();
  // A frozen inactive window skips the whole step, so the step counter does not advance.
  if (!Input().window_active && Game().settings.freeze_when_inactive) return;
  Step_FunctionKeys();
  // Input is cleared after function keys are handled, so an inactive window feeds no input to the
  // phases.
  if (!Input().window_active) Input_Clear();
  Step_SavePrevious();
  // Each phase ends the step when it left a transition pending.
  Step_Triggers(kStepBegin);
  Dispatch_Event(ev_step, kStepBegin);
  if (Pending()) return;
  Step_TimeLines();
  if (Pending()) return;
  Step_Alarms();
  if (Pending()) return;
  Step_Keyboard();
  if (Pending()) return;
  Step_Joystick();
  if (Pending()) return;
  Step_Mouse();
  if (Pending()) return;
  Step_Triggers(kStepNormal);
  Dispatch_Event(ev_step, kStepNormal);
  if (Pending()) return;
  Step_Motion();
  Step_OtherEvents();
  if (Pending()) return;
  Step_Collisions();
  if (Pending()) return;
  Step_Triggers(kStepEnd);
  Dispatch_Event(ev_step, kStepEnd);
  if (Pending()) return;
  if (g_hooks.update_particles) g_hooks.update_particles();
  // Marked instances are removed before the draw hook runs, so destroyed instances are not drawn.
  Instance_RemoveMarked();
  if (g_hooks.draw) g_hooks.draw();
  ScrollBackground();
  Step_Animation();
  // Only a step that reaches its end is counted; early returns leave the counter and input state
  // unchanged.
  ++form.step_counter;
  Input_EndStep();
}

void World_HandleWindowEvent(const PlatformEvent& event) {
  if (event.kind != PlatformEvent::Close) {
    Input_HandleWindowEvent(event);
    return;
  }
  // With the setting off, Close Button (other event 30) goes to every instance.
  if (!Game().settings.close_button_as_esc) {
    PerformEventAll(ev_other, kOtherCloseButton);
    return;
  }
  RInputState& input = Input();
  // Esc is set as held and as the last and current key, so the next keyboard phase dispatches it
  // like a held Esc.
  input.key_held[kKeyEscape] = true;
  input.last_key = input.current_key = kKeyEscape;
}
