// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard and the clipboard against the real main window: key events as
// the X11 and Wayland platforms deliver them (with native scan codes) go to the focus
// widget through the application, so the window's application-wide key
// preview, the translation and the logic all take part.
#include <xcb/xcb.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "form_probe.h"
#include "qt_test_main.h"
#include "shell/window/historywindow.h"
#include "shell/window/mainwindow.h"
#include "shell/window/menugrab.h"
#include "window_driver.h"

using tivaro::Ctl;
using tivaro::shell::MainWindow;
using namespace tivaro::testing;
using tivaro::Text;

namespace {

// One key event as the platform would hand it over: send() copies the five members into a
// QKeyEvent unchanged. The same struct serves for the press and the release, so a release carries
// the modifiers of its press.
struct Press {
  int key;
  Qt::KeyboardModifiers modifiers;  // as QKeyEvent::modifiers() reports them on X11
  // The native scan code tells keys apart that agree in the rest: "KP." and "KPSep" differ in
  // nothing but 91 against 129.
  quint32 scan;
  // Passed as the event's native virtual key. The "wKP" rows depend on it and on the scan code,
  // since their modifiers lack the keypad flag.
  quint32 keysym;
  // Read as Latin-1 by send(). Empty for presses that type no character, as with Ctrl+1.
  const char* text;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier, kShift = Qt::ShiftModifier, kCtrl = Qt::ControlModifier,
                                kPad = Qt::KeypadModifier;
// The press of a modifier key already has its own flag set here. When Shift goes down while Ctrl
// is held, the event needs both flags, so "Ctrl+Shift" spells out its own second press.
constexpr Press kShiftDown = {Qt::Key_Shift, kShift, 50, 0xffe1, ""};
constexpr Press kCtrlDown = {Qt::Key_Control, kCtrl, 37, 0xffe3, ""};

// A key word of the test rows and the presses it makes (a held modifier first).
struct Key {
  // Must be unique and free of spaces, because type() splits its input at spaces, and must not
  // start with '@', which marks a button name there.
  const char* word;
  std::vector<Press> presses;
};

// Pixels of the highlight colour on the menu bar's first item as it draws now.
int markOnFirstItem(QMenuBar& bar) {
  // Grabs just the rectangle of the first item, so marks on other items do not count. The bar must
  // have at least one action.
  const QImage image = bar.grab(bar.actionGeometry(bar.actions().constFirst())).toImage();
  // Compared for exact equality, so blended edge pixels are not counted. Callers therefore test
  // for zero or more than zero and do not rely on a particular number.
  const QRgb highlight = bar.palette().color(QPalette::Highlight).rgb();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == highlight ? 1 : 0;
  return n;
}

// The table is built once, on the first call, and is constant from then on, so type() may hold a
// pointer to an entry. The suffixes de, us and fr keep apart words for keys that give different
// characters on different layouts.
const std::vector<Key>& keys() {
  static const std::vector<Key> table = [] {
    std::vector<Key> t = {
        {",", {{Qt::Key_Comma, kNone, 59, 0x2c, ","}}},
        {"Shift+,de", {kShiftDown, {Qt::Key_Semicolon, kShift, 59, 0x3b, ";"}}},
        {"Shift+1", {kShiftDown, {Qt::Key_Exclam, kShift, 10, 0x21, "!"}}},
        {"Shift+0de", {kShiftDown, {Qt::Key_Equal, kShift, 19, 0x3d, "="}}},
        {"Ctrl+1", {kCtrlDown, {Qt::Key_1, kCtrl, 10, 0x31, ""}}},
        {"Shift", {kShiftDown}},
        {"Ctrl+Shift", {kCtrlDown, {Qt::Key_Shift, kCtrl | kShift, 50, 0xffe1, ""}}},
        {"Shift+Tab", {kShiftDown, {Qt::Key_Backtab, kShift, 23, 0xfe20, ""}}},
        {":", {kShiftDown, {Qt::Key_Colon, kShift, 60, 0x3a, ":"}}},  // German Shift+period
        {":fr", {{Qt::Key_Colon, kNone, 60, 0x3a, ":"}}},             // AZERTY, unshifted
        {"Ctrl+:fr", {kCtrlDown, {Qt::Key_Colon, kCtrl, 60, 0x3a, ""}}},
        {"KP.", {{Qt::Key_Period, kPad, 91, 0xffae, "."}}},     // US decimal key
        {"KP,", {{Qt::Key_Comma, kPad, 91, 0xffac, ","}}},      // German: KP_Separator
        {"KPSep", {{Qt::Key_Period, kPad, 129, 0xffae, "."}}},  // the extra separator key
        {"KPDel", {{Qt::Key_Delete, kPad, 91, 0xff9f, ""}}},    // NumLock off
        {"KPHome", {{Qt::Key_Home, kPad, 79, 0xff95, ""}}},
        {"KPEnd", {{Qt::Key_End, kPad, 87, 0xff9c, ""}}},
        {"KP+", {{Qt::Key_Plus, kPad, 86, 0xffab, "+"}}},
        {"KP-", {{Qt::Key_Minus, kPad, 82, 0xffad, "-"}}},
        {"KP*", {{Qt::Key_Asterisk, kPad, 63, 0xffaa, "*"}}},
        {"KP/", {{Qt::Key_Slash, kPad, 106, 0xffaf, "/"}}},
        {"KPEnter", {{Qt::Key_Enter, kPad, 104, 0xff8d, "\r"}}},
        {"+", {{Qt::Key_Plus, kNone, 35, 0x2b, "+"}}},  // German main block
        {"Shift+=us", {kShiftDown, {Qt::Key_Plus, kShift, 21, 0x2b, "+"}}},
        {"Shift++de", {kShiftDown, {Qt::Key_Asterisk, kShift, 35, 0x2a, "*"}}},
        {"Shift+7de", {kShiftDown, {Qt::Key_Slash, kShift, 16, 0x2f, "/"}}},
        {"Shift+8us", {kShiftDown, {Qt::Key_Asterisk, kShift, 17, 0x2a, "*"}}},
        {"/us", {{Qt::Key_Slash, kNone, 61, 0x2f, "/"}}},
        // Qt 6.4 on Wayland: keypad keysyms, no keypad flag
        {"wKP+", {{Qt::Key_Plus, kNone, 86, 0xffab, "+"}}},
        {"wKP1", {{Qt::Key_1, kNone, 87, 0xffb1, "1"}}},
        {"wKP.", {{Qt::Key_Period, kNone, 91, 0xffae, "."}}},
        {"wKPSep", {{Qt::Key_Period, kNone, 129, 0xffae, "."}}},
        {"-", {{Qt::Key_Minus, kNone, 20, 0x2d, "-"}}},
        {"a", {{Qt::Key_A, kNone, 38, 0x61, "a"}}},  // keysym 0x61 = 97 = keypad 1
        {"Tab", {{Qt::Key_Tab, kNone, 23, 0xff09, "\t"}}},
        {"Back", {{Qt::Key_Backspace, kNone, 22, 0xff08, "\b"}}},
        {"Del", {{Qt::Key_Delete, kNone, 119, 0xffff, ""}}},
        {"Esc", {{Qt::Key_Escape, kNone, 9, 0xff1b, ""}}},
        {"F1", {{Qt::Key_F1, kNone, 67, 0xffbe, ""}}},
        {"F2", {{Qt::Key_F2, kNone, 68, 0xffbf, ""}}},
        {"Enter", {{Qt::Key_Return, kNone, 36, 0xff0d, "\r"}}},
        {"Space", {{Qt::Key_Space, kNone, 65, 0x20, " "}}},
        {"Up", {{Qt::Key_Up, kNone, 111, 0xff52, ""}}},
        {"Down", {{Qt::Key_Down, kNone, 116, 0xff54, ""}}},
        {"Left", {{Qt::Key_Left, kNone, 113, 0xff51, ""}}},
        {"Right", {{Qt::Key_Right, kNone, 114, 0xff53, ""}}},
        {"PgUp", {{Qt::Key_PageUp, kNone, 112, 0xff55, ""}}},
        {"PgDown", {{Qt::Key_PageDown, kNone, 117, 0xff56, ""}}},
        {"Home", {{Qt::Key_Home, kNone, 110, 0xff50, ""}}},
        {"End", {{Qt::Key_End, kNone, 115, 0xff57, ""}}},
        {"Ins", {{Qt::Key_Insert, kNone, 118, 0xff63, ""}}},
    };
    static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* pad[] = {"KP0", "KP1", "KP2", "KP3", "KP4", "KP5", "KP6", "KP7", "KP8", "KP9"};
    static const quint32 padScan[] = {90, 87, 88, 89, 83, 84, 85, 79, 80, 81};
    // Adds a main-block and a keypad word per digit. On the main block 1 to 9 have the scan codes
    // 10 to 18 and 0 follows with 19, hence the special case: 3 gives scan 12 and keysym 0x33. The
    // keypad codes do not run in step with the digits, so they come from padScan: KP7 gives scan
    // 79 and keysym 0xffb7.
    for (int d = 0; d <= 9; ++d) {
      t.push_back({digits[d], {{Qt::Key_0 + d, kNone, d == 0 ? 19u : quint32(9 + d), quint32(0x30 + d), digits[d]}}});
      t.push_back({pad[d], {{Qt::Key_0 + d, kPad, padScan[d], quint32(0xffb0 + d), digits[d]}}});
    }
    return t;
  }();
  return table;
}

// Asked anew for each event, because a key may move the focus or open another window. With no
// focus widget in the application the event goes to the given window, so a key is not lost.
QWidget* focusTarget(QWidget& fallback) {
  QWidget* f = QApplication::focusWidget();
  return f ? f : &fallback;
}

// sendEvent() delivers synchronously and does not take ownership, so the event can live on the
// stack and its effects are there on return. It bypasses Qt's shortcut map, which is why the Ctrl
// shortcuts go through shortcut() instead.
void send(QWidget& window, const Press& p, QEvent::Type type) {
  QKeyEvent e(type, p.key, p.modifiers, p.scan, p.keysym, 0, QString::fromLatin1(p.text));
  QApplication::sendEvent(focusTarget(window), &e);
}

// Types space-separated key words into whatever has the focus; "@name" puts
// the focus on that button first (as a mouse user could).
void type(MainWindow& w, const QString& words) {
  for (const QString& word : words.split(' ', Qt::SkipEmptyParts)) {
    if (word.startsWith('@')) {
      auto* b = w.findChild<QPushButton*>(word.mid(1));
      // A failed check here marks the test as failed but returns from type() alone; the calling
      // test function goes on.
      QVERIFY2(b, qPrintable("no button " + word));
      b->setFocus(Qt::OtherFocusReason);
      continue;
    }
    const Key* key = nullptr;
    for (const Key& k : keys())
      if (word == QLatin1String(k.word)) key = &k;
    QVERIFY2(key, qPrintable("unknown key word " + word));
    // Presses go down in table order and come up in reverse, so a held modifier encloses the key.
    // The releases matter: "Shift" and "Shift+1" start with the same Shift press, and what follows
    // it decides whether the time field gets a colon.
    for (const Press& p : key->presses) send(w, p, QEvent::KeyPress);
    for (auto it = key->presses.rbegin(); it != key->presses.rend(); ++it) send(w, *it, QEvent::KeyRelease);
  }
}

QString text(MainWindow& w, Ctl c) { return QString::fromStdU16String(ViewAdapterProbe::Caption(w.view(), c)); }

// "input field, unit, decimal|years|months|weeks|days|hh:mm:ss".
QString display(MainWindow& w) {
  // Packs the state into one string so that a single comparison covers it. After 9 0 KP+ 3 0 Enter
  // it reads "lblInputDecimal ss 120|0|0|0|0|00:02:00".
  return inputField(w) + ' ' + QString::fromStdU16String(w.logic().strUniton) + ' ' + fieldTexts(w);
}

// For Ctrl+C, Ctrl+V and Ctrl+Q. Events from type() go straight to the widget and would not
// trigger a shortcut.
void shortcut(MainWindow& w, Qt::Key key) {
  // QTest goes through the shortcut map, as a real key press does.
  QTest::keyClick(focusTarget(w), key, Qt::ControlModifier);
}

}  // namespace

// Qt Test calls init() before and cleanup() after every test function, and for each data row as
// well, so a test starts with a fresh window and may leave it in any state.
class WindowKeysTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> w;

 private slots:
  void init();
  void cleanup();

  // Qt Test pairs a function with the one of the same name plus _data by name: the rows are
  // collected first, then the function runs once per row.
  void keyTable_data();
  void keyTable();
  void tabKeepsTheFocus();
  void keysOutsideTheTableKeepTheFocus();
  void menusByKeyboard();
  void lateMenuGrab();
  void ctrlQClosesTheWindow();
  void keysReachDisabledButtonsOperations();
  void shiftHeldForTabIsNoColon();
  void f1OpensTheHelp();
  void otherWindowsKeepTheirKeys();
  void paste_data();
  void paste();
  void pasteWithoutText();
  void copy_data();
  void copy();
};

// A failed check here makes Qt Test skip the test function, so the tests can use w without
// checking it.
void WindowKeysTest::init() {
  w = openWindow();
  QVERIFY(w);
  // The presses are those of a German keyboard; offscreen has no keymap of its own.
  auto keymap = tivaro::shell::keymapFromNames("de");
  QVERIFY(keymap);
  // The same German keymap stays in place for the rows that send US or French keys; those differ
  // in the events alone.
  w->setKeymap(std::move(keymap));
  // Clipboard contents outlive the window, so what an earlier test copied would otherwise still be
  // there.
  QGuiApplication::clipboard()->clear();
}

void WindowKeysTest::cleanup() {
  // Closes windows a test left open, such as help or history, while the main window still exists;
  // it is destroyed last. topLevelWidgets() returns a list of its own, so closing does not disturb
  // the loop.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top != w.get() && top->isVisible()) top->close();
  w.reset();
}

void WindowKeysTest::keyTable_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("display");  // input field, unit, the six fields
  // The state most rows end in: entry in the decimal field, unit seconds. From there one Tab leads
  // to the years, two to the months and five to the time field, and F2 steps the unit from ss to
  // mm.
  const QString start = "lblInputDecimal ss ";
  QTest::newRow("main-block and keypad digits") << "1 KP2 3 KP4 KP0" << start + "12340|0|0|0|0|00:00:00";
  // Shift+1 arrives as '!' and German Shift+0 as '=', yet 1 and 0 are entered, so the delivered
  // character alone cannot decide the digit.
  QTest::newRow("Shift or Ctrl held with a digit") << "Shift+1 Ctrl+1 Shift+0de" << start + "110|0|0|0|0|00:00:00";
  QTest::newRow("seconds: no comma keys") << "1 , KP. KP, 5" << start + "15|0|0|0|0|00:00:00";
  QTest::newRow("seconds: Shift is no colon") << "1 Shift 5" << start + "15|0|0|0|0|00:00:00";
  // The four comma keys each add a comma, even a repeated one: 1 , 5 and three more give "1,5,,,".
  // The last is the main-block comma key with Shift, which arrives as a semicolon with the same
  // scan code 59.
  QTest::newRow("minutes: every comma key") << "F2 1 , 5 KP. KP, Shift+,de"
                                            << "lblInputDecimal mm 1,5,,,|0|0|0|0|00:00:00";
  // 3, then 30, then Backspace back to 3, then 7 gives 37; the comma keys and the lone Shift leave
  // no trace.
  QTest::newRow("count field: no comma, no colon") << "Tab 3 , KP. KP, Shift 0 Back 7"
                                                   << "lblYears ss 0|37|0|0|0|00:00:00";
  // Two years and one month in seconds: 2 * 365 * 86400 = 63072000, plus 30 * 86400 = 2592000,
  // makes 65664000. A month counts 30 days here.
  QTest::newRow("count field: keypad plus, Tab, Enter") << "Tab 2 KP+ Tab 1 Enter"
                                                        << "lblMonths ss 65664000|2|1|0|0|00:00:00";
  QTest::newRow("time field: Shift is the colon") << "Tab Tab Tab Tab Tab 1 2 Shift 3 0 Shift 0 0"
                                                  << "lblHhmmss ss 0|0|0|0|0|12:30:00";
  QTest::newRow("time field: no comma keys") << "Tab Tab Tab Tab Tab 1 , KP. KP, 2"
                                             << "lblHhmmss ss 0|0|0|0|0|12";
  QTest::newRow("time field: Shift held for a digit is no colon") << "Tab Tab Tab Tab Tab 1 Shift+1 Shift+0de"
                                                                  << "lblHhmmss ss 0|0|0|0|0|110";
  // Both ':' keys enter one colon, with or without Shift. The Shift held for the German key must
  // not add a second, or the result would read 12::30:00.
  QTest::newRow("time field: the layout's ':' key") << "Tab Tab Tab Tab Tab 1 2 : 3 0 :fr 0 0"
                                                    << "lblHhmmss ss 0|0|0|0|0|12:30:00";
  QTest::newRow("time field: ':' key while Ctrl is held") << "Tab Tab Tab Tab Tab 1 Ctrl+:fr 2"
                                                          << "lblHhmmss ss 0|0|0|0|0|12";
  QTest::newRow("decimal field: no ':' key") << "1 : :fr 2" << start + "12|0|0|0|0|00:00:00";
  QTest::newRow("time field: Shift while Ctrl is held") << "Tab Tab Tab Tab Tab 1 Ctrl+Shift 2"
                                                        << "lblHhmmss ss 0|0|0|0|0|12";
  QTest::newRow("time field: Delete") << "Tab Tab Tab Tab Tab 1 2 Del"
                                      << "lblHhmmss ss 0|0|0|0|0|00:00:00";
  // Tab takes the 90 seconds over into the fields, then F2 shows them in minutes: 90 / 60 = 1,5,
  // and 00:01:30 in the time field.
  QTest::newRow("F2 from a count field") << "9 0 Tab F2"
                                         << "lblYears mm 1,5|0|0|0|0|00:01:30";
  // The extra separator key acts as "=" here: 50 - 20 = 30. It shares Qt key, keypad flag and
  // keysym with the US decimal key, so a change that ignores the scan code would turn it into a
  // comma key.
  QTest::newRow("keypad minus, then the separator key") << "5 0 KP- 2 0 KPSep" << start + "30|0|0|0|0|00:00:30";
  QTest::newRow("Enter presses =") << "9 0 KP+ 3 0 Enter" << start + "120|0|0|0|0|00:02:00";
  QTest::newRow("keypad Enter presses =") << "9 0 KP+ 3 0 KPEnter" << start + "120|0|0|0|0|00:02:00";
  // The focused button wins over "=": Back shortens 30 to 3 and no sum is formed, so the time
  // field stays at zero.
  QTest::newRow("Enter presses the focused button") << "9 0 KP+ 3 0 @btnBack Enter" << start + "3|0|0|0|0|00:00:00";
  // Esc between the two sums drops the 120 of the first, so the second starts from nothing: 50 -
  // 20 = 30.
  QTest::newRow("main-block plus and minus") << "9 0 + 3 0 Enter Esc 5 0 - 2 0 Enter" << start + "30|0|0|0|0|00:00:30";
  QTest::newRow("US Shift+= is plus") << "9 0 Shift+=us 3 0 Enter" << start + "120|0|0|0|0|00:02:00";
  // 12 + 31 = 43, with the plus, the digit 1 and the closing separator key all sent without the
  // keypad flag.
  QTest::newRow("Wayland: keypad keys without the keypad flag")
      << "1 2 wKP+ 3 wKP1 wKPSep" << start + "43|0|0|0|0|00:00:43";
  QTest::newRow("Wayland: keypad decimal key without the flag") << "F2 1 wKP. 5"
                                                                << "lblInputDecimal mm 1,5|0|0|0|0|00:00:00";
  QTest::newRow("keys outside the table")
      << "5 a KPHome KPEnd Up Down Left Right PgUp PgDown Home End Ins Space" << start + "5|0|0|0|0|00:00:00";
  // 08:14:00 / 2 is 247 minutes and 33 * 7 is 231, together 478 minutes or 07:58:00. Working
  // strictly from left to right would give (247 + 33) * 7 = 1960. The Tab after the plus wraps
  // from the time field to the decimal field.
  QTest::newRow("German Shift+7 and Shift++ divide and multiply, before plus")
      << "Tab Tab Tab Tab Tab 0 8 Shift 1 4 Shift 0 0 Shift+7de 2 KP+ Tab F2 3 3 Shift++de 7 Enter"
      << "lblInputDecimal mm 478|0|0|0|0|07:58:00";
  QTest::newRow("US Shift+8 and '/'") << "9 0 Shift+8us 2 /us 3 Enter" << start + "60|0|0|0|0|00:01:00";
  // The seconds field refuses commas, but a factor is no count of seconds, so "2,0" can be typed.
  // 5 / 2 = 2.5 then becomes 3.
  QTest::newRow("seconds: a factor takes the comma, halves round up")
      << "5 KP/ 2 , 0 Enter" << start + "3|0|0|0|0|00:00:03";
  // 12:00:00 is 43200 seconds, times 1,5 is 64800 or 18:00:00. The Shift and Tab typed after the
  // factor must change nothing: a colon would spoil the number and a field step would move the
  // entry.
  QTest::newRow("time field: a factor takes the comma, no colon, no Tab")
      << "Tab Tab Tab Tab Tab 1 2 Shift 0 0 Shift 0 0 KP* 1 , 5 Shift Tab Enter"
      << "lblHhmmss ss 64800|0|0|0|0|18:00:00";
  // Down must not count as choosing a button, or Enter would press that button and not "=".
  QTest::newRow("an arrow key before Enter") << "9 0 KP+ 3 0 Down Enter" << start + "120|0|0|0|0|00:02:00";
  // Space would press a focused push button by Qt's default. Here neither Back nor Clearext runs,
  // so 90 stays as typed.
  QTest::newRow("Space on a focused button")
      << "9 0 @btnBack Space @btnClearext Space" << start + "90|0|0|0|0|00:00:00";
  QTest::newRow("NumLock off: keypad Delete") << "5 KPDel" << start + "0|0|0|0|0|00:00:00";
  QTest::newRow("Backspace") << "1 2 Back" << start + "1|0|0|0|0|00:00:00";
  // Esc resets more than the numbers: the entry returns from the months to the decimal field and
  // the unit from mm to ss.
  QTest::newRow("Esc clears everything") << "F2 9 Tab Tab 5 Esc" << start + "0|0|0|0|0|00:00:00";
}

void WindowKeysTest::keyTable() {
  QFETCH(QString, keys);
  QFETCH(QString, display);
  type(*w, keys);
  // The fetched variable hides the function of the same name, hence the "::".
  QCOMPARE(::display(*w), display);
}

void WindowKeysTest::tabKeepsTheFocus() {
  // The input field moves on with each round, so the text to compare against is read again inside
  // the loop.
  for (const char* focus : {"btnSum", "btnLetter(5)", "btnClearext"}) {
    auto* b = w->findChild<QPushButton*>(focus);
    b->setFocus(Qt::OtherFocusReason);
    const QString before = inputField(*w);
    type(*w, "Tab");
    QCOMPARE(QApplication::focusWidget(), b);
    QVERIFY2(inputField(*w) != before, focus);  // the field step ran instead
  }
}

void WindowKeysTest::keysReachDisabledButtonsOperations() {
  // 20 - 50 is below zero, so the message takes the place of the number and buttons are locked. A
  // disabled QPushButton ignores click(), so the keys below can work only if they do not depend on
  // the button being enabled.
  type(*w, "2 0 KP- 5 0 Enter");
  QCOMPARE(text(*w, Ctl::lblInputDecimal), QString("Negative Zeit"));
  QVERIFY(!w->control(Ctl::btnClear)->isEnabled());
  QVERIFY(!w->control(Ctl::btnSum)->isEnabled());

  type(*w, "Enter");  // "=" is disabled and nothing else was chosen
  QCOMPARE(text(*w, Ctl::lblInputDecimal), QString("Negative Zeit"));
  // Delete clears the message but does not lift the lock; that takes the Esc further down.
  type(*w, "Del");
  QCOMPARE(text(*w, Ctl::lblInputDecimal), QString("0"));
  QVERIFY(!w->control(Ctl::btnClear)->isEnabled());
  type(*w, "5");  // entered, although its button is locked
  QCOMPARE(text(*w, Ctl::lblInputDecimal), QString("5"));

  type(*w, "Esc");
  QCOMPARE(display(*w), QString("lblInputDecimal ss 0|0|0|0|0|00:00:00"));
  QVERIFY(w->control(Ctl::btnSum)->isEnabled());
  QVERIFY(w->control(Ctl::btnClear)->isEnabled());

  type(*w, "Tab");  // a count field locks "Einheit"; F2 still steps the unit
  QVERIFY(!w->control(Ctl::btnUnit)->isEnabled());
  type(*w, "F2");
  QCOMPARE(w->logic().strUniton, std::u16string(u"mm"));
}

void WindowKeysTest::shiftHeldForTabIsNoColon() {
  type(*w, "Tab Tab Tab Tab Tab 1 2 Shift 3 0 Shift 0");
  // Set up before the key that brings the message box up. The list of texts must hold exactly one
  // entry, so the field step runs once.
  MessageBoxCatcher boxes;
  type(*w, "Shift+Tab");  // the field step alone, refusing the short time
  QCOMPARE(boxes.texts(), QStringList{"Dies ist keine Uhrzeit !"});
  // A Shift taken for a colon would leave "12:30:0:". The refused step also keeps the entry in the
  // time field.
  QCOMPARE(display(*w), QString("lblHhmmss ss 0|0|0|0|0|12:30:0"));
}

void WindowKeysTest::keysOutsideTheTableKeepTheFocus() {
  // Left to Qt, arrow keys can move the focus between buttons and Space presses one. Both the
  // focus and the full snapshot are compared, so a key that is swallowed but still acts would show
  // up.
  for (const char* key : {"Up", "Down", "Left", "Right", "Space", "PgUp", "PgDown", "Home", "End", "Ins", "a"}) {
    for (const char* focus : {"btnLetter(5)", "btnSum", "btnClearext"}) {
      auto* b = w->findChild<QPushButton*>(focus);
      b->setFocus(Qt::OtherFocusReason);
      const QString before = snapshot(*w);
      type(*w, key);
      QVERIFY2(QApplication::focusWidget() == b, qPrintable(QString("%1 on %2").arg(key, focus)));
      QCOMPARE(snapshot(*w), before);
    }
  }
}

void WindowKeysTest::menusByKeyboard() {
  auto* edit = w->findChild<QMenu*>("mnuedit");
  auto* calc = w->findChild<QMenu*>("mnucalc");
  auto* view = w->findChild<QMenu*>("mnuview");
  auto* help = w->findChild<QMenu*>("mnuhelp");
  QVERIFY(edit && calc && view && help);
  // A half-typed "1," shows later whether a menu key leaked into the entry, and it is the text
  // "Kopieren" has to copy.
  type(*w, "F2 1 ,");
  const QString before = display(*w);
  // A known other text, so that the comparison below proves a copy took place and was not left
  // over.
  QGuiApplication::clipboard()->setText("before");
  QTest::keyClick(focusTarget(*w), Qt::Key_B, Qt::AltModifier);
  QTRY_VERIFY(edit->isVisible());
  QTest::keyClick(edit, Qt::Key_K);  // "Kopieren" by its access key
  QTRY_VERIFY(!edit->isVisible());
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("1,"));

  // F10 opens the first menu; Left and Right go round the bar, wrapping.
  QTest::keyClick(focusTarget(*w), Qt::Key_F10);
  QTRY_VERIFY(edit->isVisible());
  // Starts with the first menu open: four steps right come back to it by wrapping at the end, four
  // steps left wrap at the start.
  const struct {
    Qt::Key key;
    QMenu* open;
  } walk[] = {{Qt::Key_Right, calc}, {Qt::Key_Right, view}, {Qt::Key_Right, help}, {Qt::Key_Right, edit},
              {Qt::Key_Left, help},  {Qt::Key_Left, view},  {Qt::Key_Left, calc},  {Qt::Key_Left, edit}};
  for (const auto& step : walk) {
    // The open popup changes with each step, so the target is looked up again. The change may need
    // the event loop, hence the retrying comparison.
    QTest::keyClick(QApplication::activePopupWidget(), step.key);
    QTRY_COMPARE(QApplication::activePopupWidget(), step.open);
  }
  // Up and Down move inside, over the separator; Enter runs the item.
  QTest::keyClick(edit, Qt::Key_Left);
  QTRY_COMPARE(QApplication::activePopupWidget(), help);
  if (!help->activeAction()) QTest::keyClick(help, Qt::Key_Down);  // opened by a key, Qt marks the first item
  QCOMPARE(help->activeAction()->objectName(), QString("mnuhelphelp"));
  QTest::keyClick(help, Qt::Key_Down);
  QCOMPARE(help->activeAction()->objectName(), QString("mnuinfo"));
  QTest::keyClick(help, Qt::Key_Up);
  QCOMPARE(help->activeAction()->objectName(), QString("mnuhelphelp"));
  QTest::keyClick(help, Qt::Key_Right);  // to "Bearbeiten", then down to "Kopieren"
  QTRY_COMPARE(QApplication::activePopupWidget(), edit);
  QGuiApplication::clipboard()->setText("before");
  // The limit of six ends the search if the item cannot be reached. activeAction() is null while
  // nothing is marked, so that is tested before the name is read.
  for (int i = 0; i < 6 && (!edit->activeAction() || edit->activeAction()->objectName() != "mnueditcopy"); ++i)
    QTest::keyClick(edit, Qt::Key_Down);
  QCOMPARE(edit->activeAction()->objectName(), QString("mnueditcopy"));
  QTest::keyClick(edit, Qt::Key_Return);
  QTRY_VERIFY(!edit->isVisible());
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("1,"));
  QCOMPARE(display(*w), before);  // Enter ran the item, not "="

  // Esc closes the menu, a second one leaves the bar; the input stays. The
  // bar that holds the keys in between marks its item as the open menu did.
  QTest::keyClick(focusTarget(*w), Qt::Key_F10);
  QTRY_VERIFY(edit->isVisible());
  QVERIFY(markOnFirstItem(*w->menuBar()) > 0);
  // The first Esc hides the menu only; the menu bar now has the focus, so the next Esc is sent
  // through focusTarget() and reaches the bar.
  QTest::keyClick(edit, Qt::Key_Escape);
  QTRY_VERIFY(!edit->isVisible());
  QCOMPARE(display(*w), before);
  QVERIFY(w->menuBar()->hasFocus());
  QVERIFY2(markOnFirstItem(*w->menuBar()) > 0, "the bar holds the keys with nothing marked");
  QTest::keyClick(focusTarget(*w), Qt::Key_Escape);
  QTRY_VERIFY(!w->menuBar()->hasFocus());
  QCOMPARE(markOnFirstItem(*w->menuBar()), 0);
  QCOMPARE(display(*w), before);
  type(*w, "5");  // the keys reach the calculator again
  QCOMPARE(display(*w), QString("lblInputDecimal mm 1,5|0|0|0|0|00:00:00"));

  // Entered by an Alt tap while no control had the focus, the bar keeps the
  // focus after Esc, with nothing marked: the keys are the calculator's again.
  if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
  QTest::keyClick(w.get(), Qt::Key_Alt);
  QTRY_VERIFY(w->menuBar()->activeAction() != nullptr);
  QTest::keyClick(focusTarget(*w), Qt::Key_Escape);
  QTRY_VERIFY(w->menuBar()->activeAction() == nullptr);
  QCOMPARE(display(*w), QString("lblInputDecimal mm 1,5|0|0|0|0|00:00:00"));
  type(*w, "7");
  QCOMPARE(display(*w), QString("lblInputDecimal mm 1,57|0|0|0|0|00:00:00"));
}

// A menu's keyboard grab that lands after the menu closed: its focus moves
// are dropped (other focus changes reach Qt), and keys addressed to the
// closed menu's destroyed X window go to the window with the focus.
void WindowKeysTest::lateMenuGrab() {
  // Called directly with handmade events and not installed in the application, so the rows do not
  // depend on what an X server sends.
  tivaro::shell::MenuGrabFilter filter;
  const struct {
    std::uint8_t type, mode;
    bool dropped;
  } focusRows[] = {
      {XCB_FOCUS_IN, XCB_NOTIFY_MODE_GRAB, true},
      {XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB, true},
      {XCB_FOCUS_IN, XCB_NOTIFY_MODE_UNGRAB, true},
      {XCB_FOCUS_OUT, XCB_NOTIFY_MODE_UNGRAB, true},
      {XCB_FOCUS_IN, XCB_NOTIFY_MODE_NORMAL, false},
      {XCB_FOCUS_OUT, XCB_NOTIFY_MODE_NORMAL, false},
      {XCB_FOCUS_OUT, XCB_NOTIFY_MODE_WHILE_GRABBED, false},  // another window chosen during a grab
  };
  for (const auto& row : focusRows) {
    xcb_focus_in_event_t e{};
    e.response_type = row.type;
    e.mode = row.mode;
    e.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    // A native event filter returns true to stop an event and false to let Qt process it.
    QCOMPARE(filter.nativeEventFilter("xcb_generic_event_t", &e, nullptr), row.dropped);
    // X sets the top bit of the type for events sent by a client. The filter has to look past it:
    // the same events must be dropped with and without the bit.
    e.response_type |= 0x80;  // sent by another client
    QCOMPARE(filter.nativeEventFilter("xcb_generic_event_t", &e, nullptr), row.dropped);
  }

  // The filter passes stray keys to the window with the focus, so the main window must be active
  // before the key rows expect its id.
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.get()));
  const auto main = static_cast<xcb_window_t>(w->windowHandle()->winId());
  auto* history = w->findChild<QMenu*>("mnuview");
  // popup() returns at once, unlike exec(). The menu has to be shown before its id is read, as
  // windowHandle() is null until a native window exists.
  history->popup(w->mapToGlobal(QPoint(0, 0)));
  QTRY_VERIFY(history->isVisible());
  const auto menu = static_cast<xcb_window_t>(history->windowHandle()->winId());
  history->hide();
  // to is the window the event is addressed to, delivered the one it must name after the filter
  // has run.
  const struct {
    std::uint8_t type;
    xcb_window_t to, delivered;
  } keyRows[] = {
      {XCB_KEY_PRESS, main, main},
      {XCB_KEY_PRESS, menu, menu},        // the program's own, shown or not
      {XCB_KEY_PRESS, 0x7fff0001, main},  // no window of the program's
      {XCB_KEY_RELEASE, 0x7fff0001, main},
  };
  for (const auto& row : keyRows) {
    xcb_key_press_event_t e{};
    e.response_type = row.type;
    e.event = row.to;
    e.child = row.to;
    // Keys are redirected, not dropped: the filter rewrites the event in place and returns false,
    // so Qt goes on with the changed window id.
    QVERIFY(!filter.nativeEventFilter("xcb_generic_event_t", &e, nullptr));
    QCOMPARE(e.event, row.delivered);
  }
}

void WindowKeysTest::ctrlQClosesTheWindow() {
  MessageBoxCatcher boxes;  // a viewer that cannot find its file may say so
  // Opens the help first, so that the test can tell closing with unloading from merely hiding the
  // window.
  type(*w, "F1");
  QVERIFY(tivaro::FormProbe::hasHelp(w->logic()));
  shortcut(*w, Qt::Key_Q);
  QVERIFY(!w->isVisible());
  QVERIFY(!tivaro::FormProbe::hasHelp(w->logic()));  // unloaded, as by the close button
}

void WindowKeysTest::f1OpensTheHelp() {
  const QString before = snapshot(*w);
  QVERIFY(!tivaro::FormProbe::hasHelp(w->logic()));
  MessageBoxCatcher boxes;  // a viewer that cannot find its file may say so
  type(*w, "F1");
  QVERIFY(tivaro::FormProbe::hasHelp(w->logic()));
  QCOMPARE(snapshot(*w), before);
}

void WindowKeysTest::otherWindowsKeepTheirKeys() {
  // The key preview covers the whole application and so also sees keys meant for this line edit;
  // it must leave them alone.
  QLineEdit other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  other.setFocus();
  const QString before = snapshot(*w);
  // The line edit handles these itself: 5, 7 and the comma are typed, and Del at the end of the
  // text has nothing to remove.
  type(*w, "5 KP7 , Esc F2 Tab Del");
  QCOMPARE(other.text(), QString("57,"));
  QCOMPARE(snapshot(*w), before);

  // The history window, the calculator's own, keeps its keys too.
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.get()));
  type(*w, "9 0 KP+ 3 0 Enter");
  const QString shown = display(*w);
  w->showHistory();
  QVERIFY(QTest::qWaitForWindowActive(w->historyWindow()));
  // An active window may not have a focus widget yet, and focusTarget() would then fall back to
  // the calculator and send it the keys.
  QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == w->historyWindow());
  type(*w, "5 KP7 , F2 Tab + Shift");
  QCOMPARE(display(*w), shown);
}

void WindowKeysTest::paste_data() {
  // Per clipboard text, the outcome in five input fields: the decimal field in
  // seconds and in minutes, the years field while the unit is seconds and
  // minutes, and the time field. P pasted (trimmed), . refused.
  struct Row {
    const char* name;
    QString clip;
    const char* outcome;
  };
  // "1,5" is accepted wherever the unit is minutes, even in the years field, and refused for
  // seconds: the unit decides, not the field. 1E+400 exceeds the range of a double.
  const Row rows[] = {
      {"12:30:00", "12:30:00", "....P"},
      {"12:30", "12:30", "....."},
      {"25:00:00", "25:00:00", "....."},
      {"1,5", "1,5", ".P.P."},
      {"90", "90", "PPPP."},
      {"letters", "abc", "....."},
      {"empty", "", "....."},
      {"blank and line break around 90", " 90\n", "PPPP."},
      {"tab and CRLF around a time", "\t12:30:00\r\n", "....P"},
      {"-5", "-5", "PPPP."},
      {"1E+400", "1E+400", "....."},
      {"1 MB of zeros", QString(1 << 20, '0'), "....."},
      {"non-ASCII", QString::fromUtf8("12:30:0\u00e4"), "....."},
      {"non-ASCII number", QString::fromUtf8("9\u00b2"), "....."},
  };
  struct Field {
    const char* name;
    const char* keys;  // leaves a 7 or 01:02:03 in the field
  };
  // The order must match the characters of outcome: the i-th field is judged by the i-th
  // character.
  const Field fields[] = {
      {"decimal, seconds", "7"},
      {"decimal, minutes", "F2 7"},
      {"years, seconds", "Tab 7"},
      {"years, minutes", "F2 Tab 7"},
      {"time", "Tab Tab Tab Tab Tab 0 1 Shift 0 2 Shift 0 3"},
  };
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("clip");
  QTest::addColumn<bool>("pasted");
  // 14 texts times 5 fields make 70 rows. For "1,5" the character at index 1 is P, so the row "1,5
  // into decimal, minutes" expects a paste.
  for (const Row& r : rows)
    for (int i = 0; i < 5; ++i)
      QTest::addRow("%s into %s", r.name, fields[i].name) << fields[i].keys << r.clip << (r.outcome[i] == 'P');
}

void WindowKeysTest::paste() {
  QFETCH(QString, keys);
  QFETCH(QString, clip);
  QFETCH(bool, pasted);
  type(*w, keys);
  const QString field = inputField(*w);
  // The field that has the entry when the paste comes; its old caption is kept for the comparison
  // at the end.
  const Ctl input = *tivaro::ctlByName(field.toStdString());
  const Text old = ViewAdapterProbe::Caption(w->view(), input);
  const QString before = snapshot(*w);

  QGuiApplication::clipboard()->setText(clip);
  shortcut(*w, Qt::Key_V);

  // First the new text is checked, then the old caption is put back, say 7 in place of 90. The
  // snapshot below can then be compared whole, whether the text was pasted or refused.
  if (pasted) {
    QCOMPARE(text(*w, input), clip.trimmed());
    w->view().setCaption(input, old);  // all but the pasted text must be as before
  }
  QCOMPARE(snapshot(*w), before);
}

void WindowKeysTest::pasteWithoutText() {
  type(*w, "7");
  const QString before = snapshot(*w);
  // setMimeData() hands the object over to the clipboard, so it is allocated with new and not
  // deleted here.
  auto* image = new QMimeData;
  image->setData("image/png", QByteArray("\x89PNG\r\n\x1a\n", 8));
  QGuiApplication::clipboard()->setMimeData(image);
  shortcut(*w, Qt::Key_V);
  QCOMPARE(snapshot(*w), before);
}

void WindowKeysTest::copy_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("copied");
  // 20 - 50 puts the message into the input field, and the copy takes that text as it stands.
  QTest::newRow("Negative Zeit") << "2 0 KP- 5 0 Enter"
                                 << "Negative Zeit";
  QTest::newRow("a half-typed number") << "F2 1 ,"
                                       << "1,";
  // The focus is on a digit button, yet the input field is copied: the field with the entry
  // counts, not the focus widget.
  QTest::newRow("the time field, focus on a digit") << "Tab Tab Tab Tab Tab @btnLetter(3)"
                                                    << "00:00:00";
  QTest::newRow("a count field, focus on CE") << "Tab 4 @btnClearext"
                                              << "4";
}

void WindowKeysTest::copy() {
  QFETCH(QString, keys);
  QFETCH(QString, copied);
  type(*w, keys);
  // A text that no row expects, so a shortcut that does nothing makes the comparison fail.
  QGuiApplication::clipboard()->setText("before");
  shortcut(*w, Qt::Key_C);
  QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

// The generated moc file has to be included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
TIVARO_QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
