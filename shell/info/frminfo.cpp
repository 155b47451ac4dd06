// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/info/frminfo.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "shell/fonts/twips.h"
#include "shell/fonts/windowfont.h"
#include "shell/icons/icons.h"

namespace tivaro::shell {
namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height,
              Qt::Alignment align) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(px(left), px(top), px(width), px(height));
  l->setAlignment(align);
  l->setWordWrap(true);
  l->setFont(windowFont(15.75));
  return l;
}

}  // namespace

void showInfoModal() {
  // No parent: the window has no owner, as "Info" asks for.
  QDialog frminfo(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  frminfo.setObjectName(QStringLiteral("frminfo"));
  frminfo.setWindowTitle(QStringLiteral("Info"));
  frminfo.setWindowIcon(clockIcon());
  frminfo.setFixedSize(px(4440), px(2370));
  frminfo.setAttribute(Qt::WA_QuitOnClose, false);

  label(&frminfo, "lblname", QStringLiteral("Tivaro"), 1320, 480, 1695, 375, Qt::AlignLeft | Qt::AlignTop);
  label(&frminfo, "lblcopyright", QStringLiteral("Rechner für Zeitdauern\nVersion " TIVARO_VERSION), 360, 1080, 3615,
        855, Qt::AlignHCenter | Qt::AlignTop);
  // A button to close it by, which takes the focus: a screen reader then
  // reads the window's texts with it, and says that Esc closes it too.
  auto* ok = new QPushButton(QStringLiteral("OK"), &frminfo);
  ok->setObjectName(QStringLiteral("cmdok"));
  ok->setGeometry(px(1620), px(1950), px(1200), px(360));
  ok->setDefault(true);
  ok->setAccessibleDescription(QStringLiteral("Schließt das Fenster, wie Esc"));
  QObject::connect(ok, &QPushButton::clicked, &frminfo, &QDialog::accept);
  ok->setFocus(Qt::OtherFocusReason);

  // The whole program waits while it is open; closing it returns here.
  frminfo.setWindowModality(Qt::ApplicationModal);
  frminfo.exec();
}

}  // namespace tivaro::shell
