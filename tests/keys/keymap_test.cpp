// SPDX-License-Identifier: GPL-3.0-or-later
// The key translation, fed with the events Qt delivers on X11 and Wayland
// (evdev keycodes) for common layouts and for keymaps of the kind virtual
// keyboards upload, against keymaps libxkbcommon compiles from the same names;
// and with synthetic events that carry no scan code.
#include "shell/keys/keymap.h"

#include <QKeyEvent>
#include <QTest>
#include <map>
#include <memory>

#include "qt_test_main.h"

using tivaro::shell::KeymapLookup;
using tivaro::shell::translateKeyEvent;

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

struct Case {
  const char* name;
  // the keymap: layouts by their names, "remap" and "wtype" (below), "none"
  // for no keymap, "-" for a synthetic event
  const char* layout;
  int key;
  // as the platform hands them over: X11 sends the state before the press,
  // and QKeyEvent::modifiers() toggles the bit of a modifier key itself
  Qt::KeyboardModifiers modifiers;
  quint32 scan;
  quint32 keysym;  // what X11 and Wayland report as the native virtual key
  int code;
  int shift;
  quint32 group = 0;  // the layout group in use
};

// Digits, Esc and F1 on keycodes other than a pc105 keyboard has them.
const char kRemapped[] = R"xkb(xkb_keymap {
  xkb_keycodes { include "evdev+aliases(qwerty)" };
  xkb_types { include "complete" };
  xkb_compat { include "complete" };
  xkb_symbols {
    include "pc+us+inet(evdev)"
    key <AE01> { [ 5, percent ] };
    key <AE02> { [ 7, ampersand ] };
    key <AE03> { [ Escape ] };
    key <AE04> { [ F1 ] };
    key <AE05> { [ exclam, 9 ] };
    key <AE06> { [ numbersign ] };
    key <AB08> { [ period, greater ] };
    key <AC01> { [ at, 2 ] };
    key <AD01> { [ comma, semicolon ] };
  };
};)xkb";

// What wtype uploads: each sign it types on the next keycode from 9 on.
const char kWtype[] = R"xkb(xkb_keymap {
  xkb_keycodes { minimum = 8; maximum = 20;
    <K1> = 9; <K2> = 10; <K3> = 11; <K4> = 12; <K5> = 13; <K6> = 14; <K7> = 15; <K8> = 16; <K9> = 17; };
  xkb_types { include "complete" };
  xkb_compat { include "complete" };
  xkb_symbols {
    key <K1> { [ 1 ] }; key <K2> { [ a ] }; key <K3> { [ plus ] }; key <K4> { [ space ] };
    key <K5> { [ x ] }; key <K6> { [ KP_Add ] }; key <K7> { [ ampersand ] }; key <K8> { [ comma ] };
    key <K9> { [ KP_1 ] };
  };
};)xkb";

// clang-format off
const Case kCases[] = {
    // main-block digits by their key, whatever the layout and Shift make of them
    {"1",              "us", Qt::Key_1,          kNone,         10, 0x31, 49, 0},
    {"1",              "de", Qt::Key_1,          kNone,         10, 0x31, 49, 0},
    {"Shift+1 '!'",    "us", Qt::Key_Exclam,     kShift,        10, 0x21, 49, 1},
    {"Shift+1 '!'",    "de", Qt::Key_Exclam,     kShift,        10, 0x21, 49, 1},
    {"Ctrl+1",         "de", Qt::Key_1,          kCtrl,         10, 0x31, 49, 2},
    {"Alt+5",          "us", Qt::Key_5,          kAlt,          14, 0x35, 53, 4},
    {"Shift+7 '&'",    "us", Qt::Key_Ampersand,  kShift,        16, 0x26, 55, 1},
    {"Shift+7 '/' is divide", "de", Qt::Key_Slash, kShift,     16, 0x2f, 111, 1},
    {"Shift+8 '*' is multiply", "us", Qt::Key_Asterisk, kShift, 17, 0x2a, 106, 1},
    {"Shift+8 '('",    "de", Qt::Key_ParenLeft,  kShift,        17, 0x28, 56, 1},
    {"9",              "de", Qt::Key_9,          kNone,         18, 0x39, 57, 0},
    {"0",              "us", Qt::Key_0,          kNone,         19, 0x30, 48, 0},
    {"Shift+0 ')'",    "us", Qt::Key_ParenRight, kShift,        19, 0x29, 48, 1},
    {"Shift+0 '='",    "de", Qt::Key_Equal,      kShift,        19, 0x3d, 48, 1},
    // keypad, NumLock on
    {"KP 0",           "us", Qt::Key_0,          kPad,          90, 0xffb0, 96, 0},
    {"KP 1",           "de", Qt::Key_1,          kPad,          87, 0xffb1, 97, 0},
    {"KP 7",           "us", Qt::Key_7,          kPad,          79, 0xffb7, 103, 0},
    {"KP 9",           "de", Qt::Key_9,          kPad,          81, 0xffb9, 105, 0},
    {"KP +",           "us", Qt::Key_Plus,       kPad,          86, 0xffab, 107, 0},
    {"KP +",           "de", Qt::Key_Plus,       kPad,          86, 0xffab, 107, 0},
    {"KP -",           "us", Qt::Key_Minus,      kPad,          82, 0xffad, 109, 0},
    {"KP -",           "de", Qt::Key_Minus,      kPad,          82, 0xffad, 109, 0},
    {"KP decimal '.'", "us", Qt::Key_Period,     kPad,          91, 0xffae, 110, 0},
    {"KP decimal KP_Separator", "de", Qt::Key_Comma, kPad,      91, 0xffac, 110, 0},
    {"KP decimal ','", "de", Qt::Key_Comma,      kNone,         91, 0x2c, 110, 0},  // kpdl(comma)
    {"KP separator",   "us", Qt::Key_Period,     kPad,         129, 0xffae, 108, 0},
    {"KP separator",   "de", Qt::Key_Period,     kPad,         129, 0xffae, 108, 0},
    {"KP separator KP_Separator", "de", Qt::Key_Comma, kPad,   129, 0xffac, 108, 0},
    // keypad, NumLock off: only Delete does something
    {"KP Delete",      "us", Qt::Key_Delete,     kPad,          91, 0xff9f, 46, 0},
    {"KP Delete",      "de", Qt::Key_Delete,     kPad,          91, 0xff9f, 46, 0},
    {"Shift+KP decimal is KP Delete", "de", Qt::Key_Delete, kPad | kShift, 91, 0xff9f, 46, 1},
    {"KP Home",        "us", Qt::Key_Home,       kPad,          79, 0xff95, 0, 0},
    {"KP End",         "de", Qt::Key_End,        kPad,          87, 0xff9c, 0, 0},
    {"KP Insert",      "de", Qt::Key_Insert,     kPad,          90, 0xff9e, 0, 0},
    {"Shift+KP 1 is KP End", "us", Qt::Key_End,  kPad | kShift, 87, 0xff9c, 0, 1},
    // comma key of the main block, with or without Shift
    {"comma",          "us", Qt::Key_Comma,      kNone,         59, 0x2c, 188, 0},
    {"comma",          "de", Qt::Key_Comma,      kNone,         59, 0x2c, 188, 0},
    {"Shift+comma '<'", "us", Qt::Key_Less,      kShift,        59, 0x3c, 188, 1},
    {"Shift+comma ';'", "de", Qt::Key_Semicolon, kShift,        59, 0x3b, 188, 1},
    // Shift itself: the press may or may not carry its own modifier
    {"Shift",          "us", Qt::Key_Shift,      kShift,        50, 0xffe1, 16, 1},
    {"Shift",          "de", Qt::Key_Shift,      kNone,         50, 0xffe1, 16, 1},
    {"right Shift",    "de", Qt::Key_Shift,      kShift,        62, 0xffe2, 16, 1},
    {"Ctrl, then Shift", "us", Qt::Key_Shift,    kCtrl | kShift, 50, 0xffe1, 16, 3},
    {"Ctrl, then Shift", "de", Qt::Key_Shift,    kCtrl,         50, 0xffe1, 16, 3},
    // the other keys of the table
    {"Tab",            "us", Qt::Key_Tab,        kNone,         23, 0xff09, 9, 0},
    {"Shift+Tab",      "de", Qt::Key_Backtab,    kShift,        23, 0xfe20, 9, 1},
    {"Backspace",      "de", Qt::Key_Backspace,  kNone,         22, 0xff08, 8, 0},
    {"Delete",         "us", Qt::Key_Delete,     kNone,        119, 0xffff, 46, 0},
    {"Esc",            "de", Qt::Key_Escape,     kNone,          9, 0xff1b, 27, 0},
    {"F1",             "us", Qt::Key_F1,         kNone,         67, 0xffbe, 112, 0},
    {"F2",             "de", Qt::Key_F2,         kNone,         68, 0xffbf, 113, 0},
    // the main block's plus and minus, by the sign the layout types
    {"main-block '+'", "de", Qt::Key_Plus,       kNone,         35, 0x2b, 107, 0},
    {"Shift+'=' '+'",  "us", Qt::Key_Plus,       kShift,        21, 0x2b, 107, 1},
    {"Shift+'=' '+'",  "fr", Qt::Key_Plus,       kShift,        21, 0x2b, 107, 1},
    {"main-block '-'", "de", Qt::Key_Minus,      kNone,         61, 0x2d, 109, 0},
    {"main-block '-'", "us", Qt::Key_Minus,      kNone,         20, 0x2d, 109, 0},
    {"'=' is no plus", "us", Qt::Key_Equal,      kNone,         21, 0x3d, 0, 0},
    {"Shift+'-' '_'",  "us", Qt::Key_Underscore, kShift,        20, 0x5f, 0, 1},
    {"Shift+'+' '*' is multiply", "de", Qt::Key_Asterisk, kShift, 35, 0x2a, 106, 1},
    {"main-block '/' is divide", "us", Qt::Key_Slash, kNone,    61, 0x2f, 111, 0},
    {"Shift+'/' '?'",  "us", Qt::Key_Question,   kShift,        61, 0x3f, 0, 1},
    // keys the calculator does not know
    // the layout's own ':' key reports itself as Shift, the colon
    {"Shift+period ':'", "de", Qt::Key_Colon,    kShift,        60, 0x3a, 16, 1},
    {"Shift+';' ':'",  "us", Qt::Key_Colon,      kShift,        47, 0x3a, 16, 1},
    {"Ctrl+Shift+';' ':'", "us", Qt::Key_Colon,  kCtrl | kShift, 47, 0x3a, 16, 3},
    {"period",         "de", Qt::Key_Period,     kNone,         60, 0x2e, 0, 0},
    {"KP *",           "us", Qt::Key_Asterisk,   kPad,          63, 0xffaa, 106, 0},
    {"KP /",           "de", Qt::Key_Slash,      kPad,         106, 0xffaf, 111, 0},
    {"Enter",          "us", Qt::Key_Return,     kNone,         36, 0xff0d, 0, 0},
    {"KP Enter",       "de", Qt::Key_Enter,      kPad,         104, 0xff8d, 0, 0},
    {"Ctrl",           "us", Qt::Key_Control,    kNone,         37, 0xffe3, 0, 2},
    {"Ctrl+C",         "de", Qt::Key_C,          kCtrl,         54, 0x63, 0, 2},
    // letters whose keysyms equal the codes of keypad digits
    {"a",              "us", Qt::Key_A,          kNone,         38, 0x61, 0, 0},
    {"i",              "de", Qt::Key_I,          kNone,         31, 0x69, 0, 0},
    {"Henkan on xfree86 keycode 129", "us", Qt::Key_Henkan, kNone, 129, 0xff23, 0, 0},
    // French AZERTY: digits with Shift, the unshifted signs are their keys too
    {"'&' is 1",       "fr", Qt::Key_Ampersand,  kNone,         10, 0x26, 49, 0},
    {"Shift+'&' 1",    "fr", Qt::Key_1,          kShift,        10, 0x31, 49, 1},
    {"Ctrl+'&' is 1",  "fr", Qt::Key_Ampersand,  kCtrl,         10, 0x26, 49, 2},
    {"'\xc3\xa9' is 2", "fr", Qt::Key_Eacute,  kNone,         11, 0xe9, 50, 0},
    {"'(' is 5",       "fr", Qt::Key_ParenLeft,  kNone,         14, 0x28, 53, 0},
    {"'-' on the 6 key is minus", "fr", Qt::Key_Minus, kNone,  15, 0x2d, 109, 0},
    {"Shift+'-' 6",    "fr", Qt::Key_6,          kShift,        15, 0x36, 54, 1},
    {"'_' is 8",       "fr", Qt::Key_Underscore, kNone,         17, 0x5f, 56, 0},
    {"Shift+'\xc3\xa0' 0", "fr", Qt::Key_0,    kShift,        19, 0x30, 48, 1},
    {"comma",          "fr", Qt::Key_Comma,      kNone,         58, 0x2c, 188, 0},
    {"Shift+comma '?'", "fr", Qt::Key_Question,  kShift,        58, 0x3f, 188, 1},
    {"';' on the US comma key", "fr", Qt::Key_Semicolon, kNone, 59, 0x3b, 0, 0},
    {"Shift+';' '.'",  "fr", Qt::Key_Period,     kShift,        59, 0x2e, 0, 1},
    {"':' unshifted",  "fr", Qt::Key_Colon,      kNone,         60, 0x3a, 16, 1},
    {"'m' on the US ';' key", "fr", Qt::Key_M,   kNone,         47, 0x6d, 0, 0},
    {"KP decimal '.'", "fr", Qt::Key_Period,     kPad,          91, 0xffae, 110, 0},
    {"'*' is multiply", "fr", Qt::Key_Asterisk,  kNone,         51, 0x2a, 106, 0},
    {"Shift+':' '/' is divide", "fr", Qt::Key_Slash, kShift,    60, 0x2f, 111, 1},
    // Swiss German: Shift+digit types signs the table knows on other keys
    {"Shift+1 '+' is plus", "ch", Qt::Key_Plus,  kShift,        10, 0x2b, 107, 1},
    {"Shift+3 '*' is multiply", "ch", Qt::Key_Asterisk, kShift, 12, 0x2a, 106, 1},
    {"Shift+7 '/' is divide", "ch", Qt::Key_Slash, kShift,     16, 0x2f, 111, 1},
    {"comma",          "ch", Qt::Key_Comma,      kNone,         59, 0x2c, 188, 0},
    {"Shift+comma ';'", "ch", Qt::Key_Semicolon, kShift,        59, 0x3b, 188, 1},
    {"Shift+period ':'", "ch", Qt::Key_Colon,    kShift,        60, 0x3a, 16, 1},
    {"'\xc3\xbc'",   "ch", Qt::Key_Udiaeresis, kNone,         34, 0xfc, 0, 0},
    {"main-block '-'", "ch", Qt::Key_Minus,      kNone,         61, 0x2d, 109, 0},
    // Dvorak: the comma moves, the US comma key types 'w'
    {"comma on the US 'w' key", "us(dvorak)", Qt::Key_Comma, kNone, 25, 0x2c, 188, 0},
    {"Shift+comma '<'", "us(dvorak)", Qt::Key_Less, kShift,     25, 0x3c, 188, 1},
    {"'w' on the US comma key", "us(dvorak)", Qt::Key_W, kNone, 59, 0x77, 0, 0},
    {"Shift+1 '!'",    "us(dvorak)", Qt::Key_Exclam, kShift,    10, 0x21, 49, 1},
    {"'[' on the US '-' key", "us(dvorak)", Qt::Key_BracketLeft, kNone, 20, 0x5b, 0, 0},
    {"Shift+';' ':'",  "us(dvorak)", Qt::Key_Colon, kShift,     52, 0x3a, 16, 1},
    // two layouts: the group in use decides
    {"Shift+comma ';', German group", "de,fr", Qt::Key_Semicolon, kShift, 59, 0x3b, 188, 1, 0},
    {"';', French group", "de,fr", Qt::Key_Semicolon, kNone,    59, 0x3b, 0, 0, 1},
    {"'&' is 1, French group", "de,fr", Qt::Key_Ampersand, kNone, 10, 0x26, 49, 0, 1},
    // Wayland reports no group: the group that puts the typed sign on the key
    {"'&' is 1, group by the keysym", "de,fr", Qt::Key_Ampersand, kNone, 10, 0x26, 49, 0, 0},
    {"'!' is 1, group by the keysym", "fr,de", Qt::Key_Exclam, kShift, 10, 0x21, 49, 1, 0},
    // Wayland under Qt 6.4: keypad keys without the keypad flag, told by their keysym
    {"KP + without the flag", "us", Qt::Key_Plus, kNone,        86, 0xffab, 107, 0},
    {"KP - without the flag", "de", Qt::Key_Minus, kNone,       82, 0xffad, 109, 0},
    {"KP / without the flag", "us", Qt::Key_Slash, kNone,       106, 0xffaf, 111, 0},
    {"KP 1 without the flag", "de", Qt::Key_1,   kNone,         87, 0xffb1, 97, 0},
    {"KP decimal without the flag", "us", Qt::Key_Period, kNone, 91, 0xffae, 110, 0},
    {"KP decimal KP_Separator without the flag", "de", Qt::Key_Comma, kNone, 91, 0xffac, 110, 0},
    {"KP separator without the flag", "de", Qt::Key_Comma, kNone, 129, 0xffac, 108, 0},
    {"KP End without the flag", "fr", Qt::Key_End, kNone,       87, 0xff9c, 0, 0},
    {"KP Delete without the flag", "us", Qt::Key_Delete, kNone, 91, 0xff9f, 46, 0},
    // wtype's keymap: signs on the keycodes of the digit row; only digits type digits
    {"'1' on keycode 9", "wtype", Qt::Key_1,     kNone,          9, 0x31, 49, 0},
    {"'a' on keycode 10", "wtype", Qt::Key_A,    kNone,         10, 0x61, 0, 0},
    {"'+' on keycode 11", "wtype", Qt::Key_Plus, kNone,         11, 0x2b, 107, 0},
    {"Space on keycode 12", "wtype", Qt::Key_Space, kNone,      12, 0x20, 0, 0},
    {"'x' on keycode 13", "wtype", Qt::Key_X,    kNone,         13, 0x78, 0, 0},
    {"KP + on keycode 14", "wtype", Qt::Key_Plus, kNone,        14, 0xffab, 107, 0},
    {"'&' on keycode 15", "wtype", Qt::Key_Ampersand, kNone,    15, 0x26, 0, 0},
    {"comma on keycode 16", "wtype", Qt::Key_Comma, kNone,      16, 0x2c, 188, 0},
    {"KP 1 on keycode 17", "wtype", Qt::Key_1,   kNone,         17, 0xffb1, 97, 0},
    // an uploaded keymap puts digits and other keys on other keycodes
    {"'5' on keycode 10", "remap", Qt::Key_5,    kNone,         10, 0x35, 53, 0},
    {"Shift+'5' '%'",  "remap", Qt::Key_Percent, kShift,        10, 0x25, 53, 1},
    {"'7' on keycode 11", "remap", Qt::Key_7,    kNone,         11, 0x37, 55, 0},
    {"Esc on keycode 12", "remap", Qt::Key_Escape, kNone,       12, 0xff1b, 27, 0},
    {"F1 on keycode 13", "remap", Qt::Key_F1,    kNone,         13, 0xffbe, 112, 0},
    {"'!' with 9 on keycode 14", "remap", Qt::Key_Exclam, kNone, 14, 0x21, 57, 0},
    {"'#' alone on keycode 15", "remap", Qt::Key_NumberSign, kNone, 15, 0x23, 0, 0},
    {"'.' on the comma key", "remap", Qt::Key_Period, kNone,    59, 0x2e, 0, 0},
    {"'@' with 2 on the 'a' key", "remap", Qt::Key_At, kNone,   38, 0x40, 50, 0},
    {"comma on the 'q' key", "remap", Qt::Key_Comma, kNone,     24, 0x2c, 188, 0},
    // no keymap to read: by the sign alone, whatever the keycode
    {"1",              "none", Qt::Key_1,        kNone,         10, 0x31, 49, 0},
    {"AZERTY '&'",     "none", Qt::Key_Ampersand, kNone,        10, 0x26, 0, 0},
    {"AZERTY Shift+'\xc3\xa0'", "none", Qt::Key_0, kShift,    19, 0x30, 48, 1},
    {"AZERTY ';'",     "none", Qt::Key_Semicolon, kNone,        59, 0x3b, 0, 0},
    {"'a' on keycode 10", "none", Qt::Key_A,     kNone,         10, 0x61, 0, 0},
    {"Space on keycode 11", "none", Qt::Key_Space, kNone,       11, 0x20, 0, 0},
    {"'+' on keycode 12", "none", Qt::Key_Plus,  kNone,         12, 0x2b, 107, 0},
    {"KP + on keycode 13", "none", Qt::Key_Plus, kNone,         13, 0xffab, 107, 0},
    {"Esc on keycode 12", "none", Qt::Key_Escape, kNone,        12, 0xff1b, 27, 0},
    // synthetic events without a scan code fall back on the Qt key
    {"1",              "-", Qt::Key_1,           kNone,          0, 0, 49, 0},
    {"Shift+1 '!'",    "-", Qt::Key_Exclam,      kShift,         0, 0, 0, 1},
    {"KP 5",           "-", Qt::Key_5,           kPad,           0, 0, 101, 0},
    {"KP decimal '.'", "-", Qt::Key_Period,      kPad,           0, 0, 110, 0},
    {"KP decimal KP_Separator", "-", Qt::Key_Comma, kPad,        0, 0, 110, 0},
    {"KP Delete",      "-", Qt::Key_Delete,      kPad,           0, 0, 46, 0},
    {"KP +",           "-", Qt::Key_Plus,        kPad,           0, 0, 107, 0},
    {"KP -",           "-", Qt::Key_Minus,       kPad,           0, 0, 109, 0},
    {"comma",          "-", Qt::Key_Comma,       kNone,          0, 0, 188, 0},
    {"Shift",          "-", Qt::Key_Shift,       kNone,          0, 0, 16, 1},
    {"Shift+Tab",      "-", Qt::Key_Backtab,     kShift,         0, 0, 9, 1},
    {"main-block '+'", "-", Qt::Key_Plus,        kNone,          0, 0, 107, 0},
    {"main-block '-'", "-", Qt::Key_Minus,       kNone,          0, 0, 109, 0},
    {"KP *",           "-", Qt::Key_Asterisk,    kPad,           0, 0, 106, 0},
    {"main-block '/'", "-", Qt::Key_Slash,       kNone,          0, 0, 111, 0},
    // a keysym bound to a spare keycode, as xdotool does
    {"spare keycode '3'", "-", Qt::Key_3,        kNone,        253, 0x33, 51, 0},
    {"spare keycode KP 3", "-", Qt::Key_3,       kPad,         253, 0xffb3, 99, 0},
};
// clang-format on

// Keymaps by row name, compiled once; "none" is the session's own keymap,
// which an offscreen session cannot read.
KeymapLookup* keymapNamed(const QString& name) {
  static std::map<QString, std::unique_ptr<KeymapLookup>> compiled;
  auto& k = compiled[name];
  if (!k) {
    if (name == "none") {
      k = tivaro::shell::sessionKeymap();
    } else if (name == "remap") {
      k = tivaro::shell::keymapFromText(kRemapped);
    } else if (name == "wtype") {
      k = tivaro::shell::keymapFromText(kWtype);
    } else {
      const QStringList parts = name.split('(');  // "us(dvorak)": layout and variant
      k = tivaro::shell::keymapFromNames(parts[0].toStdString(),
                                         parts.size() > 1 ? parts[1].chopped(1).toStdString() : std::string());
    }
  }
  return k.get();
}

}  // namespace

class KeymapTest : public QObject {
  Q_OBJECT
 private slots:
  void translates_data();
  void translates();
};

void KeymapTest::translates_data() {
  QTest::addColumn<QString>("keymap");  // empty: a synthetic event, no keymap
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<quint32>("scan");
  QTest::addColumn<quint32>("keysym");
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("shift");
  QTest::addColumn<quint32>("group");
  for (const Case& c : kCases) {
    const QString layout = QString::fromLatin1(c.layout);
    QTest::addRow("%s [%s]", c.name, c.layout) << (layout == "-" ? QString() : layout) << c.key << c.modifiers << c.scan
                                               << c.keysym << c.code << c.shift << c.group;
  }
}

void KeymapTest::translates() {
  QFETCH(QString, keymap);
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(quint32, scan);
  QFETCH(quint32, keysym);
  QFETCH(int, code);
  QFETCH(int, shift);
  QFETCH(quint32, group);
  KeymapLookup* lookup = keymap.isEmpty() ? nullptr : keymapNamed(keymap);
  QVERIFY2(keymap.isEmpty() || lookup, qPrintable("no keymap " + keymap));
  const quint32 xState = group << 13;  // X11 core state: the group in bits 13 and 14
  const QKeyEvent event(QEvent::KeyPress, key, modifiers, scan, keysym, xState);
  const auto vk = translateKeyEvent(event, lookup);
  QCOMPARE(int(vk.code), code);
  QCOMPARE(int(vk.shift), shift);
}

TIVARO_QTEST_MAIN(KeymapTest)
#include "keymap_test.moc"
