// SPDX-License-Identifier: GPL-3.0-or-later
// The window state and its rendering: the view shows the state after every
// operation, gets only what changed, and undo goes back to the exact state.
#include "calculator/windowstate.h"

#include <gtest/gtest.h>

#include "calculator/frmMain.h"
#include "memory_view.h"

using namespace tivaro;
using namespace tivaro::testing;

namespace {

struct Window {
  MemoryView view;
  frmMain form{view, view};
  Window() { form.Activate(); }
  bool showsState() const {
    return view.d == displayOf(form.state()) && view.factorShown == form.state().factorEntry();
  }
};

}  // namespace

TEST(WindowState, TheLayoutStartsAsTheStartState) {
  // Both windows start from the layout and the logic from its start state:
  // they must agree, or the first render would leave a control behind.
  EXPECT_EQ(startDisplay(), displayOf(WindowState{}));
}

TEST(WindowState, RenderWritesOnlyWhatDiffers) {
  MemoryView view;
  WindowState shown, now;
  view.beginStep();
  render(view, shown, now);
  EXPECT_TRUE(view.writes.empty());
  EXPECT_TRUE(view.colorWrites.empty());

  now.setText(Ctl::lblMonths, u"3");
  now.input = Ctl::lblMonths;
  render(view, shown, now);
  EXPECT_EQ(view.writes, std::vector<Ctl>{Ctl::lblMonths});
  // The highlight leaves the decimal field and with it the unit panel.
  EXPECT_EQ(view.colorWrites.size(), 10u);
  EXPECT_EQ(shown, now);
  EXPECT_EQ(view.d, displayOf(now));

  view.beginStep();
  render(view, shown, now);
  EXPECT_TRUE(view.writes.empty()) << "a second render has nothing left to write";
  EXPECT_TRUE(view.colorWrites.empty());
}

TEST(WindowState, EveryOperationLeavesTheViewShowingTheState) {
  // Steps of every kind, each followed by the check; refusals and warnings
  // among them.
  Window w;
  auto key = [&](std::int16_t code, std::int16_t shift = 0) { w.form.Form_KeyDown(code, shift); };
  const std::function<void()> steps[] = {
      [&] { w.form.click(Ctl::btnLetter9); },
      [&] { key(vk::F2); },
      [&] { w.form.click(Ctl::btnDecimalpoint); },
      [&] { key(vk::Digit0 + 5); },
      [&] { key(vk::Add); },
      [&] { key(vk::Tab); },
      [&] { key(vk::Digit0 + 2); },
      [&] { key(vk::Tab); },
      [&] { key(vk::Tab); },
      [&] { key(vk::Tab); },
      [&] { key(vk::Shift, kShiftMask); },  // "0:" is no time: "=" warns
      [&] { key(vk::Separator); },
      [&] { key(vk::Delete); },
      [&] { key(vk::Separator); },
      [&] { key(vk::Subtract); },
      [&] { key(vk::Digit0 + 9); },
      [&] { key(vk::Separator); },  // negative: the keypad locks
      [&] { w.form.mnueditundo_Click(); },
      [&] { w.form.mnueditredo_Click(); },
      [&] { key(vk::Escape); },
      [&] {
        w.view.clipboard = u"1:30";
        w.form.mnueditpasteduration_Click();
      },
      [&] {
        w.view.clipboard = u"1,5";
        w.form.mnueditpaste_Click();  // refused in seconds
      },
      [&] { w.form.mnueditundo_Click(); },
      [&] { key(vk::Multiply); },  // the unit panel names the factor, the indicator hides
      [&] { w.form.click(Ctl::btnDecimalpoint); },
      [&] { key(vk::Divide); },
      [&] { key(vk::Separator); },  // "÷ 0" warns
      [&] { w.form.mnueditundo_Click(); },
      [&] { w.form.mnueditredo_Click(); },
      [&] { key(vk::Escape); },
  };
  int n = 0;
  for (const auto& step : steps) {
    step();
    EXPECT_TRUE(w.showsState()) << "after step " << n;
    ++n;
  }
}

TEST(WindowState, AnOperationWithoutEffectWritesNothing) {
  Window w;
  w.form.click(Ctl::btnLetter5);
  w.view.beginStep();
  w.view.clipboard = u"abc";
  w.form.mnueditpaste_Click();
  std::int16_t f9 = 120;  // outside the key table
  w.form.Form_KeyDown(f9, 0);
  EXPECT_TRUE(w.view.writes.empty());
  EXPECT_TRUE(w.view.colorWrites.empty());
}

TEST(WindowState, UndoRestoresTheExactState) {
  Window w;
  const WindowState start = w.form.state();
  w.form.click(Ctl::btnUnit);  // nothing typed: 0 minutes, the unit moves on
  w.form.click(Ctl::btnLetter7);
  w.form.click(Ctl::btnOperat2);
  const WindowState pending = w.form.state();
  w.form.click(Ctl::btnTab);
  w.form.click(Ctl::btnTab);
  w.form.click(Ctl::btnLetter1);
  const WindowState after = w.form.state();
  for (int i = 0; i < 3; ++i) w.form.mnueditundo_Click();
  EXPECT_EQ(w.form.state(), pending);
  EXPECT_EQ(w.form.state().pending, Operator::Minus);
  EXPECT_TRUE(w.showsState());
  for (int i = 0; i < 3; ++i) w.form.mnueditredo_Click();
  EXPECT_EQ(w.form.state(), after);
  EXPECT_TRUE(w.showsState());
  while (w.form.canUndo()) w.form.mnueditundo_Click();
  EXPECT_EQ(w.form.state(), start);
  EXPECT_TRUE(w.showsState());
}
