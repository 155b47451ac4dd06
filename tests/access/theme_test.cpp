// SPDX-License-Identifier: GPL-3.0-or-later
// The input field's frame cue under light and dark themes, measured from the
// pixels drawn, and Qt's own texts in German.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStyle>
#include <QTextBrowser>
#include <cmath>

#include "qt_test_main.h"
#include "shell/window/translation.h"
#include "window_driver.h"

using namespace tivaro;
using namespace tivaro::testing;

namespace {

// WCAG contrast ratio, 1 to 21.
double contrast(const QColor& a, const QColor& b) {
  auto lum = [](const QColor& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Scheme {
  QColor window, base, button, dark, highlight;
};

QPalette paletteOf(const Scheme& s) {
  QPalette p;
  p.setColor(QPalette::Window, s.window);
  p.setColor(QPalette::Base, s.base);
  p.setColor(QPalette::Button, s.button);
  p.setColor(QPalette::Dark, s.dark);
  p.setColor(QPalette::Highlight, s.highlight);
  return p;
}

// A colour scheme file as the desktop's Qt configuration tool writes it: the
// active colours in the order of the palette roles.
QPalette schemeFile(const QString& path) {
  QSettings conf(path, QSettings::IniFormat);
  const QStringList colors = conf.value(QStringLiteral("ColorScheme/active_colors")).toStringList();
  QPalette p;
  for (int role = 0; role < colors.size() && role < QPalette::NColorRoles; ++role)
    p.setColor(QPalette::ColorRole(role), QColor(colors.at(role).trimmed()));
  return p;
}

// A field as drawn: its frame (the middle of its top edge), its background
// (inside the frame, left, where the right-aligned text is not) and the window
// just above it.
struct FieldPixels {
  QColor frame, inside, window;
};
FieldPixels pixelsOf(const QImage& shot, QWidget& window, QWidget* field) {
  auto at = [&](int x, int y) { return shot.pixelColor(field->mapTo(&window, QPoint(x, y))); };
  return {at(field->width() / 2, 0), at(4, field->height() / 2), at(field->width() / 2, -2)};
}

QString ratioText(const QColor& a, const QColor& b) {
  return QStringLiteral("%1 against %2: %3:1").arg(a.name(), b.name()).arg(contrast(a, b), 0, 'f', 2);
}

}  // namespace

class ThemeTest : public QObject {
  Q_OBJECT

 private slots:
  void inputFrame_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addRow("light, the style's own") << QApplication::style()->standardPalette();
    // Base and button face nearly alike, as on common dark themes.
    QTest::addRow("dark grey") << paletteOf({"#302f2e", "#3d3d3d", "#424245", "#302f2e", "#12608a"});
    // Base and button face alike, highlight mid-grey-blue.
    QTest::addRow("equal grey") << paletteOf({"#7f7f7f", "#7f7f7f", "#7f7f7f", "#7f7f7f", "#308cc6"});
    QTest::addRow("black and yellow") << paletteOf({"#000000", "#000000", "#000000", "#ffffff", "#ffff00"});
    QTest::addRow("light, pale highlight") << paletteOf({"#f0f0f0", "#ffffff", "#e1e1e1", "#a0a0a0", "#cce8ff"});
    QTest::addRow("scheme file darker") << schemeFile(QStringLiteral("/usr/share/qt6ct/colors/darker.conf"));
    QTest::addRow("scheme file dusk") << schemeFile(QStringLiteral("/usr/share/qt6ct/colors/dusk.conf"));
    // The dark palette commonly set on the Fusion style.
    QTest::addRow("Fusion dark") << paletteOf({"#353535", "#2a2a2a", "#353535", "#232323", "#2a82da"});
  }
  void inputFrame() {
    QFETCH(QPalette, palette);
    QVERIFY(palette.color(QPalette::Highlight).isValid());
    auto w = openWindow();
    w->setPalette(palette);
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);

    // At start the decimal field takes the input; after a field step the years field does.
    struct Step {
      const char* steps;
      Ctl input, neighbour;
    };
    for (const Step& s : {Step{"", Ctl::lblInputDecimal, Ctl::lblHhmmss}, Step{"Tab", Ctl::lblYears, Ctl::lblMonths}}) {
      run(*w, s.steps);
      QCoreApplication::processEvents();  // colour codes are drawn once the event that set them is done
      const QImage shot = w->grab().toImage();
      const FieldPixels input = pixelsOf(shot, *w, w->control(s.input));
      const FieldPixels plain = pixelsOf(shot, *w, w->control(s.neighbour));
      // The cue stands out from the window, its own field and the other fields, frame and background.
      for (const QColor& other : {input.window, input.inside, plain.frame, plain.inside})
        QVERIFY2(contrast(input.frame, other) >= 3.0,
                 qPrintable((*s.steps ? s.steps : "start") + QStringLiteral(": ") + ratioText(input.frame, other)));
      // Where the theme's highlight stands out by itself, the cue is drawn in it unchanged.
      if (contrast(highlight, input.window) >= 3.0 && contrast(highlight, input.inside) >= 3.0 &&
          contrast(highlight, plain.inside) >= 3.0)
        QCOMPARE(input.frame.name(), highlight.name());
    }
  }

  // While a factor is entered the unit panel says so in a text that stands
  // out from the panel, whether the panel has the highlight colour (the
  // decimal field takes the factor) or the plain one (a time field does).
  void factorCaption_data() {
    QTest::addColumn<QPalette>("palette");
    // The schemes above set backgrounds only; a theme pairs each with its text.
    auto withText = [](QPalette p) {
      const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {{QPalette::Base, QPalette::Text},
                                                                           {QPalette::Window, QPalette::WindowText},
                                                                           {QPalette::Button, QPalette::ButtonText}};
      for (auto [back, text] : pairs) {
        const QColor b = p.color(back);
        p.setColor(text, contrast(b, Qt::white) > contrast(b, Qt::black) ? Qt::white : Qt::black);
      }
      return p;
    };
    QTest::addRow("light, the style's own") << QApplication::style()->standardPalette();
    QTest::addRow("dark grey") << withText(paletteOf({"#302f2e", "#3d3d3d", "#424245", "#302f2e", "#12608a"}));
    QTest::addRow("black and yellow") << withText(paletteOf({"#000000", "#000000", "#000000", "#ffffff", "#ffff00"}));
    QTest::addRow("scheme file darker") << schemeFile(QStringLiteral("/usr/share/qt6ct/colors/darker.conf"));
    QTest::addRow("scheme file dusk") << schemeFile(QStringLiteral("/usr/share/qt6ct/colors/dusk.conf"));
    QTest::addRow("Fusion dark") << withText(paletteOf({"#353535", "#2a2a2a", "#353535", "#232323", "#2a82da"}));
  }
  void factorCaption() {
    QFETCH(QPalette, palette);
    auto w = openWindow();
    w->setPalette(palette);
    for (const char* steps : {"4 ×", "CE Tab*5 ÷"}) {
      run(*w, steps);
      QCoreApplication::processEvents();
      const QImage shot = w->grab().toImage();
      QWidget* panel = w->control(Ctl::lblUnit);
      const QRect inside = panel->contentsRect().adjusted(4, 4, -4, -4);
      const QColor back = shot.pixelColor(panel->mapTo(w.get(), inside.topLeft()));
      double best = 1;
      for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
          best = std::max(best, contrast(shot.pixelColor(panel->mapTo(w.get(), QPoint(x, y))), back));
      QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1: best %2:1 on %3").arg(steps).arg(best).arg(back.name())));
    }
  }

  void qtTextsInGerman() {
    QVERIFY(shell::installGermanTranslation(*qApp));
    auto w = openWindow();
    auto* copy = w->findChild<QAction*>("mnueditcopy");
    auto* paste = w->findChild<QAction*>("mnueditpaste");
    QVERIFY(copy && paste);
    QCOMPARE(copy->shortcut().toString(QKeySequence::NativeText), QString("Strg+C"));
    QCOMPARE(paste->shortcut().toString(QKeySequence::NativeText), QString("Strg+V"));
    // The help viewer's context menu is Qt's own.
    QTextBrowser page;
    page.setPlainText("Tivaro");
    page.selectAll();
    std::unique_ptr<QMenu> menu(page.createStandardContextMenu());
    QStringList items;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) items << a->text().remove('&').section('\t', 0, 0);
    QVERIFY2(items.contains("Kopieren") && items.contains("Alles auswählen"), qPrintable(items.join(" | ")));
  }
};

TIVARO_QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
