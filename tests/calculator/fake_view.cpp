/*
 * Builds the opening display in memory and guards focus changes, so a logic error that real use
 * would reject surfaces as an exception.
 */
#include "fake_view.h"

#include <stdexcept>

namespace tivaro::testing {

FakeView::FakeView() {
  // The whole-array fills come first, because the lines after them overwrite single slots with
  // their exceptions.
  color.fill(kButtonFace);
  visible.fill(kTrue);
  enabled.fill(kFalse);
  for (Ctl c : kFields) caption[idx(c)] = u"0";
  caption[idx(Ctl::lblHhmmss)] = u"00:00:00";
  for (Ctl c : {Ctl::lblInputDecimal, Ctl::lblUnit, Ctl::lblASecond, Ctl::lblAminute, Ctl::lblAhour, Ctl::lblAday,
                Ctl::lblAweek, Ctl::lblAmonth, Ctl::lblAyear})
    color[idx(c)] = kWindowBackground;
  for (Ctl c : {Ctl::lblAminute, Ctl::lblAhour, Ctl::lblAday, Ctl::lblAweek, Ctl::lblAmonth, Ctl::lblAyear})
    visible[idx(c)] = kFalse;
  enabled[idx(Ctl::btnClearext)] = kTrue;
  enabled[idx(Ctl::btnBack)] = kTrue;
}

void FakeView::SetFocus(Ctl c) {
  // A real toolkit refuses the focus on a disabled button.
  if (enabled[idx(c)] != kTrue) throw std::logic_error("SetFocus on a disabled control");
  focus = c;
}

}  // namespace tivaro::testing
