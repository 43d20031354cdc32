#pragma once
// Internal to the Firebird layer: the statements of several source rows run
// as one EXECUTE BLOCK, one round trip to a server for all of them. The
// block's body is each row's own statements, in their order, with their own
// texts; its input parameters are the rows' values. Firebird runs a
// statement whole or not at all: a block that fails has written nothing, and
// its rows can run again one by one.
//
// Rows seldom hold their values the same way one after another (a price
// whole in one row and with cents in the next, a NULL, an optional date the
// insert names only when there is one, a product with a detail and one
// without), so a block is made for a pattern of rows rather than for one
// row's exact layout:
//  - a value going to a number column is carried as a DOUBLE PRECISION
//    whether it was bound as a whole number (within 32 bits, exact in a
//    double) or with a fraction, and a NULL as any type: the engine turns a
//    double into the column's type as it turns the whole number, so what is
//    stored is the same. Every other value keeps the type it is bound as (a
//    text as a VARCHAR of the room its statement gave it, in the
//    attachment's character set; a whole number as an INTEGER);
//  - a place of the pattern may run one of a few statements (the same insert
//    with and without a column), or none (a detail only some rows have),
//    picked row by row by a selector among the inputs. Each row's statements
//    run in their order, each as written, and the tables' triggers fire for
//    each as when it runs alone.
// Patterns are learnt from the rows as they come, widened when a row does
// not fit, and kept with their blocks, the latest few.
#include <QString>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/TextCodec.h"

namespace Firebird {
class IMessageMetadata;
class IStatement;
class ITransaction;
}  // namespace Firebird

namespace platform {

class AttachmentLease;
class FbStatement;
class RowMessage;

class RowBlocks {
public:
    explicit RowBlocks(TextEncoding encoding) : encoding_(encoding) {}
    ~RowBlocks();
    RowBlocks(const RowBlocks&) = delete;
    RowBlocks& operator=(const RowBlocks&) = delete;

    // The most source rows a block takes.
    static std::size_t MostRows();
    // A statement waiting to run: it prepared, and its values' message.
    struct Row {
        const FbStatement* statement;
        const RowMessage* message;
    };
    // A source row: its statements, in the order they run.
    using SourceRow = std::vector<Row>;
    // How many of the source rows given, from the first, go in one block (a
    // power of two), remembered for Execute; 0 when none does (the first
    // row's first statement then runs alone). It stops before a row that
    // cannot go in a block, that no pattern learnt from the rows before it
    // takes, or where the block's message or text would grow too large.
    std::size_t Plan(const std::vector<SourceRow>& rows);
    // Runs the rows the last Plan gave (the same, in the same order) as one
    // block. False, running nothing, when the block cannot be made: the rows
    // then run one by one. Raises the database's error when the block fails.
    bool Execute(const AttachmentLease& lease, Firebird::ITransaction* transaction, const std::vector<SourceRow>& rows);
    // Frees the blocks made, holding the attachment.
    void Free(const AttachmentLease& lease);

private:
    enum class Carries : unsigned char { Double, Integer, Text };
    // A statement's text and parameters, kept by its described input (held).
    struct Statement {
        std::vector<QString> names;
        std::vector<QString> pieces;  // the text cut where its parameters go
        std::vector<bool> numeric;    // the parameter goes to a number
        std::size_t text = 0;
    };
    // A layout of a statement's values (its message's metadata, held).
    struct Shape {
        const Statement* statement = nullptr;  // none: never in a block
        std::vector<unsigned> types, lengths, offsets, nullOffsets;
    };
    // One statement of a source row, as a block would carry it.
    struct Seen {
        const Shape* shape = nullptr;
        std::vector<Carries> carries;
    };
    // A block's input: a selector, or one value of a place's statements,
    // shared by its statements that have a parameter of that name.
    struct Input {
        QString name;
        Carries carries = Carries::Text;
        unsigned room = 0;  // a text's, in bytes
        // Whether every row the pattern has run whose statement reads it held
        // the same value here (`value`, as Held::Kept gives it): such an
        // input goes in a block once, not once a row.
        enum class Alike : unsigned char { Unseen, Same, Varies } alike = Alike::Unseen;
        std::string value;
    };
    struct Choice {
        const Statement* statement = nullptr;
        std::vector<Carries> carries;
        std::vector<std::size_t> inputs;  // each parameter's input in its place
    };
    struct Place {
        bool optional = false;
        std::vector<Choice> choices;
        std::vector<Input> inputs;
        bool Selects() const { return optional || choices.size() > 1; }
    };
    struct Pattern {
        unsigned long long id = 0;
        std::vector<Place> places;
        std::size_t bytes = 0, text = 0;  // what a row of it adds to a block's message and text
        unsigned long long used = 0;
        std::size_t rowsRun = 0;  // rows planned in its blocks so far
    };
    struct Block {
        Firebird::IStatement* statement = nullptr;
        Firebird::IMessageMetadata* metadata = nullptr;
        unsigned length = 0;
        std::size_t perRow = 0;
        // Where each place's inputs go: from the row's first input on
        // (>= 0), or among the inputs given once after every row's (-1 - n).
        std::vector<std::vector<long>> at;
        std::vector<long> selectors;  // each place's selector among a row's inputs (-1: none)
        std::vector<unsigned> offsets, nullOffsets;
        unsigned long long used = 0;
    };
    // A pattern's id, its rows, and which of its inputs (place by place) go
    // once.
    struct BlockKey {
        unsigned long long pattern = 0;
        std::size_t rows = 0;
        std::vector<bool> once;
        bool operator<(const BlockKey& other) const
        {
            return std::tie(pattern, rows, once) < std::tie(other.pattern, other.rows, other.once);
        }
    };

    const Shape& ShapeOf(const Row& row);
    const Statement* StatementOf(const FbStatement& statement);
    // How the row's statements would go in a block; false when one cannot.
    bool See(const SourceRow& row, std::vector<Seen>& seen);
    // Which choice of each place takes the row's statements (-1: none), if the pattern takes it.
    static bool Match(const Pattern& pattern, const std::vector<Seen>& row, std::vector<int>* picks);
    // The place takes the statement: its choice of it, or a new one, with
    // the rooms its texts need.
    static void Take(Place& place, const Seen& statement);
    static Pattern FromRow(const std::vector<Seen>& row);
    // Whether the pattern runs one of the row's statements.
    static bool Shares(const Pattern& pattern, const std::vector<Seen>& row);
    // The pattern widened to take the row too; false when it would grow too large.
    static bool Widen(const Pattern& pattern, const std::vector<Seen>& row, Pattern& widened);
    void Measure(Pattern& pattern) const;
    Pattern* Keep(Pattern pattern);
    Block* Make(const AttachmentLease& lease, Firebird::ITransaction* transaction, const Pattern& pattern, std::size_t rows,
                const std::vector<bool>& once);
    // The value of a statement's parameter as its row's message holds it,
    // not copied: its type ('T', 'I' or 'D') and bytes, or 'N' for NULL.
    struct Held {
        char tag = 'N';
        const char* bytes = nullptr;
        std::size_t size = 0;
        bool Is(const std::string& value) const
        {
            return value.size() == size + 1 && value[0] == tag && (size == 0 || std::memcmp(value.data() + 1, bytes, size) == 0);
        }
        std::string Kept() const { return size == 0 ? std::string(1, tag) : std::string(1, tag).append(bytes, size); }
    };
    static Held HeldAt(const Shape& shape, const RowMessage& message, std::size_t parameter);
    void Release(Block& block, const AttachmentLease* lease);

    TextEncoding encoding_;
    std::map<Firebird::IMessageMetadata*, Shape> shapes_;
    std::map<Firebird::IMessageMetadata*, std::unique_ptr<Statement>> statements_;
    std::vector<std::unique_ptr<Pattern>> patterns_;
    std::map<BlockKey, Block> blocks_;
    std::vector<Block> retired_;  // a forgotten pattern's, to be freed
    std::set<BlockKey> refused_;
    Pattern* planned_ = nullptr;
    std::size_t plannedRows_ = 0;
    std::vector<bool> plannedOnce_;
    unsigned long long uses_ = 0, ids_ = 0;
    std::vector<unsigned char> buffer_;
};

}  // namespace platform
