#pragma once
// A query on the Telmora connection. Rows are streamed front to back (memory
// does not grow with the table); the row count is asked of the server with a
// COUNT(*) over the same statement before the rows are read.
//
// The statement runs on an ODBC statement handle of its own on the
// connection, and every value is asked of the driver as text and given its
// form here (SourceText): a driver never narrows a number into a smaller
// type on the way (an INTEGER read as 32 bits wraps 99999999999 round), and
// a value the column type cannot hold reaches the reader as it is stored.
// Fixed-width text (char(n), nchar(n)) loses the blanks its type pads it
// with; variable-width text is handed on as stored.
//
// A counted query (Open) is read by a thread of its own, a few thousand rows
// ahead of Next, while the caller converts and writes the rows before them:
// the rows, their order, and an error of the driver come to the caller
// exactly as they would read one by one, each at the row it happened on.
#include <QHash>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class SourceConnection;

class SourceQuery {
public:
    explicit SourceQuery(SourceConnection* connection);
    ~SourceQuery();
    SourceQuery(const SourceQuery&) = delete;
    SourceQuery& operator=(const SourceQuery&) = delete;

    void SetSQL(const QString& sql);
    const QString& SQL() const { return sql_; }
    void ClearSQL() { SetSQL(QString()); }
    // Binds ":name" in the statement text (as text).
    void SetParam(const QString& name, const QString& value);

    void Open();
    // Opens without counting the rows first (RecordCount reads -1): for a
    // look-up that only wants the first row.
    void OpenUncounted();
    // From here on, an uncounted statement stays prepared when its result is
    // closed, and the next OpenUncounted of the same text runs it again with
    // the new values, instead of having the driver (or the server) read and
    // plan the text anew. Its parameters are bound once, to room of their
    // own, so that a driver that prepares on the server (FreeTDS) keeps its
    // prepared statement. For a look-up asked again and again, as the
    // products' bar-code batch is.
    void KeepPrepared() { guardaPreparada_ = true; }
    void Close();
    bool Active() const { return statement_ != nullptr; }

    // Number of rows of the open statement.
    int RecordCount() const { return recordCount_; }
    // Back to the first row (reads the statement again if rows were already passed).
    void First();
    void Next();
    bool Eof() const { return eof_; }

    // The names of the open statement's columns, as the server gives them.
    QStringList FieldNames() const;
    // The column's text form (NULL reads as empty text).
    QString FieldText(const QString& name) const;
    // The column's text form in the current row and in up to count - 1 rows
    // after it (fewer near the end). The rows read ahead are kept, at most
    // count of them, and Next serves them in order.
    QStringList UpcomingTexts(const QString& name, int count);
    // The column as a number (NULL reads as 0).
    double FieldNumber(const QString& name) const;
    // The same for a column named in plain ASCII by text the caller keeps
    // (a literal): found by its address from the second row on.
    QString FieldText(const char* name) const;
    double FieldNumber(const char* name) const;

private:
    struct Coluna {
        QString nome;
        QByteArray nomeLatin1;
        int tipo = 0;  // the ODBC SQL type
    };

    struct Leitura;  // the thread that reads ahead, and its queue of rows

    struct Ligacao;  // a parameter's room in a statement kept prepared

    void Execute();
    // Refuses to run `sql` while another query of a strict connection has a
    // result pending.
    void CheckAlone(const QString& sql) const;
    // Runs `sql` with the bound parameters on a new statement handle.
    void* Run(const QString& sql);
    // Runs `sql` with the bound parameters on the statement kept prepared
    // for it (prepared now if the text is another).
    void* RunPrepared(const QString& sql);
    void DropPrepared();
    // Frees the statement kept prepared (the driver's lock held).
    void ForgetPrepared();
    // The value set for the marker `nome`, the `posicao`-th of the text.
    const QString& ValorDoParametro(const QString& nome, std::size_t posicao) const;
    void FreeStatement();
    // Whether rows of this query are still unread (its result is pending).
    bool Pending() const { return statement_ != nullptr && !eof_; }
    // A row as the driver gave it: the texts of its values one after the
    // other in one piece of memory, and where each one lies. The reader
    // fills it on its own thread and the caller reads from it on another:
    // one block a row crosses between them, not one string a value, and the
    // caller's texts are made from it in the caller's own memory.
    struct Linha {
        std::u16string textos;
        std::vector<std::pair<qsizetype, qsizetype>> valores;  // start and length; length -1 for NULL
        void clear()
        {
            textos.clear();
            valores.clear();
        }
        bool Nulo(int i) const { return valores[i].second < 0; }
        // The value's text (NULL and empty read alike).
        QString Texto(int i) const
        {
            const auto [inicio, tamanho] = valores[i];
            return tamanho > 0 ? QString(reinterpret_cast<const QChar*>(textos.data() + inicio), tamanho) : QString();
        }
        QStringView Vista(int i) const
        {
            const auto [inicio, tamanho] = valores[i];
            return tamanho > 0 ? QStringView(textos.data() + inicio, tamanho) : QStringView();
        }
    };
    // The next row of the result into `linha` (from the reader when there
    // is one); false at its end.
    bool FetchRow(Linha& linha);
    // Reads one row of `statement` from the driver; false at the end.
    static bool LeLinha(void* statement, const std::vector<Coluna>& colunas, Linha& linha);
    void IniciaLeitura();
    // Stops the reader; true when a stop left it in the driver, with the
    // statement, which it frees itself once the driver lets go.
    bool ParaLeitura();
    // A stop of the connection: whoever waits for the reader's rows stops
    // waiting (under the connection's cancel_).
    void WakeWaiting();
    int Column(const QString& name) const;
    int Column(const char* name) const;
    QString FieldTextAt(int column) const;
    QVariant Value(int column) const;
    QVariant ValueOf(const Linha& linha, int column) const;

    SourceConnection* connection_;
    QString sql_;
    std::vector<std::pair<QString, QString>> params_;
    std::unordered_map<QString, std::size_t> paramIndex_;  // each name's place in params_
    void* statement_ = nullptr;  // SQLHSTMT
    std::vector<Coluna> colunas_;
    QHash<QString, int> indices_;
    // Columns already named by the address of a caller's text, and where the
    // last one asked stands among them: a reader asks for its columns in the
    // same order row after row, so the next one is looked for first after it.
    mutable std::vector<std::pair<const char*, int>> atalhos_;
    mutable std::size_t ultimoAtalho_ = 0;
    Linha linha_;                 // the current row
    std::deque<Linha> adiante_;   // rows read ahead of it
    bool fimLido_ = false;        // the driver has given the last row
    bool adiantar_ = false;       // read by a thread of its own (a counted query)
    bool guardaPreparada_ = false;
    bool preparar_ = false;       // this run is on the statement kept prepared
    void* preparada_ = nullptr;   // SQLHSTMT kept prepared, for preparadaSql_
    QString preparadaSql_;
    std::vector<std::unique_ptr<Ligacao>> ligacoes_;
    std::shared_ptr<Leitura> leitura_;  // set and reset under the connection's cancel_
    int recordCount_ = 0;
    int position_ = 0;
    bool eof_ = true;

    friend class SourceConnection;
};

}  // namespace platform
