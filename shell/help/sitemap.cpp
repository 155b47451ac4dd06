#include "shell/help/sitemap.h"

#include <QHash>
#include <QRegularExpression>
#include <vector>

namespace tivaro::shell {
namespace {

QHash<QString, QString> attributes(const QString& text) {
  static const QRegularExpression re(
      QStringLiteral(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*(?:=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))?)re"));
  QHash<QString, QString> out;
  for (auto it = re.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    QString value = m.captured(2);
    if (value.isNull()) value = m.captured(3);
    if (value.isNull()) value = m.captured(4);
    out.insert(m.captured(1).toLower(), decodeEntities(value));
  }
  return out;
}

struct Node {
  QString name, local;
  int parent;
};

// Parents always precede their children, so the tree is built back to front.
QList<SitemapEntry> assemble(const std::vector<Node>& nodes) {
  std::vector<QList<SitemapEntry>> children(nodes.size());
  QList<SitemapEntry> top;
  for (std::size_t i = nodes.size(); i-- > 0;) {
    SitemapEntry e{nodes[i].name, nodes[i].local, std::move(children[i])};
    QList<SitemapEntry>& into = nodes[i].parent < 0 ? top : children[static_cast<std::size_t>(nodes[i].parent)];
    into.prepend(std::move(e));
  }
  return top;
}

}  // namespace

QString decodeEntities(const QString& text) {
  if (!text.contains(u'&')) return text;
  static const QHash<QString, QString> named = {
      {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
      {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
      {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QStringLiteral("\u00a0")},
      {QStringLiteral("auml"), QStringLiteral("ä")},  {QStringLiteral("ouml"), QStringLiteral("ö")},
      {QStringLiteral("uuml"), QStringLiteral("ü")},  {QStringLiteral("Auml"), QStringLiteral("Ä")},
      {QStringLiteral("Ouml"), QStringLiteral("Ö")},  {QStringLiteral("Uuml"), QStringLiteral("Ü")},
      {QStringLiteral("szlig"), QStringLiteral("ß")},
  };
  static const QRegularExpression re(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]+);"));
  QString out;
  qsizetype from = 0;
  for (auto it = re.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    out += QStringView(text).mid(from, m.capturedStart() - from);
    const QString key = m.captured(1);
    QString replacement = m.captured(0);  // unknown entities stay as written
    if (key.startsWith(u'#')) {
      bool ok = false;
      const bool hex = key.size() > 1 && (key[1] == u'x' || key[1] == u'X');
      const uint code = hex ? key.mid(2).toUInt(&ok, 16) : key.mid(1).toUInt(&ok, 10);
      if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
        const char32_t c = code;
        replacement = QString::fromUcs4(&c, 1);
      }
    } else if (auto n = named.constFind(key); n != named.constEnd()) {
      replacement = *n;
    }
    out += replacement;
    from = m.capturedEnd();
  }
  out += QStringView(text).mid(from);
  return out;
}

QList<SitemapEntry> parseSitemap(const QString& hhc) {
  static const QRegularExpression tag(QStringLiteral(R"(<!--.*?-->|<\s*(/?)\s*([A-Za-z]+)([^>]*)>)"),
                                      QRegularExpression::DotMatchesEverythingOption);
  std::vector<Node> nodes;
  std::vector<int> lists;  // for each open <UL>: the node its entries belong to (-1: top level)
  int last = -1;           // the entry most recently closed at the current level
  bool inObject = false;
  QString name, local;

  for (auto it = tag.globalMatch(hhc); it.hasNext();) {
    const auto m = it.next();
    if (m.capturedLength(2) == 0) continue;  // a comment
    const bool closing = !m.captured(1).isEmpty();
    const QString element = m.captured(2).toLower();

    if (element == u"ul") {
      if (!closing) {
        lists.push_back(last >= 0 ? last : (lists.empty() ? -1 : lists.back()));
        last = -1;
      } else if (!lists.empty()) {
        last = lists.back();
        lists.pop_back();
      }
    } else if (element == u"object") {
      if (!closing) {
        inObject =
            attributes(m.captured(3)).value(QStringLiteral("type")).compare(u"text/sitemap", Qt::CaseInsensitive) == 0;
        name.clear();
        local.clear();
      } else if (inObject) {
        inObject = false;
        if (!name.isEmpty() || !local.isEmpty()) {
          nodes.push_back({name, local, lists.empty() ? -1 : lists.back()});
          last = int(nodes.size()) - 1;
        }
      }
    } else if (element == u"param" && inObject) {
      const auto a = attributes(m.captured(3));
      const QString key = a.value(QStringLiteral("name")).toLower();
      // Merged files repeat Name/Local; the first pair is the entry's own.
      if (key == u"name" && name.isEmpty())
        name = a.value(QStringLiteral("value")).trimmed();
      else if (key == u"local" && local.isEmpty())
        local = a.value(QStringLiteral("value")).trimmed();
    }
  }
  return assemble(nodes);
}

}  // namespace tivaro::shell
