// SPDX-License-Identifier: GPL-3.0-or-later
// The command tables: every button and every key of the key table runs its
// command, the other keys and controls none; and what running one reports.
#include "calculator/commands.h"

#include <gtest/gtest.h>

#include "calculator/frmMain.h"
#include "calculator/keycodes.h"
#include "memory_view.h"

using namespace tivaro;
using namespace tivaro::testing;

namespace {

TEST(Commands, EveryButtonRunsItsCommand) {
  const std::pair<Ctl, Command> buttons[] = {
      {Ctl::btnUnit, Command::UnitStep},     {Ctl::btnClear, Command::Clear},    {Ctl::btnClearext, Command::ClearAll},
      {Ctl::btnDoublepoint, Command::Colon}, {Ctl::btnBack, Command::Back},      {Ctl::btnOperat1, Command::Plus},
      {Ctl::btnOperat2, Command::Minus},     {Ctl::btnSum, Command::Result},     {Ctl::btnDecimalpoint, Command::Comma},
      {Ctl::btnTab, Command::FieldStep},     {Ctl::btnLetter0, Command::Digit0}, {Ctl::btnLetter7, Command::Digit7},
      {Ctl::btnLetter9, Command::Digit9},
  };
  for (auto [control, command] : buttons) {
    EXPECT_EQ(commandOfControl(control), command) << ctlName(control);
    EXPECT_EQ(buttonOf(command), control) << ctlName(control);
  }
  for (Ctl label : {Ctl::lblInputDecimal, Ctl::lblHhmmss, Ctl::lblUnit, Ctl::lblASecond, Ctl::lblAyear})
    EXPECT_EQ(commandOfControl(label), std::nullopt) << ctlName(label);
  for (Command menu :
       {Command::Copy, Command::Paste, Command::Undo, Command::Help, Command::Info, Command::Multiply, Command::Divide})
    EXPECT_EQ(buttonOf(menu), std::nullopt);
}

TEST(Commands, KeyTable) {
  struct Row {
    std::int16_t code, shift;
    std::optional<Command> command;
  };
  const Row rows[] = {
      {vk::Numpad0, 0, Command::Digit0},
      {vk::Numpad9, 0, Command::Digit9},
      {vk::Digit0, 0, Command::Digit0},
      {vk::Digit0 + 4, kCtrlMask, Command::Digit4},  // modifiers do not matter but for Shift itself
      {vk::Digit9, kShiftMask, Command::Digit9},
      {vk::Escape, 0, Command::ClearAll},
      {vk::F2, 0, Command::UnitStep},
      {vk::Comma, 0, Command::Comma},
      {vk::Decimal, 0, Command::Comma},
      {vk::Delete, 0, Command::Clear},
      {vk::Back, 0, Command::Back},
      {vk::Add, 0, Command::Plus},
      {vk::Subtract, 0, Command::Minus},
      {vk::Multiply, 0, Command::Multiply},  // the numeric keypad's, and "*" and "/" of the main block
      {vk::Divide, kShiftMask, Command::Divide},
      {vk::Separator, 0, Command::Result},
      {vk::Tab, kShiftMask, Command::FieldStep},
      {vk::Shift, kShiftMask, Command::Colon},
      {vk::Shift, kShiftMask | kCtrlMask, std::nullopt},  // Shift pressed while Ctrl is held
      {vk::F1, 0, Command::Help},
      {0, 0, std::nullopt},    // swallowed by the key filter
      {13, 0, std::nullopt},   // Enter goes to the default button
      {187, 0, std::nullopt},  // the main block's plus and minus
      {189, 0, std::nullopt},
      {65, kCtrlMask, std::nullopt},  // letters: Ctrl+A and the like reach the menus
  };
  for (const Row& r : rows) EXPECT_EQ(commandOfKey(r.code, r.shift), r.command) << r.code << " shift " << r.shift;
}

struct Window {
  MemoryView view;
  frmMain form{view, view};
  Window() { form.Activate(); }
};

TEST(Commands, RunSaysWhatTheStepDid) {
  Window w;
  Outcome o = w.form.run(Command::Digit4);
  EXPECT_TRUE(o.changed);
  EXPECT_EQ(o.warning, nullptr);
  EXPECT_EQ(toUtf8(o.spoken), "4");

  o = w.form.run(Command::Result);
  EXPECT_TRUE(o.changed);
  EXPECT_EQ(toUtf8(o.spoken), "4 Sekunden");
  o = w.form.run(Command::Result);  // the same result again changes nothing, and is said again
  EXPECT_FALSE(o.changed);
  EXPECT_EQ(toUtf8(o.spoken), "4 Sekunden");

  w.form.run(Command::FieldStep);
  for (int i = 0; i < 4; ++i) w.form.run(Command::FieldStep);
  w.form.run(Command::Colon);  // "00:00:00:" is no time
  o = w.form.run(Command::FieldStep);
  EXPECT_FALSE(o.changed);
  EXPECT_EQ(o.warning, std::u16string_view(kNotATime).data());
  EXPECT_EQ(o.spoken, Text());
  EXPECT_EQ(w.view.messages.size(), 1u);

  o = w.form.run(Command::Undo);
  EXPECT_TRUE(o.changed);
  EXPECT_EQ(toUtf8(o.spoken), "Stunden:Minuten:Sekunden, 00:00:04");
  w.form.run(Command::ClearAll);
  w.form.run(Command::Undo);
  w.form.run(Command::Undo);
  while (w.form.canUndo()) w.form.run(Command::Undo);
  EXPECT_FALSE(w.form.run(Command::Undo).changed);  // nothing left to undo

  EXPECT_EQ(w.view.historyShown, 0);
  w.form.run(Command::History);
  EXPECT_EQ(w.view.historyShown, 1);

  w.form.run(Command::Digit4);
  o = w.form.run(Command::Multiply);
  EXPECT_TRUE(o.changed);
  EXPECT_EQ(toUtf8(o.spoken), "Mal, Dezimal, Faktor");
  o = w.form.run(Command::Divide);  // "× 0", then "÷": the factor 0 is no division by 0 yet
  EXPECT_EQ(toUtf8(o.spoken), "Geteilt durch, Dezimal, Faktor");
  o = w.form.run(Command::Result);
  EXPECT_FALSE(o.changed);
  EXPECT_EQ(o.warning, std::u16string_view(kDivisionByZero).data());
  EXPECT_EQ(o.spoken, Text());
}

TEST(Commands, KeysOutsideTheTableOrFilteredRunNothing) {
  Window w;
  std::int16_t comma = vk::Comma;  // no comma in whole seconds: run nothing, and say why
  const auto refused = w.form.Form_KeyDown(comma, 0);
  EXPECT_EQ(comma, 0);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->changed);
  EXPECT_EQ(toUtf8(refused->spoken), "Komma nur in Minuten und größeren Einheiten");
  std::int16_t shift = vk::Shift;  // the colon outside the time field
  EXPECT_EQ(toUtf8(w.form.Form_KeyDown(shift, kShiftMask)->spoken), "Doppelpunkt nur im Feld Stunden:Minuten:Sekunden");
  std::int16_t enter = 13;
  EXPECT_EQ(w.form.Form_KeyDown(enter, 0), std::nullopt);
  std::int16_t seven = vk::Digit0 + 7;
  const auto o = w.form.Form_KeyDown(seven, 0);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->command, Command::Digit7);
  EXPECT_EQ(w.view.Caption(Ctl::lblInputDecimal), u"7");
  EXPECT_EQ(w.form.click(Ctl::lblUnit), std::nullopt);
}

}  // namespace
