#pragma once
// Internal to the Firebird layer: several rows of one statement run as one
// EXECUTE BLOCK, one round trip to a server for all of them. Its input
// parameters are the rows' parameters, each declared as the type its value
// is bound as (a text as a VARCHAR of its room, in the attachment's
// character set; a whole number as an INTEGER; a number as a DOUBLE
// PRECISION), so each value reaches its column through the same conversion
// as when its row runs alone; the block's body is the row's own statement
// once per row. Firebird runs a statement whole or not at all: a block that
// fails has written nothing, and its rows can run again one by one.
//
// A block runs the rows in the order they were handed over, whatever their
// statements (a product's stock movement, then the product): it is made for
// that sequence of statements and layouts, and kept, the latest few, since a
// table's rows repeat a few sequences again and again.
#include <QString>
#include <cstddef>
#include <map>
#include <set>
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

    // A row waiting to run: its prepared statement and its values' message.
    struct Row {
        const FbStatement* statement;
        const RowMessage* message;
    };
    // How many of the rows given (in the order they run) one block takes:
    // it stops before a row that cannot go in a block and where the block's
    // message or text would grow too large; 1 when fewer than two go.
    std::size_t Size(const Row* rows, std::size_t available);
    // Runs `count` rows (a count Size gave) as one block. False, running
    // nothing, when the block cannot be made or takes one of these values
    // (a whole number beyond 32 bits): the rows then run one by one. Raises
    // the database's error when the block fails.
    bool Execute(const AttachmentLease& lease, Firebird::ITransaction* transaction, const Row* rows, std::size_t count);
    // Frees the blocks made, holding the attachment.
    void Free(const AttachmentLease& lease);

private:
    // A statement with its values laid out one way: where each value lies
    // in a row's message and as what, each parameter's declared type, and
    // the statement's text cut where its parameters go.
    struct Shape {
        bool blocks = false;
        std::vector<unsigned> types, lengths, charsets, offsets, nullOffsets;
        std::vector<QString> declarations;
        std::vector<QString> pieces;
        std::size_t bytes = 0, text = 0;  // what a row of it adds to a block's message and text
    };
    struct Block {
        Firebird::IStatement* statement = nullptr;
        Firebird::IMessageMetadata* metadata = nullptr;
        unsigned length = 0;
        std::vector<unsigned> offsets, nullOffsets;
        unsigned long long used = 0;
    };
    using Signature = std::vector<const Shape*>;
    const Shape& ShapeOf(const Row& row);
    Block* Make(const AttachmentLease& lease, Firebird::ITransaction* transaction, const Signature& signature);
    void Release(Block& block, const AttachmentLease* lease);

    TextEncoding encoding_;
    // By the row's layout (its metadata, held), which is its statement's own.
    std::map<Firebird::IMessageMetadata*, Shape> shapes_;
    std::map<Signature, Block> blocks_;
    std::set<Signature> refused_;
    unsigned long long uses_ = 0;
    std::vector<unsigned char> buffer_;
};

}  // namespace platform
