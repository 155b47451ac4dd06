// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window on the offscreen platform: layout, start state, entry
// editing, "CE", activation, colours and keys, driven by real clicks.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "form_probe.h"
#include "qt_test_main.h"
#include "shell/window/layout.h"
#include "window_driver.h"

using namespace tivaro;
using namespace tivaro::testing;

namespace {
// Drives a freshly opened main window through step sequences and compares what its widgets show
// with tables of expected texts, colours, focus and menu entries. init() opens the window and
// records its start snapshot, the test sends steps with run() and reads back with fieldTexts(),
// inputField() or snapshot(), and cleanup() destroys the window. Colours are checked on two
// levels: the code the view recorded, and the palette colour the widget has once pending events
// are done. Tests that open a modal window set up its handling before the step that opens it,
// because that step returns only when the window is closed.
const QString kStartTexts = "0|0|0|0|0|00:00:00";

// Colours are drawn once the event that set them is done.
QColor drawnBack(QWidget* w) {
  QCoreApplication::processEvents();
  return w->palette().color(w->backgroundRole());
}
// The widget names its own role, so a label and a button are each read in the colour they draw
// their text with.
QColor drawnText(QWidget* w) {
  QCoreApplication::processEvents();
  return w->palette().color(w->foregroundRole());
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted. The
// weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 +
// 0.05). The lighter colour goes on top, so the order of the arguments does not matter.
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

// QTest runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. init() and cleanup() run around each table row, so no row sees what another
// one did to the window.
class WindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> w;
  // The window's state right after opening, for the tests that expect a return to it or no change
  // from it.
  QString startSnapshot;

 private slots:
  // If this fails, QTest skips the test function, so the tests can use the window without checking
  // the pointer again.
  void init() {
    w = openWindow();
    QVERIFY(w);
    startSnapshot = snapshot(*w);
  }
  void cleanup() { w.reset(); }

  void startState() {
    QCOMPARE(fieldTexts(*w), kStartTexts);
    QCOMPARE(inputField(*w), QString("lblInputDecimal"));
    QCOMPARE(visibleIndicators(*w), QString("Sekunde"));
    // Listed in the order of Ctl, not as they lie on the keypad. The comma is off because the unit
    // is seconds, the colon because the input field is the decimal one.
    QCOMPARE(disabledButtons(*w), QString(": ,"));
    QCOMPARE(w->logic().strUniton, Text(u"ss"));
    QCOMPARE(ViewAdapterProbe::BackColor(w->view(), Ctl::lblUnit), kWindowBackground);
    for (Ctl c : kIndicators) QCOMPARE(ViewAdapterProbe::BackColor(w->view(), c), kWindowBackground);
    // With the decimal field highlighted, the five other fields must have the plain colour;
    // inputField() relies on exactly one highlight.
    for (Ctl c : {Ctl::lblYears, Ctl::lblMonths, Ctl::lblWeeks, Ctl::lblDays, Ctl::lblHhmmss})
      QCOMPARE(ViewAdapterProbe::BackColor(w->view(), c), kButtonFace);
    // Highlight and plain colour as the theme draws them.
    QCOMPARE(drawnBack(w->control(Ctl::lblInputDecimal)), w->palette().color(QPalette::Base));
    QCOMPARE(drawnBack(w->control(Ctl::lblUnit)), w->palette().color(QPalette::Base));
    QCOMPARE(drawnBack(w->control(Ctl::lblYears)), w->palette().color(QPalette::Button));
  }

  void entry_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("texts");
    // Seconds keep "," disabled, so comma rows step to minutes first.
    QTest::addRow("digits, comma, digit") << "Einheit 12,5"
                                          << "12,5|0|0|0|0|00:00:00";
    // A comma typed on the initial 0 is appended to it, giving "0,7", whereas a digit typed there
    // replaces the 0.
    QTest::addRow("comma first") << "Einheit ,7"
                                 << "0,7|0|0|0|0|00:00:00";
    // Entry takes the second comma as it comes and the text stays "5,,".
    QTest::addRow("second comma, no warning") << "Einheit 5,,"
                                              << "5,,|0|0|0|0|00:00:00";
    QTest::addRow("count field") << "Tab 30"
                                 << "0|30|0|0|0|00:00:00";
    // Five field steps lead from the decimal field past years, months, weeks and days to the time
    // field.
    QTest::addRow("time field") << "Tab*5 12:30:00"
                                << "0|0|0|0|0|12:30:00";
    // Back takes one character off, so the 5 is appended to "00:00:0". Without the back, a first
    // digit replaces the zeros, as the row above shows.
    QTest::addRow("time field after back") << "Tab*5 < 5"
                                           << "0|0|0|0|0|00:00:05";
    // The first digit after a result starts a new entry: 90 is replaced by 5, and the 00:01:30
    // shown for it goes back to zeros.
    QTest::addRow("digit after a result") << "90 = 5"
                                          << "5|0|0|0|0|00:00:00";
    QTest::addRow("back from 12,5") << "Einheit 12,5 <"
                                    << "12,|0|0|0|0|00:00:00";
    // Taking off the last character gives the field's start text, never an empty field.
    QTest::addRow("back from one digit") << "7 <" << kStartTexts;
    QTest::addRow("back in time field, one digit") << "Tab*5 7 <" << kStartTexts;
    // Only one character goes, so the text is for the moment not a full time: "12:30:0".
    QTest::addRow("back in time field") << "Tab*5 12:30:00 <"
                                        << "0|0|0|0|0|12:30:0";
    QTest::addRow("clear decimal") << "12 C" << kStartTexts;
    QTest::addRow("clear count field") << "Tab 3 C" << kStartTexts;
    QTest::addRow("clear time field") << "Tab*5 12 C" << kStartTexts;
  }
  void entry() {
    QFETCH(QString, steps);
    QFETCH(QString, texts);
    run(*w, steps);
    QCOMPARE(fieldTexts(*w), texts);
  }

  void entryFocusAndPressFlash() {
    run(*w, "Einheit 1 ,");
    // A mouse click would leave the focus on the clicked button, and Enter would then press that
    // button again. The entry moves the focus on to "=", so that Enter calculates.
    QCOMPARE(QApplication::focusWidget(), w->control(Ctl::btnSum));
    // Both buttons were lit during their press and must have their plain colour code back
    // afterwards.
    for (Ctl c : {Ctl::btnLetter1, Ctl::btnDecimalpoint})
      QCOMPARE(ViewAdapterProbe::BackColor(w->view(), c), kButtonFace);
    // Enter now runs "=": "1," minutes read as 1 and shown again.
    run(*w, "key:Enter");
    QCOMPARE(fieldTexts(*w), QString("1|0|0|0|0|00:01:00"));
  }

  // A flash set and restored within one press leaves every widget's palette,
  // and with it the style's pixmap cache keys, as it was: a long session of
  // digits costs no memory.
  void pressFlashMintsNoPalette() {
    run(*w, "Einheit");  // minutes, so "," is enabled too
    auto paletteKeys = [&] {
      QCoreApplication::processEvents();
      QList<qint64> keys;
      // Cache keys are compared rather than colours, since a palette that is set and put back gets
      // a new key even if it looks the same. Pending events are run first, so that colours drawn
      // late are counted as well.
      for (std::size_t i = 0; i < kCtlCount; ++i) keys << w->control(Ctl(i))->palette().cacheKey();
      return keys;
    };
    const QList<qint64> before = paletteKeys();
    // Enters digits by mouse and by keyboard, with the comma and C in between, and ends with C so
    // that the same field stays highlighted as before.
    run(*w, "1234567890, key:5 key:7 C 1234567890, C");
    QCOMPARE(paletteKeys(), before);
    // A real change of colour is still drawn.
    run(*w, "Tab");
    QCOMPARE(drawnBack(w->control(Ctl::lblYears)), w->palette().color(QPalette::Base));
  }

  // Each row leaves something different for CE to undo: another input field, another unit, an
  // operator still waiting, a negative result, or a count typed after a result.
  void clearEverything_data() {
    QTest::addColumn<QString>("steps");
    QTest::addRow("input field hh:mm:ss") << "Tab*5 12:3";
    // Five unit steps from seconds arrive at months.
    QTest::addRow("unit months") << "Einheit*5 4";
    QTest::addRow("pending minus") << "10 - 3";
    QTest::addRow("negative result") << "20 - 50 =";
    QTest::addRow("count field after a result") << "Einheit 2 + 1 = Tab*2 7";
  }
  void clearEverything() {
    QFETCH(QString, steps);
    run(*w, steps);
    // Shows that the steps really changed something; otherwise the comparison after CE would pass
    // even if CE did nothing.
    QVERIFY(snapshot(*w) != startSnapshot);
    run(*w, "CE");
    QCOMPARE(snapshot(*w), startSnapshot);
  }

  void disabledButtonDoesNothing_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("target");
    QTest::addRow("colon at start") << ""
                                    << "btnDoublepoint";
    QTest::addRow("comma in seconds") << "12"
                                      << "btnDecimalpoint";
    // 20 - 50 gives a negative time, after which both the digits and "=" are disabled until the
    // state is cleared.
    QTest::addRow("digit after negative") << "20 - 50 ="
                                          << "btnLetter(5)";
    QTest::addRow("equals after negative") << "20 - 50 ="
                                           << "btnSum";
    // The unit belongs to the decimal field, so its button is off while a count field takes the
    // input.
    QTest::addRow("unit in count field") << "Tab 4"
                                         << "btnUnit";
  }
  void disabledButtonDoesNothing() {
    QFETCH(QString, steps);
    QFETCH(QString, target);
    run(*w, steps);
    QPushButton* b = button(*w, target);
    QVERIFY(b && !b->isEnabled());
    const QString before = snapshot(*w);
    // Clicked directly, because run() fails the test on a disabled button, and here the click
    // without effect is the point.
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(snapshot(*w), before);
  }

  // Activation comes again after a message box, another program or the info
  // window; the offscreen platform only sends it when the active window changes.
  void laterActivationChangesNothing_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("viaInfo");  // else another window takes the activation
    QTest::addRow("minutes, count field") << "Einheit 1,5 Tab" << false;
    QTest::addRow("negative result") << "20 - 50 =" << false;
    QTest::addRow("info window, minutes") << "Einheit 1,5 Tab" << true;
    QTest::addRow("info window, negative result") << "20 - 50 =" << true;
  }
  void laterActivationChangesNothing() {
    QFETCH(QString, steps);
    QFETCH(bool, viaInfo);
    run(*w, steps);
    const QString before = snapshot(*w);
    // Declared outside the branch so that it lives until the main window is activated again. If it
    // were destroyed at the end of the branch, the activation could come back by itself before
    // activateWindow() asks for it.
    QWidget other;
    if (viaInfo) {
      ExpectedModal expected;  // the info window, closed below
      bool closed = false;
      // Must be set before the action is triggered: trigger() returns only once the info window is
      // closed, and this timer fires inside that window's own event loop to close it.
      QTimer::singleShot(0, [&closed] {
        if (QWidget* info = QApplication::activeModalWidget()) closed = info->close();
      });
      w->findChild<QAction*>("mnuinfo")->trigger();
      // Without this check the test would also pass if the info window had never opened and the
      // activation had never changed.
      QVERIFY(closed);
    } else {
      other.show();
      other.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(snapshot(*w), before);
  }

  void windowFrame() {
    QCOMPARE(w->objectName(), QString("frmMain"));
    QCOMPARE(w->windowTitle(), QString("Tivaro"));
    // Sizes are written in twips, 15 to a pixel, so the client area is 420 by 532 pixels.
    QCOMPARE(w->centralWidget()->size(), QSize(6300 / 15, 7980 / 15));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    QTRY_VERIFY(!w->windowIcon().isNull());  // set right after the first frame
    QCOMPARE(w->control(Ctl::lblYears)->font().pointSizeF(), 9.75);
    QVERIFY(!w->control(Ctl::lblYears)->font().bold());
    QVERIFY(w->control(Ctl::btnLetter7)->font().bold());
    QVERIFY(!button(*w, "btnBack")->icon().isNull());
  }

  // Positions and sizes are in twips, relative to the container named in the row. For fraDezimal,
  // 120, 2760, 6015 and 1575 become 8, 184, 401 and 105 pixels; the values divide by 15 without a
  // remainder.
  void geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");
    QTest::addRow("fraDezimal") << "fraDezimal"
                                << "client" << QRect(120, 2760, 6015, 1575);
    QTest::addRow("lblHhmmss") << "lblHhmmss"
                               << "fraZeit" << QRect(120, 2160, 3015, 375);
    QTest::addRow("lblHhmmss1") << "lblHhmmss1"
                                << "fraZeit" << QRect(3360, 2160, 2535, 375);
    QTest::addRow("lblUnit") << "lblUnit"
                             << "fraDezimal" << QRect(120, 720, 5775, 735);
    QTest::addRow("lblAyear") << "lblAyear"
                              << "fraDezimal" << QRect(240, 960, 495, 255);
    QTest::addRow("btnBack") << "btnBack"
                             << "client" << QRect(4080, 4560, 1455, 495);
    QTest::addRow("btnLetter(3)") << "btnLetter(3)"
                                  << "client" << QRect(240, 6360, 855, 495);
    QTest::addRow("btnTab") << "btnTab"
                            << "client" << QRect(2160, 6960, 1815, 495);
  }
  void geometry() {
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, twips);
    auto* c = w->findChild<QWidget*>(name);
    QVERIFY(c);
    // geometry() counts from the parent's corner, so the rectangle means something only if the
    // parent is the expected one.
    QCOMPARE(c->parentWidget()->objectName(), container);
    QCOMPARE(c->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
  }

  void indicatorsInFrontOfPanel() {
    QWidget* panel = w->control(Ctl::lblUnit);
    QWidget* second = w->control(Ctl::lblASecond);
    const QPoint inside = second->geometry().center();
    // childAt() gives the topmost visible child at a point. Seconds are the start unit, so this
    // indicator is visible and has to win over the panel that lies under it.
    QCOMPARE(panel->parentWidget()->childAt(inside), second);
  }

  // Every unit word is drawn whole inside its indicator: no ink at the edges.
  void indicatorWordsFit() {
    for (Ctl c : kIndicators) {
      // Only the current unit's indicator is visible at first, so each one is switched on before
      // its picture is taken.
      w->view().setVisible(c, kTrue);
      QWidget* label = w->control(c);
      const QImage img = label->grab().toImage();
      // Any pixel in the first or last column that differs from the background counts as ink,
      // which means the word reaches the edge and may be cut off.
      const QRgb back = drawnBack(label).rgb();
      for (int y = 0; y < img.height(); ++y)
        for (int x : {0, img.width() - 1})
          QVERIFY2(img.pixel(x, y) == back, qPrintable(label->objectName() + QString(" has ink at x=%1").arg(x)));
    }
  }

  // Every caption of the layout table is drawn whole in its control, with the
  // fonts this system has (the test also runs under a DejaVu-only fontconfig).
  void captionsFit_data() {
    QTest::addColumn<QString>("name");
    // The rows come from the layout table itself, so a control added there with a caption is
    // tested without a change here. Fields, indicators and the panel are left out because their
    // texts are not fixed captions of this kind; the indicators have their own test above.
    for (const shell::ControlSpec& row : shell::mainLayout()) {
      if (row.caption.empty() || row.kind == shell::Kind::Field || row.kind == shell::Kind::Indicator ||
          row.kind == shell::Kind::Panel)
        continue;
      const QString name = QString::fromUtf8(row.name.data(), qsizetype(row.name.size()));
      QTest::addRow("%s", qPrintable(name)) << name;
    }
  }
  void captionsFit() {
    QFETCH(QString, name);
    auto* c = w->findChild<QWidget*>(name);
    QVERIFY(c);
    QString text;
    // The room for text depends on the kind of control: a label offers its contents rectangle, a
    // group box its width less the padding of the title, a button its width less the frame on both
    // sides.
    int room = 0;
    if (auto* label = qobject_cast<QLabel*>(c)) {
      text = label->text();
      room = label->contentsRect().width();
    } else if (auto* frame = qobject_cast<QGroupBox*>(c)) {
      text = frame->title();
      room = frame->width() - 12;  // the caption's box starts 6 px in and pads 6 px
    } else if (auto* button = qobject_cast<QPushButton*>(c)) {
      // The '&' only marks the access key and is not drawn, so it must not count towards the
      // width.
      text = QString(button->text()).remove('&');
      room = button->width() - 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    // Also catches a control of a kind that none of the branches above handles, since its text
    // stays empty.
    QVERIFY2(!text.isEmpty(), qPrintable(name));
    const int needed = c->fontMetrics().horizontalAdvance(text);
    QVERIFY2(needed <= room, qPrintable(QString("\"%1\" needs %2 px, has %3 px in %4")
                                            .arg(text)
                                            .arg(needed)
                                            .arg(room)
                                            .arg(QFontInfo(c->font()).family())));
  }

  // The tips of C and CE name the key that does the same, the time field's tip gives the order of
  // its parts, and a digit must have no tip at all.
  void toolTips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    QTest::addRow("C") << "btnClear"
                       << "Entf";
    QTest::addRow("CE") << "btnClearext"
                        << "Esc";
    QTest::addRow("Einheit") << "btnUnit"
                             << "Einheit (F2)";
    QTest::addRow("time field") << "lblHhmmss"
                                << "Stunde:Minute:Sekunde";
    QTest::addRow("digit") << "btnLetter(1)"
                           << "";
  }
  void toolTips() {
    QFETCH(QString, name);
    QFETCH(QString, tip);
    QCOMPARE(w->findChild<QWidget*>(name)->toolTip(), tip);
  }

  void accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spoken");
    QTest::addRow("years") << "lblYears"
                           << "Jahre";
    QTest::addRow("time") << "lblHhmmss"
                          << "Stunden:Minuten:Sekunden";
    // The spoken name carries the unit of the decimal field, so it changes with the unit;
    // multiplyAndDivide() follows it through minutes and the factor.
    QTest::addRow("decimal") << "lblInputDecimal"
                             << "Dezimal, Sekunden";
    // The button shows an icon, which a screen reader cannot read out, so it needs a spoken name
    // of its own.
    QTest::addRow("back") << "btnBack"
                          << "Rücktaste";
    QTest::addRow("unit") << "btnUnit"
                          << "Einheit";
    QTest::addRow("digit") << "btnLetter(0)"
                           << "0";
    QTest::addRow("equals") << "btnSum"
                            << "=";
  }
  void accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, spoken);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w->findChild<QWidget*>(name));
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Name), spoken);
  }

  void menus() {
    // Captions as shown: the '&' marks only the access key; after a tab come the keys.
    auto shown = [](QAction* a) { return QString(a->text()).remove('&').section('\t', 0, 0); };
    // mnemonic() turns "&Kopieren" into Alt+K, so the access key is compared by what it does and
    // not by where the '&' stands.
    auto accessKey = [](QAction* a) { return QKeySequence::mnemonic(a->text()).toString(); };
    QStringList titles, titleKeys;
    for (QAction* a : w->menuBar()->actions()) {
      titles << shown(a);
      titleKeys << accessKey(a);
    }
    QCOMPARE(titles, QStringList({"Bearbeiten", "Rechnen", "Ansicht", "?"}));
    QCOMPARE(titleKeys, QStringList({"Alt+B", "Alt+R", "Alt+A", "Alt+?"}));
    // "×" and "÷" for mouse users, with the keys that run them shown.
    auto* calc = w->findChild<QMenu*>("mnucalc");
    QVERIFY(calc);
    QStringList calcShown;
    for (QAction* a : calc->actions())
      calcShown << shown(a) + " " + accessKey(a) + " " + a->shortcut().toString(QKeySequence::NativeText);
    QCOMPARE(calcShown, QStringList({"Mal Alt+M *", "Geteilt durch Alt+G /"}));
    auto* edit = w->findChild<QMenu*>("mnuedit");
    QVERIFY(edit);
    QStringList editShown;
    for (QAction* a : edit->actions()) editShown << (a->isSeparator() ? "-" : shown(a) + " " + accessKey(a));
    // "Rückgängig" and the menu "Rechnen" can both have Alt+R: an access key has to be unique only
    // among the entries of one menu, or among the menu titles.
    QCOMPARE(editShown, QStringList({"Rückgängig Alt+R", "Wiederholen Alt+W", "-", "Kopieren Alt+K", "Einfügen Alt+E",
                                     "Als Dauer einfügen Alt+D", "Als Summe einfügen Alt+S"}));
    auto* help = w->findChild<QMenu*>("mnuhelp");
    QVERIFY(help);
    QStringList items;
    for (QAction* a : help->actions())
      items << (a->isSeparator() ? "-" : shown(a) + " " + accessKey(a)) + "/" + a->objectName();
    QCOMPARE(items, QStringList({"Hilfe Alt+H/mnuhelphelp", "-/mnustripline1", "Info Alt+I/mnuinfo"}));
    auto* copy = w->findChild<QAction*>("mnueditcopy");
    auto* paste = w->findChild<QAction*>("mnueditpaste");
    QVERIFY(copy && paste);
    QCOMPARE(shown(copy), QString("Kopieren"));
    QCOMPARE(shown(paste), QString("Einfügen"));
    QCOMPARE(accessKey(copy), QString("Alt+K"));
    QCOMPARE(accessKey(paste), QString("Alt+E"));
    QCOMPARE(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QCOMPARE(paste->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));

    // The duration paste comes right after "Einfügen", with an access key of
    // its own in its menu.
    const QList<QAction*> editItems = edit->actions();
    const auto at = editItems.indexOf(paste);
    // indexOf() gives -1 for a missing item, and two entries have to follow it, so both list
    // accesses below stay within range.
    QVERIFY(at >= 0 && at + 2 < editItems.size());
    QAction* duration = editItems[at + 1];
    QCOMPARE(duration->objectName(), QString("mnueditpasteduration"));
    QCOMPARE(shown(duration), QString("Als Dauer einfügen"));
    QCOMPARE(accessKey(duration), QString("Alt+D"));
    QCOMPARE(duration->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    QAction* sum = editItems[at + 2];
    QCOMPARE(sum->objectName(), QString("mnueditpastesum"));
    QCOMPARE(sum->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
    // Collects the access keys seen so far. A key used twice would make the menu only move between
    // the two items instead of running one.
    QStringList editKeys;
    for (QAction* a : editItems)
      if (!a->isSeparator()) {
        QVERIFY2(!editKeys.contains(accessKey(a)), qPrintable(shown(a)));
        editKeys << accessKey(a);
      }
  }

  // Each item shows its keys in the menu: its shortcut, or for "Hilfe" F1,
  // which the window's key handling runs (as a shortcut it would run twice).
  void menuItemsShowTheirKeys_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keys");  // as the menu shows them, in Qt's portable names
    QTest::addRow("Rückgängig") << "mnueditundo"
                                << "Ctrl+Z";
    QTest::addRow("Wiederholen") << "mnueditredo"
                                 << "Ctrl+Y";
    QTest::addRow("Kopieren") << "mnueditcopy"
                              << "Ctrl+C";
    QTest::addRow("Einfügen") << "mnueditpaste"
                              << "Ctrl+V";
    QTest::addRow("Als Dauer einfügen") << "mnueditpasteduration"
                                        << "Ctrl+Shift+V";
    QTest::addRow("Verlauf") << "mnuviewhistory"
                             << "Ctrl+H";
    QTest::addRow("Hilfe, without a shortcut of its own") << "mnuhelphelp"
                                                          << "F1";
    QTest::addRow("Info, the one item without keys") << "mnuinfo"
                                                     << "";
  }
  void menuItemsShowTheirKeys() {
    QFETCH(QString, name);
    QFETCH(QString, keys);
    auto* a = w->findChild<QAction*>(name);
    QVERIFY(a);
    // Shown after a tab in the item's text, which a screen reader reads too,
    // and the same keys as the shortcut.
    const QString tabbed = a->text().section('\t', 1);
    // Read in the system's own key names and written in Qt's portable ones, so the comparison
    // holds whatever language the names are shown in. An item without a tab gives an empty text,
    // which is what "Info" expects.
    QCOMPARE(QKeySequence::fromString(tabbed, QKeySequence::NativeText).toString(QKeySequence::PortableText), keys);
    if (!a->shortcut().isEmpty()) QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), keys);
    if (name == u"mnuhelphelp") QVERIFY2(a->shortcuts().isEmpty(), "F1 reaches the window's key handling alone");
  }

  // "×" and "÷" from their menu items and from the keys the menu shows, each
  // run once: the unit panel then names the factor, and so does the input
  // field's spoken name, until "=" gives the duration.
  void multiplyAndDivide_data() {
    QTest::addColumn<QString>("how");
    QTest::addRow("main-block keys") << "keys";
    QTest::addRow("keypad keys") << "keypad";
    QTest::addRow("menu") << "menu";
  }
  void multiplyAndDivide() {
    QFETCH(QString, how);
    auto* calc = w->findChild<QMenu*>("mnucalc");
    QVERIFY(calc);
    // Takes both the operator key and the menu's access key and uses the one the row asks for, so
    // the three ways share the same checks.
    auto choose = [&](Qt::Key key, Qt::Key accessKey) {
      if (how == "menu") {
        // The menu opens and closes through the event loop, hence the waits: a key sent too early
        // would not reach the menu.
        w->menuBar()->setActiveAction(calc->menuAction());
        QTRY_VERIFY(calc->isVisible());
        QTest::keyClick(calc, accessKey);
        QTRY_VERIFY(!calc->isVisible());
      } else {
        // Through the shortcut map, as a real key press goes.
        QWidget* target = w->focusWidget() ? w->focusWidget() : w.get();
        QTest::keyClick(target, key, how == "keypad" ? Qt::KeypadModifier : Qt::NoModifier);
      }
    };
    auto decimalName = [&] {
      return QAccessible::queryAccessibleInterface(w->control(Ctl::lblInputDecimal))->text(QAccessible::Name);
    };
    MessageBoxCatcher boxes;
    run(*w, "Einheit 42");
    choose(Qt::Key_Asterisk, Qt::Key_M);
    QCOMPARE(fieldTexts(*w), QString("0|0|0|0|0|00:00:00"));
    QCOMPARE(ViewAdapterProbe::Caption(w->view(), Ctl::lblUnit), Text(u"Faktor (×)"));
    // A factor is a plain number, so no unit indicator may be visible while it is typed.
    QCOMPARE(visibleIndicators(*w), QString());
    QCOMPARE(decimalName(), QString("Dezimal, Faktor"));
    run(*w, "12 =");
    // 42 minutes times 12 are 504 minutes, shown as 08:24:00. The unit panel loses its caption and
    // the minutes indicator returns.
    QCOMPARE(fieldTexts(*w), QString("504|0|0|0|0|08:24:00"));
    QCOMPARE(ViewAdapterProbe::Caption(w->view(), Ctl::lblUnit), Text());
    QCOMPARE(visibleIndicators(*w), QString("Minute"));
    QCOMPARE(decimalName(), QString("Dezimal, Minuten"));
    choose(Qt::Key_Slash, Qt::Key_G);
    QCOMPARE(ViewAdapterProbe::Caption(w->view(), Ctl::lblUnit), Text(u"Teiler (÷)"));
    run(*w, "4 =");
    // The result is the next operand: 504 divided by 4 is 126 minutes, or 02:06:00.
    QCOMPARE(fieldTexts(*w), QString("126|0|0|0|0|02:06:00"));
    QCOMPARE(boxes.seen.size(), std::size_t(0));
    // Beyond the values checked one by one, the widgets must agree with the logic's state in text,
    // colour, enabled and visible state.
    QCOMPARE(differencesFromState(*w), QString());
  }

  // The menu item and its shortcut both run the duration paste once: the value
  // lands in the input field with the pending operator kept, and a text that
  // is no duration gives one warning box and changes nothing.
  void pasteDuration_data() {
    QTest::addColumn<QString>("how");
    QTest::addRow("shortcut") << "key:Ctrl+Shift+V";
    QTest::addRow("menu") << "menu";
  }
  void pasteDuration() {
    QFETCH(QString, how);
    auto paste = [&](const QString& text) {
      QGuiApplication::clipboard()->setText(text);
      if (how == "menu") {
        auto* edit = w->findChild<QMenu*>("mnuedit");
        auto* item = w->findChild<QAction*>("mnueditpasteduration");
        QVERIFY(edit && item);
        // Chosen as a user does: the menu opened, the item picked by its access key.
        w->menuBar()->setActiveAction(edit->menuAction());
        QTRY_VERIFY(edit->isVisible());
        QTest::keyClick(edit, Qt::Key_D);
        QTRY_VERIFY(!edit->isVisible());
      } else {
        run(*w, how);
      }
    };
    MessageBoxCatcher boxes;
    // Two unit steps set hours, so the pasted 30 minutes arrive as 0,5 and the waiting plus gives
    // 1,5 hours, or 01:30:00.
    run(*w, "Einheit*2 1 +");
    paste("30 min");
    QCOMPARE(fieldTexts(*w), QString("0,5|0|0|0|0|00:00:00"));
    run(*w, "=");
    QCOMPARE(fieldTexts(*w), QString("1,5|0|0|0|0|01:30:00"));
    run(*w, "Tab");
    // With a count field as input, the duration is spread over the count fields and the time
    // field. The decimal field keeps its 1,5 and years stays the input field.
    paste("2 Tage 03:00:00");
    QCOMPARE(fieldTexts(*w), QString("1,5|0|0|0|2|03:00:00"));
    QCOMPARE(inputField(*w), QString("lblYears"));
    QCOMPARE(boxes.seen.size(), std::size_t(0));

    // Taken after the successful pastes, so the refused text is shown to leave a filled window as
    // it was, and not just an empty one.
    const QString before = snapshot(*w);
    paste("1.500");
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen.front().title, QString("Warnung"));
    QCOMPARE(boxes.seen.front().text, QString("Dies ist keine Dauer !"));
    QCOMPARE(boxes.seen.front().icon, QMessageBox::Critical);
    QVERIFY(boxes.seen.front().onlyOk);
    QCOMPARE(snapshot(*w), before);
  }

  // Its shortcut sums a column into the input field, the operator kept; the
  // history shows the block.
  void pasteSumShortcut() {
    MessageBoxCatcher boxes;
    // 8:15 and 7:45 make 16:00, and 9:00 more makes 25:00. The line break at the end must not
    // count as a further entry.
    QGuiApplication::clipboard()->setText("8:15\r\n7:45\r\n9:00\r\n");
    run(*w, "Einheit*2 1 + key:Ctrl+Alt+V");
    QCOMPARE(fieldTexts(*w), QString("25|0|0|0|0|00:00:00"));
    // The history line gives the sum in the current unit and split up: 25 hours are 1 day and
    // 01:00:00.
    QCOMPARE(QString::fromStdU16String(w->logic().history().lines().back().text),
             QString("Summe 25 Stunden  |  0 Jahre 0 Monate 0 Wochen 1 Tag 01:00:00"));
    run(*w, "=");
    // The waiting 1 + is still there after the paste, so "=" gives 26 hours: 1 day and 02:00:00.
    QCOMPARE(fieldTexts(*w), QString("26|0|0|0|1|02:00:00"));
    QCOMPARE(boxes.seen.size(), std::size_t(0));
  }

  void backColor_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("backRole");  // -1: the code is an RGB value
    QTest::addColumn<int>("textRole");
    // Codes with the top bit set stand for a colour of the theme and are expected in the palette
    // role given here, together with the text role that belongs to it.
    QTest::addRow("field, window background")
        << "lblYears" << uint(0x80000005) << int(QPalette::Base) << int(QPalette::Text);
    QTest::addRow("field, button face") << "lblInputDecimal" << uint(0x8000000F) << int(QPalette::Button)
                                        << int(QPalette::ButtonText);
    QTest::addRow("indicator, 3D dark shadow")
        << "lblAhour" << uint(0x80000015) << int(QPalette::Shadow) << int(QPalette::BrightText);
    QTest::addRow("digit, 3D dark shadow")
        << "btnLetter(4)" << uint(0x80000015) << int(QPalette::Shadow) << int(QPalette::BrightText);
    QTest::addRow("digit, window background")
        << "btnLetter(4)" << uint(0x80000005) << int(QPalette::Base) << int(QPalette::Text);
    // The lowest byte of an RGB code is red: 0x000080FF is red FF, green 80, blue 00, hence the
    // QColor(0xFF, 0x80, 0x00) expected below.
    QTest::addRow("panel, RGB") << "lblUnit" << uint(0x000080FF) << -1 << -1;
  }
  void backColor() {
    QFETCH(QString, name);
    QFETCH(uint, code);
    QFETCH(int, backRole);
    QFETCH(int, textRole);
    const Ctl c = *ctlByName(name.toStdString());
    w->view().setBackColor(c, code);
    QCOMPARE(ViewAdapterProbe::BackColor(w->view(), c), Color(code));
    QWidget* widget = w->control(c);
    const QPalette theme = w->palette();
    if (backRole < 0) {
      QCOMPARE(drawnBack(widget), QColor(0xFF, 0x80, 0x00));
    } else {
      // Compared with the window's palette and not with fixed values, so the test holds under
      // whatever theme is set.
      QCOMPARE(drawnBack(widget), theme.color(QPalette::ColorRole(backRole)));
      QCOMPARE(drawnText(widget), theme.color(QPalette::ColorRole(textRole)));
    }
  }

  // A standard button keeps the system's button colours; only its code changes.
  void standardButtonKeepsSystemColours() {
    QPushButton* comma = button(*w, "btnDecimalpoint");
    const QPalette before = comma->palette();
    w->view().setBackColor(Ctl::btnDecimalpoint, k3DDarkShadow);
    QCOMPARE(ViewAdapterProbe::BackColor(w->view(), Ctl::btnDecimalpoint), k3DDarkShadow);
    // The digit buttons in the table above take on the colour; this one only records the code,
    // with its palette and background filling untouched.
    QVERIFY(comma->palette() == before);
    QVERIFY(!comma->autoFillBackground());
  }

  void darkThemeStaysReadable() {
    // The palette belongs to the whole application, so it is kept here and put back at the end;
    // otherwise the dark colours would carry over into the tests that follow.
    const QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Shadow, QColor(0x05, 0x05, 0x05));
    dark.setColor(QPalette::BrightText, QColor(0xff, 0xff, 0xff));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();  // the change reaches the widgets as posted events
    run(*w, "Tab");                     // a highlighted and a plain field of each kind
    for (Ctl c :
         {Ctl::lblInputDecimal, Ctl::lblYears, Ctl::lblHhmmss, Ctl::lblUnit, Ctl::lblASecond, Ctl::btnLetter5}) {
      QWidget* widget = w->control(c);
      QVERIFY2(luminance(drawnBack(widget)) < 0.1, widget->objectName().toLatin1());
      // 7 is the WCAG ratio for enhanced contrast. The button colours set above, f0f0f0 on 3c3c3c,
      // reach about 9.7, and the field colours, f0f0f0 on 1e1e1e, about 14.6.
      QVERIFY2(contrast(drawnBack(widget), drawnText(widget)) > 7.0, widget->objectName().toLatin1());
    }
    QCOMPARE(drawnBack(w->control(Ctl::lblYears)), dark.color(QPalette::Base));
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    // The way back is checked as well: a highlighted field must follow the theme again and not
    // keep the dark colour it was given.
    QCOMPARE(drawnBack(w->control(Ctl::lblYears)), light.color(QPalette::Base));
  }

  void keys_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("field");
    // Each key runs once, also when a button has the focus and the key would
    // travel on to its parents.
    QTest::addRow("digit key") << "key:5"
                               << "5|0|0|0|0|00:00:00"
                               << "lblInputDecimal";
    // The click on CE leaves the focus there, so the digit keys reach a button first and must
    // still be entered, once each.
    QTest::addRow("digit key, focus on CE") << "CE key:5 key:7"
                                            << "57|0|0|0|0|00:00:00"
                                            << "lblInputDecimal";
    QTest::addRow("Tab key runs the field step") << "CE key:Tab" << kStartTexts << "lblYears";
    QTest::addRow("Enter presses =") << "90 + 30 key:Enter"
                                     << "120|0|0|0|0|00:02:00"
                                     << "lblInputDecimal";
    QTest::addRow("keypad Enter presses =") << "90 + 30 key:KPEnter"
                                            << "120|0|0|0|0|00:02:00"
                                            << "lblInputDecimal";
    // A paste clicks no button, so none takes the focus, and Enter still has to calculate: 90
    // seconds are 00:01:30.
    QTest::addRow("Enter, no focused button") << "paste:90 key:Enter"
                                              << "90|0|0|0|0|00:01:30"
                                              << "lblInputDecimal";
    // The click on the Tab button moves the input to years, spreads the 12 seconds to 00:00:12 and
    // leaves the focus on that button. Enter presses it again, so the input ends at months.
    QTest::addRow("Enter presses the focused button") << "12 Tab key:Enter"
                                                      << "12|0|0|0|0|00:00:12"
                                                      << "lblMonths";
    // With "=" disabled, Enter must do nothing: the message stays until CE or Esc clears it.
    QTest::addRow("Enter with = disabled") << "20 - 50 = key:Enter"
                                           << "Negative Zeit|0|0|0|0|00:00:00"
                                           << "lblInputDecimal";
    QTest::addRow("Esc after negative") << "20 - 50 = key:Esc" << kStartTexts << "lblInputDecimal";
    // CE clears the entry between copy and paste, so the 12 can only have come back from the
    // clipboard.
    QTest::addRow("copy and paste shortcuts") << "12 key:Ctrl+C CE key:Ctrl+V"
                                              << "12|0|0|0|0|00:00:00"
                                              << "lblInputDecimal";
    QTest::addRow("Ctrl+V stays the plain paste") << "Einheit duration:1:30 key:Ctrl+C CE Tab*5 key:Ctrl+V"
                                                  << "0|0|0|0|0|00:00:00"
                                                  << "lblHhmmss";
  }
  void keys() {
    QFETCH(QString, steps);
    QFETCH(QString, texts);
    QFETCH(QString, field);
    run(*w, steps);
    QCOMPARE(fieldTexts(*w), texts);
    QCOMPARE(inputField(*w), field);
  }

  // Qt would normally move the focus to the next widget on Tab. Here the key runs the field step
  // instead: two presses lead from decimal over years to months, while the focus stays on CE.
  void tabKeyKeepsFocus() {
    run(*w, "CE");
    QWidget* focus = QApplication::focusWidget();
    QCOMPARE(focus, w->control(Ctl::btnClearext));
    run(*w, "key:Tab key:Tab");
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(inputField(*w), QString("lblMonths"));
  }

  void keysInOtherWindowsStayThere() {
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // A digit, Esc and Tab all act on the main window when it is active, so each would show in the
    // snapshot if it got through from another window.
    QTest::keyClick(&other, Qt::Key_5);
    QTest::keyClick(&other, Qt::Key_Escape);
    QTest::keyClick(&other, Qt::Key_Tab);
    QCOMPARE(snapshot(*w), startSnapshot);
  }

  void clipboard() {
    run(*w, "Einheit 1,5 key:Ctrl+C");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("1,5"));
    // An empty clipboard must read as an empty text, not as what was copied before.
    QGuiApplication::clipboard()->clear();
    QCOMPARE(shell::DesktopServices([] {}).ClipboardGetText(kFieldClipboardBytes).text, Text());
  }

  void appPath() {
    const QString path = QString::fromStdU16String(shell::DesktopServices([] {}).AppPath());
    // The expected value is the program's folder with symbolic links resolved, without the file
    // name and without a slash at the end.
    QCOMPARE(path, QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    QVERIFY(!path.endsWith('/'));
  }

  void closeUnloads() {
    // Entering a number and changing the unit makes the logic hold the object that hasCaculate()
    // looks for. It is checked before closing, so that its absence afterwards shows that close()
    // released it.
    run(*w, "90 Einheit");
    QVERIFY(FormProbe::hasCaculate(w->logic()));
    QVERIFY(w->close());
    QVERIFY(!FormProbe::hasCaculate(w->logic()));
    QVERIFY(!FormProbe::hasHelp(w->logic()));
  }
};

// Supplies main() for the test program. The moc file has to be included after the class because it
// holds the meta-object code for a Q_OBJECT class defined in a source file.
TIVARO_QTEST_MAIN(WindowTest)
#include "window_test.moc"
