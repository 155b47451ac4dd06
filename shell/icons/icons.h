#pragma once
// The program's two pictures, painted at whatever size is asked for so they
// stay crisp from 16 px to high-dpi.
#include <QIcon>

namespace tivaro::shell {

// Clock face: thick black rim, white dial, black hour marks and hands, red
// second hand, transparent outside the circle. The window icon of the main
// and the information window.
QIcon clockIcon();

// Black arrow pointing left on a transparent background; the back button.
QIcon backArrowIcon();

}  // namespace tivaro::shell
