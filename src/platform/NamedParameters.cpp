/*
 * Rewrites SQL with :name parameters to the positional "?" form in one left-to-right scan, copying
 * quoted texts and comments whole so that a colon inside them starts no parameter.
 */
#include "platform/NamedParameters.h"

namespace platform {
namespace {

bool IsIdentifierStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

}  // namespace

ParsedSql ParseNamedParameters(const QString& sql)
{
    ParsedSql out;
    out.text.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A literal (or, in dialect 3, a quoted name): copied as it is,
            // a doubled quote staying inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // In 'it''s' the pair is skipped together, so the text ends at the last quote.
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // An unclosed text leaves j at n; the clamp keeps it there.
            j = std::min(j + 1, n);
            out.text += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            out.text += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.text += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && IsIdentifierStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsIdentifierChar(sql[j]))
                ++j;
            out.params.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            // Taken before the "?" is appended, so it is that mark's index: "a = :id" gives ID and
            // 4. A repeated name adds an entry each time.
            out.markers.push_back(out.text.size());
            out.text += u'?';
            i = j;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

}  // namespace platform
