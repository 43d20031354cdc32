#pragma once
// Internal to the Firebird layer: one prepared statement with its input and
// output messages. Statements are prepared once per text and kept by the
// database (see FbDatabase), so executing the same text for every row costs
// no new prepare. What reaches the attachment takes a lease on it (see
// AttachmentLease); binding values does not. Its owners let go of it holding
// one: freeing it reaches the attachment too.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <firebird/Interface.h>
#include <memory>
#include <vector>

#include "platform/NamedParameters.h"
#include "platform/ParamValue.h"
#include "platform/RowMessage.h"
#include "platform/TextCodec.h"

namespace platform {

class AttachmentLease;

class FbStatement {
public:
    FbStatement(const AttachmentLease& lease, Firebird::ITransaction* transaction, const QString& sql,
                TextEncoding encoding);
    ~FbStatement();
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    bool IsSelect() const;
    bool IsDdl() const;
    bool IsCommit() const;
    bool IsRollback() const;
    const std::vector<QString>& ParamNames() const { return parsed_.params; }
    // The text as prepared, its parameters as "?" markers (see ParsedSql).
    const ParsedSql& Parsed() const { return parsed_; }
    bool RepeatsAName() const { return repeatsAName_; }
    // The parameters as the server described them when it prepared the text
    // (what each one goes to); made once, and the statement's own.
    Firebird::IMessageMetadata* DescribedInput() const { return nativeInput_; }

    // Fills the input message from the values bound by name (missing ones are
    // NULL). Answers how many of the statement's parameters had a value.
    qsizetype Bind(const QHash<QString, ParamValue>& values);
    // Binds values given in the order of the parameters; false, binding
    // nothing, when their names are not the statement's in that order.
    bool BindInOrder(const std::shared_ptr<const std::vector<QString>>& names, const std::vector<ParamValue>& values);
    // As BindInOrder, into a message of the row's own instead of the
    // statement's: the row can then run later, from another thread, while
    // the next rows are bound. False, binding nothing, also when the
    // statement is not one a row can run that way (it returns values, or is
    // no INSERT, UPDATE or DELETE).
    bool BindInOrderInto(const std::shared_ptr<const std::vector<QString>>& names,
                         const std::vector<ParamValue>& values, RowMessage& message);
    void Execute(const AttachmentLease& lease, Firebird::ITransaction* transaction);
    // Runs a row bound by BindInOrderInto. Reads nothing that binding the
    // next rows changes.
    void Execute(const AttachmentLease& lease, Firebird::ITransaction* transaction, const RowMessage& message) const;
    Firebird::IResultSet* OpenCursor(const AttachmentLease& lease, Firebird::ITransaction* transaction);
    bool Fetch(const AttachmentLease& lease, Firebird::IResultSet* cursor);

    int ColumnIndex(const QString& name) const;  // -1 when there is no such column
    bool ColumnIsNull(int i) const;
    // A blob column is read from the attachment, in the transaction given.
    QString ColumnText(const AttachmentLease& lease, int i, Firebird::ITransaction* transaction) const;
    qint64 ColumnInteger(const AttachmentLease& lease, int i, Firebird::ITransaction* transaction) const;
    double ColumnNumber(const AttachmentLease& lease, int i, Firebird::ITransaction* transaction) const;

    bool busy = false;           // a query holds an open cursor on it
    quint64 lastUse = 0;         // for the cache's eviction

private:
    struct Column {
        unsigned type, length, offset, nullOffset;
        int scale;
    };
    // A layout of the input message: each parameter's type and, for a text,
    // its room in bytes.
    struct InputLayout {
        std::vector<ParamKind> kinds;
        std::vector<unsigned> caps;
        Firebird::IMessageMetadata* metadata = nullptr;
        std::vector<unsigned> offsets, nullOffsets;
        unsigned length = 0;
    };
    // Makes the layout of inputKinds_ and inputCaps_ and keeps it.
    InputLayout& BuildInputMessage();
    void UseLayout(std::size_t index);
    void BindOrdered(const std::vector<const ParamValue*>& ordered);
    // Encodes the values' texts and picks (or makes) the layout they fit.
    const InputLayout& LayOut(const std::vector<const ParamValue*>& ordered);
    void Fill(const std::vector<const ParamValue*>& ordered, const InputLayout& layout, unsigned char* buffer) const;
    bool NamesInOrder(const std::shared_ptr<const std::vector<QString>>& names, const std::vector<ParamValue>& values);

    TextEncoding encoding_;
    ParsedSql parsed_;
    Firebird::IStatement* statement_ = nullptr;
    unsigned type_ = 0;
    bool repeatsAName_ = false;

    Firebird::IMessageMetadata* nativeInput_ = nullptr;
    // The layouts rows have needed, kept: a row whose number is whole after
    // one with a fraction (an integer after a double) goes back to a layout
    // made before instead of making it again.
    std::vector<InputLayout> layouts_;
    std::size_t layout_ = 0;                      // the one in use, when there is one
    Firebird::IMessageMetadata* input_ = nullptr;  // its metadata
    std::vector<ParamKind> inputKinds_;            // this row's types
    std::vector<unsigned> inputCaps_;              // the most room each text has needed
    std::vector<unsigned> inputLengths_;           // each text parameter's length in bytes
    std::vector<QByteArray> inputTexts_;           // each one's bytes in UTF-8, the room kept
    // The last list of names found to be this statement's parameters: rows
    // of one shape share it, so it is compared once.
    std::shared_ptr<const std::vector<QString>> namesInOrder_;
    std::vector<const ParamValue*> ordered_;
    QByteArray inputBuffer_;

    Firebird::IMessageMetadata* output_ = nullptr;
    std::vector<Column> columns_;
    QHash<QString, int> columnByName_;
    QByteArray outputBuffer_;
};

}  // namespace platform
