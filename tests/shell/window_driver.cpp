// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_driver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "calculation_cases.h"

namespace tivaro::shell {

// Turns step words into real clicks, key presses and pastes on the main window, and reads the
// widgets back as strings a test can compare. run() splits its text at spaces, expands repeats and
// gives each word to step(), which tries key, paste and menu words first, then button words, then
// single characters. A failed check inside a helper only leaves that helper, so run() and the
// character loop ask QTest::currentTestFailed() before they go on. The readers share Caption(),
// which takes the text of a label or push button and gives an empty text for other widgets.
Text ViewAdapterProbe::Caption(const ViewAdapter& v, Ctl c) {
  if (const auto* label = qobject_cast<const QLabel*>(v.control(c))) return label->text().toStdU16String();
  if (const auto* button = qobject_cast<const QPushButton*>(v.control(c))) return button->text().toStdU16String();
  return {};
}

}  // namespace tivaro::shell

namespace tivaro::testing {
namespace {

struct KeySpec {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
};

// Main-block Enter is Key_Return and keypad Enter is Key_Enter with the keypad modifier, so the
// two reach the window as different keys. Digits have no entry here because pressKey() makes them
// from the character.
const QHash<QString, KeySpec> kKeys = {
    {"Tab", {Qt::Key_Tab, Qt::NoModifier}},
    {"F2", {Qt::Key_F2, Qt::NoModifier}},
    {"Esc", {Qt::Key_Escape, Qt::NoModifier}},
    {"Enter", {Qt::Key_Return, Qt::NoModifier}},
    {"KPEnter", {Qt::Key_Enter, Qt::KeypadModifier}},
    {"KP+", {Qt::Key_Plus, Qt::KeypadModifier}},
    {"KP-", {Qt::Key_Minus, Qt::KeypadModifier}},
    {"KP*", {Qt::Key_Asterisk, Qt::KeypadModifier}},
    {"KP/", {Qt::Key_Slash, Qt::KeypadModifier}},
    {"Del", {Qt::Key_Delete, Qt::NoModifier}},
    {"Back", {Qt::Key_Backspace, Qt::NoModifier}},
    {"Shift", {Qt::Key_Shift, Qt::ShiftModifier}},
    {"Space", {Qt::Key_Space, Qt::NoModifier}},
    {"Ctrl+C", {Qt::Key_C, Qt::ControlModifier}},
    {"Ctrl+V", {Qt::Key_V, Qt::ControlModifier}},
    {"Ctrl+Shift+V", {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier}},
    {"Ctrl+Alt+V", {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier}},
};

// Finds the button by its layout name and checks it before the click, since Qt would drop a click
// on a disabled button without a word and the sequence would go on as if it had worked.
void clickButton(MainWindow& w, const QString& name) {
  QPushButton* b = button(w, name);
  QVERIFY2(b, qPrintable("no button " + name));
  QVERIFY2(b->isEnabled(), qPrintable("clicked a disabled button: " + name));
  QTest::mouseClick(b, Qt::LeftButton);
}

void pressKey(MainWindow& w, const QString& name) {
  // Keys go to the focused widget, as from a keyboard, and travel on to its parents if it ignores
  // them. With no focus the window itself gets them.
  QWidget* target = w.focusWidget() ? w.focusWidget() : &w;
  if (name.size() == 1 && name[0].isDigit()) {
    // Qt numbers the digit keys in a row, so "5" becomes Key_0 + 5, which is Key_5.
    QTest::keyClick(target, Qt::Key(Qt::Key_0 + name[0].digitValue()));
    return;
  }
  QVERIFY2(kKeys.contains(name), qPrintable("unknown key " + name));
  const KeySpec k = kKeys.value(name);
  QTest::keyClick(target, k.key, k.mods);
}

// Whole words are matched before single characters, so only a word that none of the earlier cases
// took is typed character by character.
void step(MainWindow& w, const QString& s) {
  if (s.startsWith("key:")) return pressKey(w, s.mid(4));
  if (s == "Enter") return pressKey(w, "Enter");
  if (s.startsWith("paste:")) {
    QGuiApplication::clipboard()->setText(s.mid(6));
    auto* paste = w.findChild<QAction*>("mnueditpaste");
    QVERIFY(paste);
    paste->trigger();
    return;
  }
  for (auto [word, item] : {std::pair{"×", "mnucalcmultiply"}, std::pair{"÷", "mnucalcdivide"}})
    if (s == QString::fromUtf8(word)) {
      auto* action = w.findChild<QAction*>(item);
      QVERIFY(action);
      action->trigger();
      return;
    }
  if (s.startsWith("duration:")) {
    // run() splits at spaces, so a duration writes them as underscores: "duration:2_Tage" puts "2
    // Tage" on the clipboard.
    QGuiApplication::clipboard()->setText(s.mid(9).replace('_', ' '));
    auto* paste = w.findChild<QAction*>("mnueditpasteduration");
    QVERIFY(paste);
    paste->trigger();
    return;
  }
  if (s.startsWith("sum:")) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(columnText(s.mid(4).toStdString())));
    auto* paste = w.findChild<QAction*>("mnueditpastesum");
    QVERIFY(paste);
    paste->trigger();
    return;
  }
  for (const StepButton& b : stepButtons())
    if (s == QLatin1String(b.word))
      return clickButton(w, QString::fromLatin1(ctlName(b.control).data(), qsizetype(ctlName(b.control).size())));
  // What is left is typed on the keypad: "12,5" clicks btnLetter(1), btnLetter(2), btnDecimalpoint
  // and btnLetter(5).
  for (QChar c : s) {
    if (c.isDigit())
      clickButton(w, QString("btnLetter(%1)").arg(c));
    else if (c == ',')
      clickButton(w, "btnDecimalpoint");
    else if (c == ':')
      clickButton(w, "btnDoublepoint");
    else
      QFAIL(qPrintable("unknown step " + s));
    // Stops at the first failed click; the rest of the word would act on a state the sequence
    // never meant.
    if (QTest::currentTestFailed()) return;
  }
}

QString code(Color c) { return QString::number(c, 16); }

}  // namespace

// Gives nullptr if the window is not exposed or not activated in time, and the half-opened window
// is destroyed with it, so callers check the result.
std::unique_ptr<MainWindow> openWindow() {
  auto w = std::make_unique<MainWindow>();
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
  return w;
}

QPushButton* button(MainWindow& w, const QString& name) { return w.findChild<QPushButton*>(name); }
QLabel* label(MainWindow& w, const QString& name) { return w.findChild<QLabel*>(name); }

void run(MainWindow& w, const QString& steps) {
  // "Tab*5" runs Tab five times. The digits after the star are required, so "key:KP*" is no repeat
  // and runs once as the keypad key.
  static const QRegularExpression repeat(R"(^(.+)\*(\d+)$)");
  for (const QString& s : steps.split(' ', Qt::SkipEmptyParts)) {
    const auto m = repeat.match(s);
    const int times = m.hasMatch() ? m.captured(2).toInt() : 1;
    for (int i = 0; i < times; ++i) {
      step(w, m.hasMatch() ? m.captured(1) : s);
      if (QTest::currentTestFailed()) return;
    }
  }
}

QString fieldTexts(MainWindow& w) {
  QStringList out;
  for (Ctl c : kFields) out << QString::fromStdU16String(ViewAdapterProbe::Caption(w.view(), c));
  return out.join('|');
}

QString inputField(MainWindow& w) {
  QStringList hits;
  for (Ctl c : kFields)
    if (ViewAdapterProbe::BackColor(w.view(), c) == kWindowBackground)
      hits << QString::fromUtf8(ctlName(c).data(), static_cast<qsizetype>(ctlName(c).size()));
  return hits.size() == 1 ? hits.front() : QString();
}

// isVisible() also needs the window itself to be shown, unlike isHidden() in snapshot(), which
// reads the control's own flag.
QString visibleIndicators(MainWindow& w) {
  QStringList out;
  // In the order the panel shows them, year first.
  for (auto c = kIndicators.rbegin(); c != kIndicators.rend(); ++c)
    if (w.control(*c)->isVisible()) out << QString::fromStdU16String(ViewAdapterProbe::Caption(w.view(), *c));
  return out.join(' ');
}

QString disabledButtons(MainWindow& w) {
  QStringList out;
  for (std::size_t i = 0; i < kCtlCount; ++i)
    if (auto* b = qobject_cast<QPushButton*>(w.control(Ctl(i))); b && !b->isEnabled()) {
      const QString caption = b->text();
      // A button without a caption is listed by its object name, so it cannot vanish from the
      // result as an empty word.
      out << (caption.isEmpty() ? b->objectName() : caption);
    }
  return out.join(' ');
}

QString differencesFromState(MainWindow& w) {
  const WindowState& s = w.logic().state();
  QStringList out;
  for (std::size_t i = 0; i < kCtlCount; ++i) {
    const Ctl c = Ctl(i);
    QWidget* widget = w.control(c);
    // Relies on the fields being the first values of Ctl, in front of the other controls.
    const bool field = i < kFields.size();
    // The last test looks inverted but is not: hidden and visible being equal is the
    // contradiction, so equality reports the control.
    if ((field && ViewAdapterProbe::Caption(w.view(), c) != s.text(c)) ||
        (c == Ctl::lblUnit && ViewAdapterProbe::Caption(w.view(), c) != s.unitCaption()) ||
        ViewAdapterProbe::BackColor(w.view(), c) != s.backColor(c) || widget->isEnabled() != (s.enabled(c) == kTrue) ||
        widget->isHidden() == (s.visible(c) == kTrue))
      out << widget->objectName();
  }
  return out.join('\n');
}

QString snapshot(MainWindow& w) {
  QStringList out;
  for (std::size_t i = 0; i < kCtlCount; ++i) {
    const Ctl c = Ctl(i);
    QWidget* widget = w.control(c);
    out << QString("%1 '%2' back=%3 enabled=%4 visible=%5")
               .arg(widget->objectName(), QString::fromStdU16String(ViewAdapterProbe::Caption(w.view(), c)),
                    code(ViewAdapterProbe::BackColor(w.view(), c)))
               .arg(widget->isEnabled())
               .arg(!widget->isHidden());
  }
  const frmMain& f = w.logic();
  // 17 significant digits tell any two different doubles apart, so a tiny change in a stored value
  // still shows up in a comparison.
  out << QString("dblSeconds=%1 dblSeconds1=%2 strOperator='%3' strUniton='%4' blnDisplaychange=%5")
             .arg(f.dblSeconds, 0, 'g', 17)
             .arg(f.dblSeconds1, 0, 'g', 17)
             .arg(QString::fromStdU16String(f.state().strOperator()), QString::fromStdU16String(f.strUniton))
             .arg(f.blnDisplaychange);
  return out.join('\n');
}

}  // namespace tivaro::testing
