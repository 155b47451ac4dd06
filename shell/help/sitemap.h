#pragma once
// The table of contents of a compiled help file: its .hhc sitemap, an HTML
// list of <OBJECT type="text/sitemap"> entries nested by <UL>.
#include <QList>
#include <QString>

namespace tivaro::shell {

struct SitemapEntry {
  QString name;   // the entry's "Name" parameter
  QString local;  // its "Local" parameter: a topic inside the file, may be empty
  QList<SitemapEntry> children;
};

// Tolerant of what help compilers and hand-written files leave out: missing
// </LI>, upper or lower case, unquoted attribute values, entities. Entries
// with neither name nor topic are dropped; unbalanced lists are closed at the end.
QList<SitemapEntry> parseSitemap(const QString& hhc);

// Decodes the HTML entities of an attribute value (&amp; &lt; &gt; &quot;
// &apos; &nbsp;, the German letters and &#N; &#xN;).
QString decodeEntities(const QString& text);

}  // namespace tivaro::shell
