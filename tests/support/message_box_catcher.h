// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For a test that expects message boxes: closes every one that opens while it
// lives, noting what it showed. Before closing, it types into the box, which
// must not reach the main window.
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <vector>

#include "modal_watchdog.h"

namespace tivaro::testing {

class MessageBoxCatcher : public QObject {
 public:
  struct Seen {
    QString title, text;
    QMessageBox::Icon icon;
    bool modal;
    bool onlyOk;
    bool plain;  // the text shown as it is, never as markup
  };
  MessageBoxCatcher();
  std::vector<Seen> seen;
  QStringList texts() const;

 private:
  void check();
  ExpectedModal expected_;
  QTimer timer_;
};

}  // namespace tivaro::testing
