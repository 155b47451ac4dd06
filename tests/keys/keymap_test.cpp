// The key translation, fed with the events Qt delivers on X11 for a US and a
// German layout (evdev keycodes, as recorded from a real server), and with
// synthetic events that carry no scan code.
#include "shell/keys/keymap.h"

#include <QKeyEvent>
#include <QTest>

#include "qt_test_main.h"

using tivaro::shell::translateKeyEvent;

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

struct Case {
  const char* name;
  const char* layout;  // "us", "de", or "-" for a synthetic event
  int key;
  // as the platform hands them over: X11 sends the state before the press,
  // and QKeyEvent::modifiers() toggles the bit of a modifier key itself
  Qt::KeyboardModifiers modifiers;
  quint32 scan;
  quint32 keysym;  // what X11 reports as the native virtual key
  int code;
  int shift;
};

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
    {"Shift+7 '/'",    "de", Qt::Key_Slash,      kShift,        16, 0x2f, 55, 1},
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
    // keys the calculator does not know
    {"main-block '+'", "de", Qt::Key_Plus,       kNone,         35, 0x2b, 0, 0},
    {"Shift+'=' '+'",  "us", Qt::Key_Plus,       kShift,        21, 0x2b, 0, 1},
    {"main-block '-'", "de", Qt::Key_Minus,      kNone,         61, 0x2d, 0, 0},
    {"main-block '-'", "us", Qt::Key_Minus,      kNone,         20, 0x2d, 0, 0},
    {"Shift+period ':'", "de", Qt::Key_Colon,    kShift,        60, 0x3a, 0, 1},
    {"Shift+';' ':'",  "us", Qt::Key_Colon,      kShift,        47, 0x3a, 0, 1},
    {"period",         "de", Qt::Key_Period,     kNone,         60, 0x2e, 0, 0},
    {"KP *",           "us", Qt::Key_Asterisk,   kPad,          63, 0xffaa, 0, 0},
    {"KP /",           "de", Qt::Key_Slash,      kPad,         106, 0xffaf, 0, 0},
    {"Enter",          "us", Qt::Key_Return,     kNone,         36, 0xff0d, 0, 0},
    {"KP Enter",       "de", Qt::Key_Enter,      kPad,         104, 0xff8d, 0, 0},
    {"Ctrl",           "us", Qt::Key_Control,    kNone,         37, 0xffe3, 0, 2},
    {"Ctrl+C",         "de", Qt::Key_C,          kCtrl,         54, 0x63, 0, 2},
    // letters whose keysyms equal the codes of keypad digits
    {"a",              "us", Qt::Key_A,          kNone,         38, 0x61, 0, 0},
    {"i",              "de", Qt::Key_I,          kNone,         31, 0x69, 0, 0},
    {"Henkan on xfree86 keycode 129", "us", Qt::Key_Henkan, kNone, 129, 0xff23, 0, 0},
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
    {"main-block '+'", "-", Qt::Key_Plus,        kNone,          0, 0, 0, 0},
    // a keysym bound to a spare keycode, as xdotool does
    {"spare keycode '3'", "-", Qt::Key_3,        kNone,        253, 0x33, 51, 0},
    {"spare keycode KP 3", "-", Qt::Key_3,       kPad,         253, 0xffb3, 99, 0},
};
// clang-format on

}  // namespace

class KeymapTest : public QObject {
  Q_OBJECT
 private slots:
  void translates_data();
  void translates();
};

void KeymapTest::translates_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<quint32>("scan");
  QTest::addColumn<quint32>("keysym");
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("shift");
  for (const Case& c : kCases)
    QTest::addRow("%s [%s]", c.name, c.layout) << c.key << c.modifiers << c.scan << c.keysym << c.code << c.shift;
}

void KeymapTest::translates() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(quint32, scan);
  QFETCH(quint32, keysym);
  QFETCH(int, code);
  QFETCH(int, shift);
  const QKeyEvent event(QEvent::KeyPress, key, modifiers, scan, keysym, 0);
  const auto vk = translateKeyEvent(event);
  QCOMPARE(int(vk.code), code);
  QCOMPARE(int(vk.shift), shift);
}

TIVARO_QTEST_MAIN(KeymapTest)
#include "keymap_test.moc"
