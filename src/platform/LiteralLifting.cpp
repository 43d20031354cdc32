/*
 * Scans an INSERT or UPDATE text once from left to right, copying names and punctuation into the
 * shape and putting a numbered parameter where a quoted text or number stood. The current
 * character decides which kind of token starts, and its branch leaves the index just past that
 * token. A number looks back into the shape already written to claim its sign, and NumberValue
 * then picks the bound type. Giving up returns nothing at all, so a half-lifted shape never
 * reaches the caller.
 */
#include "platform/LiteralLifting.h"

#include <limits>

namespace platform {
namespace {

// ASCII only. Digits count too, so a test for the start of a name must also rule out Digit.
bool IdentifierChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$';
}

bool Digit(QChar c) { return c >= u'0' && c <= u'9'; }

// The last character of the shape that is not a blank, and where it stands.
qsizetype LastSignificant(const QString& shape, qsizetype before)
{
    // Gives -1 when only blanks, or nothing, stand before that place.
    qsizetype i = before - 1;
    while (i >= 0 && shape[i].isSpace())
        --i;
    return i;
}

// A number as dialect 1 reads it: with a point or an exponent a double; a
// whole number an integer while it fits 32 bits, a double beyond.
ParamValue NumberValue(const QString& text)
{
    ParamValue v;
    const bool whole = !text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive);
    bool ok = false;
    if (whole) {
        const qint64 n = text.toLongLong(&ok);
        // 3000000000 parses as 64 bits but exceeds 32, so it falls through to the double, as does
        // a numeral too long for toLongLong.
        if (ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) {
            v.kind = ParamKind::Integer;
            v.integer = n;
            return v;
        }
    }
    v.kind = ParamKind::Number;
    v.number = text.toDouble(&ok);
    return v;
}

}  // namespace

std::optional<LiftedStatement> LiftLiterals(const QString& sql)
{
    const qsizetype size = sql.size();
    qsizetype i = 0;
    while (i < size && sql[i].isSpace())
        ++i;
    qsizetype end = i;
    while (end < size && IdentifierChar(sql[end]))
        ++end;
    const QString verb = sql.mid(i, end - i).toUpper();
    if (verb != u"INSERT" && verb != u"UPDATE")
        return std::nullopt;

    LiftedStatement out;
    QString& shape = out.shape;
    shape.reserve(size);
    int count = 0;
    const auto lift = [&](ParamValue value) {
        // Numbered from 1 in text order: "VALUES ('a', 5)" becomes "VALUES (:L1, :L2)", so rows
        // that differ only in their values get equal shapes.
        const QString name = QStringLiteral("L%1").arg(++count);
        shape += u':';
        shape += name;
        out.values.insert(name, std::move(value));
    };

    i = 0;
    while (i < size) {
        const QChar c = sql[i];
        const QChar next = i + 1 < size ? sql[i + 1] : QChar();
        if (c == u'\'') {
            ParamValue v;
            v.kind = ParamKind::Text;
            ++i;
            for (;;) {
                if (i >= size)
                    return std::nullopt;  // an unfinished literal: let the database say so
                if (sql[i] == u'\'') {
                    if (i + 1 < size && sql[i + 1] == u'\'') {
                        // A doubled quote is one quote of the value: 'D''AVILA' is bound as
                        // D'AVILA.
                        v.text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                v.text += sql[i++];
            }
            lift(std::move(v));
        } else if (c == u'"') {
            // A quoted identifier goes over as it is.
            const qsizetype start = i++;
            for (;;) {
                if (i >= size)
                    return std::nullopt;
                if (sql[i] == u'"') {
                    if (i + 1 < size && sql[i + 1] == u'"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            shape += QStringView(sql).mid(start, i - start);
        } else if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*') || c == u':' || c == u'?') {
            // A parameter already in the text could clash with the L names or would have no value
            // here.
            return std::nullopt;
        } else if (IdentifierChar(c) && !Digit(c)) {
            // Taking the whole name at once keeps the digit of a column such as COL1 from being
            // lifted as a number.
            const qsizetype start = i;
            while (i < size && IdentifierChar(sql[i]))
                ++i;
            shape += QStringView(sql).mid(start, i - start);
        } else if (Digit(c) || (c == u'.' && Digit(next))) {
            const qsizetype start = i;
            while (i < size && Digit(sql[i]))
                ++i;
            if (i < size && sql[i] == u'.') {
                ++i;
                while (i < size && Digit(sql[i]))
                    ++i;
            }
            if (i < size && (sql[i] == u'e' || sql[i] == u'E')) {
                ++i;
                if (i < size && (sql[i] == u'+' || sql[i] == u'-'))
                    ++i;
                if (i >= size || !Digit(sql[i]))
                    return std::nullopt;
                while (i < size && Digit(sql[i]))
                    ++i;
            }
            // Something like 12AB or 1.2.3 is no single number, so the text is left alone.
            if (i < size && (IdentifierChar(sql[i]) || sql[i] == u'.'))
                return std::nullopt;
            QString text = sql.mid(start, i - start);
            // A sign right after "(", "," or "=" belongs to the number.
            const qsizetype sign = LastSignificant(shape, shape.size());
            // In "(-5" the minus joins the number and the shape ends as "(:L1", the same as for
            // "(5". In "A-3" the character before the minus is a name's, so it stays an operator
            // and 3 is lifted. The sign must join before NumberValue runs: -2147483648 fits 32
            // bits, 2147483648 does not.
            if (sign >= 0 && (shape[sign] == u'-' || shape[sign] == u'+')) {
                const qsizetype before = LastSignificant(shape, sign);
                if (before >= 0 && (shape[before] == u'(' || shape[before] == u',' || shape[before] == u'=')) {
                    if (shape[sign] == u'-')
                        text.prepend(u'-');
                    shape.truncate(sign);
                }
            }
            lift(NumberValue(text));
        } else {
            shape += c;
            ++i;
        }
    }
    if (count == 0)
        return std::nullopt;
    return out;
}

}  // namespace platform
