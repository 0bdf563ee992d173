// test_world_dispatch_walk.cpp: the event walk of the step loop looks an
// event up once per object and runs a lone plain action without the
// statement engine; these tests pin what must stay as it was: changes to
// events and objects in the middle of a walk, and every kind of lone action.
#include <set>

#include "world_test_support.h"

namespace {

class WorldDispatchWalkTest : public worldtest::WorldTest {};

// The first instance adds an action to the running step event: the
// instances after it in the same walk run the longer list at once.
TEST_F(WorldDispatchWalkTest, EventGrownMidWalkReachesLaterInstances) {
  const int a = AddObject("a");
  On(a, ev_step, 0,
     "say(id); if (id == 100001 && !variable_global_exists('grown')) {"
     "  global.grown = 1; object_event_add(a, ev_step, 0, 'say(\"more\", id)'); }");
  AddRoom({Placed(a, 0, 0, 100001), Placed(a, 0, 0, 100002), Placed(a, 0, 0, 100003)});
  StartGame();
  Steps(1);
  EXPECT_EQ(TakeOutput(), "100001;100002;more 100002;100003;more 100003;");
  Steps(1);
  EXPECT_EQ(TakeOutput(), "100001;more 100001;100002;more 100002;100003;more 100003;");
}

// Walks over the active list meet the objects mixed: each instance runs
// the event its own object has or inherits, and events added in the middle
// of the walk reach the later instances, of the same object too.
TEST_F(WorldDispatchWalkTest, MixedWalkRunsEachObjectsOwnOrInheritedEvent) {
  const int base = AddObject("base");
  const int a = AddObject("a", base);
  const int b = AddObject("b");
  const int c = AddObject("c", base);
  On(base, ev_other, 7,
     "say('base', id, event_object); if (!variable_global_exists('grown')) { global.grown = 1;"
     "  object_event_add(a, ev_other, 7, 'say(\"a\", id)'); object_event_add(b, ev_other, 7, 'say(\"b\", id)'); }");
  On(c, ev_other, 7, "say('c', id);");
  AddRoom({Placed(a, 0, 0, 100001), Placed(a, 0, 0, 100002), Placed(b, 0, 0, 100003), Placed(c, 0, 0, 100004),
           Placed(b, 0, 0, 100005)});
  StartGame();
  Steps(1);  // without a sprite every instance ends its animation each step
  EXPECT_EQ(TakeOutput(), "base 100001 0;a 100002;b 100003;c 100004;b 100005;");
  Steps(1);
  EXPECT_EQ(TakeOutput(), "a 100001;a 100002;b 100003;c 100004;b 100005;");
}

// Instances changed to other objects before their turn leave the walk of
// their old object at once (the object lists follow the change); one whose
// new object has the event runs it when that object's turn comes.
TEST_F(WorldDispatchWalkTest, InstanceChangedMidWalkRunsItsNewObjectsEvent) {
  const int a = AddObject("a");
  const int b = AddObject("b");
  const int c = AddObject("c");
  On(a, ev_step, 0,
     "say('a', id);"
     "if (id == 100001) { with (100002) instance_change(b, false); with (100003) instance_change(c, false); }");
  On(b, ev_step, 0, "say('b', id);");
  On(c, ev_create, 0, "");
  AddRoom({Placed(a, 0, 0, 100001), Placed(a, 0, 0, 100002), Placed(a, 0, 0, 100003),
           Placed(a, 0, 0, 100004)});
  StartGame();
  Steps(1);
  EXPECT_EQ(TakeOutput(), "a 100001;a 100004;b 100002;");
  Steps(1);
  EXPECT_EQ(TakeOutput(), "a 100001;a 100004;b 100002;");
}

// An event made of one action of each kind, with what one step prints.
TEST_F(WorldDispatchWalkTest, LoneActionsRunAsInAList) {
  using worldtest::CodeAction;
  using worldtest::ControlAction;
  using worldtest::FunctionAction;
  struct Case {
    const char* name;
    CAction action;
    const char* expected;
  };
  CAction applied_to_other = CodeAction("say('other', id)");
  applied_to_other.act_useapplyto = true;
  applied_to_other.act_who = -2;
  CAction applied_to_object = CodeAction("say('each', id)");
  applied_to_object.act_useapplyto = true;
  applied_to_object.act_who = 1;  // object "b": its two instances
  CAction relative = FunctionAction("say", {"argument_relative"});
  relative.act_userelative = true;
  relative.act_relative = true;
  // Code that takes the action's arguments (a library action's code).
  CAction with_arguments;
  with_arguments.act_exetype = EXE_CODE;
  with_arguments.act_codestring = worldtest::W("say(argument0, argument1, argument_relative)");
  with_arguments.act_userelative = true;
  with_arguments.act_argumentcount = 2;
  with_arguments.act_argtype[0] = 1;
  with_arguments.act_argstring[0] = worldtest::W("text");
  with_arguments.act_argtype[1] = 0;
  with_arguments.act_argstring[1] = worldtest::W("1 + 2");
  const Case cases[] = {
      {"code", CodeAction("say('code', id)"), "code 100001;"},
      {"function", FunctionAction("say", {"'fn'", "id"}), "fn 100001;"},
      {"relative function", relative, "1;"},
      {"code with arguments", with_arguments, "text 3 0;"},
      {"applies to other", applied_to_other, "other 100001;"},
      {"applies to an object", applied_to_object, "each 100002;each 100003;"},
      {"question", FunctionAction("say", {"'asked'"}, true), "asked;"},
      {"exit", ControlAction(ACT_EXIT), ""},
      {"begin", ControlAction(ACT_BEGIN), ""},
      {"end", ControlAction(ACT_END), ""},
      {"nothing", CAction(), ""},
  };
  for (const Case& c : cases) {
    Reset();
    const int a = AddObject("a");
    const int b = AddObject("b");
    OnActions(a, ev_step, 0, {c.action});
    On(b, ev_create, 0, "");
    AddRoom({Placed(a, 0, 0, 100001), Placed(b, 0, 0, 100002), Placed(b, 0, 0, 100003)});
    StartGame();
    Steps(1);
    EXPECT_EQ(TakeOutput(), c.expected) << c.name;
    EXPECT_EQ(Event_Context().object, -1) << c.name;
  }
}

// A lone action that fails reports its place: action 1 of the event.
TEST_F(WorldDispatchWalkTest, LoneActionErrorNamesItsPlace) {
  const int a = AddObject("a");
  On(a, ev_step, 0, "say(Event_place_probe);");
  AddRoom({Placed(a, 0, 0, 100001)});
  StartGame();
  Steps(1);
  const std::string& shown = Error_State().error_last;
  EXPECT_EQ(shown.rfind("ERROR in\r\naction number 1\r\nof Step Event\r\nfor object a:\r\n", 0), 0u) << shown;
}

// A transition requested by the first instance ends the walk before the
// second one runs, lone action or not.
TEST_F(WorldDispatchWalkTest, PendingTransitionStopsTheWalk) {
  const int a = AddObject("a");
  On(a, ev_step, 0, "say(id); game_end();");
  AddRoom({Placed(a, 0, 0, 100001), Placed(a, 0, 0, 100002)});
  StartGame();
  World_Step();
  EXPECT_EQ(TakeOutput(), "100001;");
}

// The motion phase leaves an instance that does not move exactly as it is;
// friction stops a slow one; gravity pulls (its horizontal part is the
// cosine's rounding error, not 0).
TEST_F(WorldDispatchWalkTest, StillInstancesKeepTheirMotionState) {
  const int a = AddObject("a");
  On(a, ev_create, 0, "if (id == 100002) { friction = 0.5; speed = 0.2; } if (id == 100003) gravity = 0.25;");
  On(a, ev_step, 2, "say(id, x, y, speed, direction, hspeed, vspeed);");
  AddRoom({Placed(a, 10, 20, 100001), Placed(a, 30, 40, 100002), Placed(a, 50, 60, 100003)});
  StartGame();
  Steps(1);
  EXPECT_EQ(TakeOutput(), "100001 10 20 0 0 0 0;100002 30 40 0 0 0 0;100003 50 60.25 0.25 270 0.00 0.25;");
}

}  // namespace

namespace {

// Instance records come from a pool: many made and freed in turn stay
// distinct, aligned for the cache and hold their own data.
TEST(WorldInstancePoolTest, RecordsStayDistinctAcrossReuse) {
  std::vector<std::unique_ptr<CInstance>> live;
  for (int i = 0; i < 3000; ++i) live.push_back(std::make_unique<CInstance>(kFirstInstanceId + i, 0));
  for (size_t i = 0; i < live.size(); i += 2) live[i].reset();
  for (int i = 0; i < 2000; ++i) live.push_back(std::make_unique<CInstance>(200000 + i, 1));
  std::set<const CInstance*> seen;
  for (const auto& inst : live) {
    if (inst == nullptr) continue;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(inst.get()) % alignof(CInstance), 0u);
    EXPECT_TRUE(seen.insert(inst.get()).second);
    EXPECT_EQ(inst->i_timer[0], -1);
    EXPECT_EQ(inst->i_objectindex, inst->i_id >= 200000 ? 1 : 0);
  }
  EXPECT_EQ(seen.size(), 3500u);
}

}  // namespace
