/*
 * Cuts a script into single statements and runs them one after another in the database's default
 * transaction. The whole text is cut in one pass over its characters before the first statement
 * runs, without help from the engine. The first statement that fails ends the run, and what
 * earlier ones committed stays.
 */
#include "platform/FbScript.h"

#include <QRegularExpression>

#include "platform/FbDatabase.h"
#include "platform/Caracteres.h"
#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/FbTransaction.h"

namespace platform {

QStringList SplitScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            // A doubled quote belongs to the literal and is skipped as a pair: in 'it''s; ok' the
            // scan passes both quotes and stops at the last one, so the semicolon does not end the
            // statement.
            while (j < n && !(script[j] == c && !(j + 1 < n && script[j + 1] == c)))
                j += (script[j] == c) ? 2 : 1;
            j = std::min(j + 1, n);
            current += QStringView(script).mid(i, j - i);
            i = j;
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            const qsizetype j = script.indexOf(u'\n', i);
            i = j < 0 ? n : j;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype j = script.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (QStringView(script).mid(i).startsWith(terminator)) {
            const QString statement = current.trimmed();
            current.clear();
            i += terminator.size();
            // A terminator change is consumed here and not listed. After "SET TERM ^ ;" the
            // semicolons of a trigger body are plain text, until "SET TERM ; ^" brings the
            // semicolon back.
            const auto match = setTerm.match(statement);
            if (match.hasMatch())
                terminator = match.captured(1);
            else if (!statement.isEmpty())
                statements << statement;
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement may come without a terminator.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void RunScript(FbDatabase& database, const QString& script)
{
    FbQuery query(&database);
    for (const QString& statement : SplitScript(script)) {
        query.SetSQL(statement);
        try {
            query.ExecSQL();
            if (database.DefaultTransaction()->Active())  // the statement may have been a COMMIT itself
                database.DefaultTransaction()->Commit();
        } catch (const FbError& e) {
            throw FbError(e.Message() + QStringLiteral("\nInstrução: ") + FirstCharacters(statement, 300), e.Code())
                .About(e.Facts());
        }
    }
}

}  // namespace platform
