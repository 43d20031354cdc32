#include "platform/StatementColumns.h"

#include <QRegularExpression>

namespace platform {
namespace {

// The index just past a quoted text that starts at `i`.
qsizetype PastQuote(const QString& s, qsizetype i)
{
    const QChar q = s[i];
    for (++i; i < s.size(); ++i)
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q)
                ++i;  // a doubled quote stays inside
            else
                return i + 1;
        }
    return s.size();
}

// Walks `s` from `from`, skipping quoted texts, and calls `visit` with each
// other character's index and the depth of parentheses it stands at (an
// opening one counted before, a closing one after). Stops when `visit` says so.
template <class Visit>
void WalkOutsideQuotes(const QString& s, qsizetype from, Visit visit)
{
    int depth = 0;
    for (qsizetype i = from; i < s.size();) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            i = PastQuote(s, i);
            continue;
        }
        if (c == u'(')
            ++depth;
        if (visit(i, depth))
            return;
        if (c == u')')
            --depth;
        ++i;
    }
}

// The index of the parenthesis that closes the one before `from`; -1 if none.
qsizetype Closing(const QString& s, qsizetype from)
{
    qsizetype found = -1;
    WalkOutsideQuotes(s, from, [&](qsizetype i, int depth) {
        if (s[i] == u')' && depth == 0)
            found = i;
        return found >= 0;
    });
    return found;
}

// The pieces between the commas that are outside quotes and parentheses.
QStringList SplitTopLevel(const QString& s)
{
    QStringList parts;
    qsizetype start = 0;
    WalkOutsideQuotes(s, 0, [&](qsizetype i, int depth) {
        if (s[i] == u',' && depth == 0) {
            parts << s.mid(start, i - start).trimmed();
            start = i + 1;
        }
        return false;
    });
    parts << s.mid(start).trimmed();
    return parts;
}

// Where a keyword outside quotes and parentheses begins; -1 if nowhere.
qsizetype TopLevelWord(const QString& s, const QString& word)
{
    qsizetype found = -1;
    WalkOutsideQuotes(s, 0, [&](qsizetype i, int depth) {
        if (depth == 0 && (i == 0 || s[i - 1].isSpace()) && QStringView(s).mid(i).startsWith(word, Qt::CaseInsensitive) &&
            (i + word.size() == s.size() || s[i + word.size()].isSpace()))
            found = i;
        return found >= 0;
    });
    return found;
}

QString ColumnName(QString c)
{
    c = c.trimmed();
    if (const qsizetype dot = c.lastIndexOf(u'.'); dot >= 0)
        c = c.mid(dot + 1);
    c.remove(u'"');
    return c.toUpper();
}

// "NAME" for an expression that is just ":name"; empty for anything else.
QString ParameterName(const QString& expression)
{
    static const QRegularExpression parameter(QStringLiteral("^:([A-Za-z0-9_$]+)$"));
    const auto m = parameter.match(expression.trimmed());
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// The text a value expression stands for, when it is one.
std::optional<QString> TextOf(const QString& expression, const QHash<QString, ParamValue>& params)
{
    const QString e = expression.trimmed();
    if (e.size() >= 2 && (e.front() == u'\'' || e.front() == u'"') && e.back() == e.front() &&
        PastQuote(e, 0) == e.size()) {
        QString inner = e.mid(1, e.size() - 2);
        inner.replace(QString(2, e.front()), QString(e.front()));
        return inner;
    }
    if (const QString name = ParameterName(e); !name.isEmpty()) {
        const auto it = params.constFind(name);
        if (it != params.constEnd() && it->kind == ParamKind::Text)
            return it->text;
    }
    return std::nullopt;
}

// An INSERT ... VALUES or UPDATE ... SET taken apart: its table and each
// column with its value's expression.
struct Parts {
    StatementShape::Kind kind = StatementShape::Kind::Insert;
    QString table;
    QStringList columns, expressions;
};

std::optional<Parts> Split(const QString& sql)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+\"?([A-Za-z0-9_$]+)\"?\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression values(QStringLiteral("^\\s*VALUES\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression update(QStringLiteral("^\\s*UPDATE\\s+\"?([A-Za-z0-9_$]+)\"?\\s+SET\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    Parts result;
    if (const auto m = insert.match(sql); m.hasMatch()) {
        result.table = m.captured(1).toUpper();
        const qsizetype close = Closing(sql, m.capturedEnd());
        if (close < 0)
            return std::nullopt;
        result.columns = SplitTopLevel(sql.mid(m.capturedEnd(), close - m.capturedEnd()));
        const QString rest = sql.mid(close + 1);
        const auto v = values.match(rest);
        if (!v.hasMatch())
            return std::nullopt;
        const qsizetype end = Closing(rest, v.capturedEnd());
        if (end < 0)
            return std::nullopt;
        result.expressions = SplitTopLevel(rest.mid(v.capturedEnd(), end - v.capturedEnd()));
    } else if (const auto u = update.match(sql); u.hasMatch()) {
        result.kind = StatementShape::Kind::Update;
        result.table = u.captured(1).toUpper();
        QString assignments = sql.mid(u.capturedEnd());
        if (const qsizetype where = TopLevelWord(assignments, QStringLiteral("WHERE")); where >= 0)
            assignments.truncate(where);
        for (const QString& a : SplitTopLevel(assignments)) {
            const qsizetype equals = a.indexOf(u'=');
            if (equals < 0)
                return std::nullopt;
            result.columns << a.left(equals);
            result.expressions << a.mid(equals + 1);
        }
    } else {
        return std::nullopt;
    }
    if (result.columns.size() != result.expressions.size())
        return std::nullopt;
    return result;
}

}  // namespace

std::optional<StatementColumns> ColumnsOf(const QString& sql, const QHash<QString, ParamValue>& params)
{
    const std::optional<Parts> parts = Split(sql);
    if (!parts)
        return std::nullopt;
    StatementColumns result;
    result.table = parts->table;
    for (qsizetype i = 0; i < parts->columns.size(); ++i)
        if (const auto text = TextOf(parts->expressions[i], params))
            result.texts.emplace_back(ColumnName(parts->columns[i]), *text);
    return result;
}

std::optional<StatementShape> ShapeOf(const QString& sql)
{
    const std::optional<Parts> parts = Split(sql);
    if (!parts)
        return std::nullopt;
    StatementShape result;
    result.kind = parts->kind;
    result.table = parts->table;
    for (qsizetype i = 0; i < parts->columns.size(); ++i)
        if (const QString name = ParameterName(parts->expressions[i]); !name.isEmpty())
            result.params.emplace_back(ColumnName(parts->columns[i]), name);
    return result;
}

}  // namespace platform
