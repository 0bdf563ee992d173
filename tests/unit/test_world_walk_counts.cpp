// The step walks skip alarm numbers without an armed clock, the time line
// walk while no time line runs and the removal scan while nothing is
// marked; these tests pin the counts behind the skips and that work which
// appears in the middle of a step or after a quiet stretch still happens.
#include <functional>
#include <memory>

#include "world_test_support.h"

namespace {

struct Counts {
  size_t marked, running, armed3;
  static Counts Now() { return {RMarkedFlag::Count(), RTimeLineRunningFlag::Count(), RAlarmClocks::Armed(3)}; }
};

// Every way a record is made, changed, copied or freed moves the counts
// by exactly what it sets or clears (other tests may leave records alive:
// only the differences are compared).
TEST(WorldWalkCountsTest, CountsFollowEveryRecord) {
  const Counts base = Counts::Now();
  auto record = std::make_unique<CInstance>();
  std::unique_ptr<CInstance> copy;
  CInstance other;
  struct Step {
    const char* what;
    std::function<void()> act;
    Counts expected;  // above base
  };
  const Step steps[] = {
      {"blank record", [] {}, {0, 0, 0}},
      {"set all", [&] { record->i_marked = true; record->i_timelinerunning = true; record->SetTimer(3, 5); }, {1, 1, 1}},
      {"set again", [&] { record->i_marked = true; record->i_timelinerunning = true; record->SetTimer(3, 2); }, {1, 1, 1}},
      {"copy made", [&] { copy = std::make_unique<CInstance>(*record); }, {2, 2, 2}},
      {"assigned over a blank", [&] { other.Assign(*record); }, {3, 3, 3}},
      {"clock at 0 is armed", [&] { other.SetTimer(3, 0); }, {3, 3, 3}},
      {"clock off", [&] { other.SetTimer(3, -1); }, {3, 3, 2}},
      {"other index untouched", [&] { other.SetTimer(12, 5); other.SetTimer(-1, 5); }, {3, 3, 2}},
      {"flags cleared", [&] { other.i_marked = false; other.i_timelinerunning = false; }, {2, 2, 2}},
      {"blank assigned over a set one", [&] { copy->Assign(CInstance()); }, {1, 1, 1}},
      {"set one freed", [&] { record.reset(); }, {0, 0, 0}},
  };
  for (const Step& step : steps) {
    step.act();
    const Counts now = Counts::Now();
    EXPECT_EQ(now.marked - base.marked, step.expected.marked) << step.what;
    EXPECT_EQ(now.running - base.running, step.expected.running) << step.what;
    EXPECT_EQ(now.armed3 - base.armed3, step.expected.armed3) << step.what;
  }
}

class WorldWalkSkipTest : public worldtest::WorldTest {};

// No clock is armed at first; one armed later by a step event counts down
// from the next step; one armed by an earlier alarm number's event in the
// alarm phase counts in the same phase, one of a lower number from the
// next step on.
TEST_F(WorldWalkSkipTest, AlarmsArmedLaterRunAsIfAlwaysWalked) {
  const int obj = AddObject("obj");
  On(obj, ev_step, 0, "if (current_step == 2) alarm[1] = 2; current_step += 1;");
  On(obj, ev_create, 0, "current_step = 0;");
  On(obj, ev_alarm, 1, "say('one', current_step); alarm[2] = 1; alarm[0] = 1;");
  On(obj, ev_alarm, 2, "say('two', current_step);");
  On(obj, ev_alarm, 0, "say('zero', current_step); alarm[0] = 0;");
  AddRoom({Placed(obj, 0, 0, 100001)});
  StartGame();
  Steps(3);
  EXPECT_EQ(TakeOutput(), "");
  Steps(2);
  EXPECT_EQ(TakeOutput(), "one 4;two 4;");
  Steps(1);
  EXPECT_EQ(TakeOutput(), "zero 5;");
  Steps(3);
  EXPECT_EQ(TakeOutput(), "");
}

// The clocks go with an instance that changes object; the marked
// original does not run them again.
TEST_F(WorldWalkSkipTest, ClocksFollowChangedInstances) {
  const int a = AddObject("a");
  const int b = AddObject("b");
  On(a, ev_create, 0, "alarm[0] = 2;");
  On(a, ev_step, 0, "instance_change(b, false);");
  On(a, ev_alarm, 0, "say('a fired');");
  On(b, ev_alarm, 0, "say('b fired', id); alarm[0] = 3;");
  AddRoom({Placed(a, 0, 0, 100001)});
  StartGame();
  Steps(1);  // 2 -> 1 as an a, then it becomes a b
  EXPECT_EQ(TakeOutput(), "");
  Steps(1);
  EXPECT_EQ(TakeOutput(), "b fired 100001;");
  Steps(3);
  EXPECT_EQ(TakeOutput(), "b fired 100001;");
}

// A time line started in a step when none ran runs from the next step; an
// instance destroyed after steps that destroyed nothing is removed.
TEST_F(WorldWalkSkipTest, TimeLineStartedAndInstanceDestroyedAfterQuietSteps) {
  const int obj = AddObject("obj");
  On(obj, ev_create, 0,
     "t = timeline_add(); timeline_moment_add(t, 0, 'say(\"moment 0\");');"
     "timeline_moment_add(t, 1, 'say(\"moment 1\");'); n = 0;");
  On(obj, ev_step, 0,
     "n += 1; if (n == 3) { timeline_index = t; timeline_running = true; }"
     "if (n == 5) instance_destroy();");
  AddRoom({Placed(obj, 0, 0, 100001)});
  StartGame();
  Steps(3);
  EXPECT_EQ(TakeOutput(), "");
  Steps(2);
  EXPECT_EQ(TakeOutput(), "moment 0;moment 1;");
  EXPECT_EQ(Instance_Lists().active.size(), 0u);
}

}  // namespace
