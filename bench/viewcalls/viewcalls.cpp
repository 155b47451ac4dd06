// SPDX-License-Identifier: GPL-3.0-or-later
// How many view operations each user operation costs, counted on the
// in-memory window: reads and writes separately. Prints one line per
// operation; asserts nothing.
#include <cstdio>
#include <functional>

#include "calculator/frmMain.h"
#include "calculator/keycodes.h"
#include "memory_view.h"

using namespace tivaro;
using tivaro::testing::MemoryView;

namespace {

// Forwards every view operation to the in-memory window and counts it.
class CountingView final : public MemoryView {
 public:
  // Mutable because AppPath() is const and still has to count.
  mutable int reads = 0;
  // Counts calls, not changes: setting a caption to the text it already has adds one too. Focus
  // requests, messages and dialogs are also counted here.
  int writes = 0;

  // The comma operator counts first and then forwards. The qualified call reaches the base class
  // directly; an unqualified one would come back to this override and never end.
  void setCaption(Ctl c, TextView t) override { ++writes, MemoryView::setCaption(c, t); }
  void setBackColor(Ctl c, Color v) override { ++writes, MemoryView::setBackColor(c, v); }
  void setVisible(Ctl c, Bool16 v) override { ++writes, MemoryView::setVisible(c, v); }
  void setEnabled(Ctl c, Bool16 v) override { ++writes, MemoryView::setEnabled(c, v); }
  void SetFocus(Ctl c) override { ++writes, MemoryView::SetFocus(c); }
  void setInputField(Ctl c) override { ++writes, MemoryView::setInputField(c); }
  void setUnitShown(std::optional<UnitId> u) override { ++writes, MemoryView::setUnitShown(u); }
  void setFactorEntry(bool f) override { ++writes, MemoryView::setFactorEntry(f); }
  void MsgBox(TextView text, TextView title) override { ++writes, MemoryView::MsgBox(text, title); }
  void ClipboardClear() override { ++writes, MemoryView::ClipboardClear(); }
  void ClipboardSetText(TextView t) override { ++writes, MemoryView::ClipboardSetText(t); }
  // The comma expression yields its right operand, so the count goes up and the caller still gets
  // the base class's result.
  ClipboardContent ClipboardGetText(std::size_t maxBytes) override {
    return ++reads, MemoryView::ClipboardGetText(maxBytes);
  }
  Text AppPath() const override { return ++reads, MemoryView::AppPath(); }
  void ShowInfoModal() override { ++writes, MemoryView::ShowInfoModal(); }
  void ShowHelp(TextView path, TextView topic) override { ++writes, MemoryView::ShowHelp(path, topic); }
  void ShowHistory() override { ++writes, MemoryView::ShowHistory(); }
};

// Sends one key press without modifiers. The local copy gives the handler a variable of its own,
// so callers can pass constants such as vk::F2.
void key(frmMain& form, std::int16_t code) {
  std::int16_t k = code;
  form.Form_KeyDown(k, 0);
}

// The work in setup is left out of the figures; only what run does is counted.
struct Operation {
  const char* name;
  std::function<void(frmMain&, CountingView&)> setup, run;
};

}  // namespace

int main() {
  // Types 9 and then 0, so the operations start from an entry of 90 and not from the initial
  // display.
  const auto digits = [](frmMain& f, CountingView&) {
    key(f, vk::Digit9);
    key(f, vk::Digit0);
  };
  const Operation operations[] = {
      {"digit key", digits, [](frmMain& f, CountingView&) { key(f, vk::Digit0 + 5); }},
      {"F2", digits, [](frmMain& f, CountingView&) { key(f, vk::F2); }},
      {"Als Dauer einfügen", digits,
       [](frmMain& f, CountingView& v) {
         // Assigned to the member directly, not through ClipboardSetText(), so preparing the
         // clipboard adds no write to the count.
         v.clipboard = u"1:30";
         f.mnueditpasteduration_Click();
       }},
      {"+", digits, [](frmMain& f, CountingView&) { key(f, vk::Add); }},
      {"=",
       [&](frmMain& f, CountingView& v) {
         // Leaves 90 + 3 pending, so that the counted key has a sum to finish.
         digits(f, v);
         key(f, vk::Add);
         key(f, vk::Digit0 + 3);
       },
       [](frmMain& f, CountingView&) { key(f, vk::Separator); }},
      {"Tab", digits, [](frmMain& f, CountingView&) { key(f, vk::Tab); }},
  };
  std::printf("%-20s %6s %6s %6s\n", "operation", "calls", "reads", "writes");
  for (const Operation& op : operations) {
    // A new view and form for each operation keep one row's entry or pending sum from changing the
    // next row's figures.
    CountingView view;
    frmMain form(view, view);
    form.Activate();
    op.setup(form, view);
    // Activate() and setup have already used the view, so the counters go back to zero right
    // before the measured call.
    view.reads = view.writes = 0;
    op.run(form, view);
    std::printf("%-20s %6d %6d %6d\n", op.name, view.reads + view.writes, view.reads, view.writes);
  }
  return 0;
}
