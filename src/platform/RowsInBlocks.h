#pragma once
// Rows written several to a round trip on the caller's own thread, for a
// table whose refused rows are passed over while the run goes on. The caller
// holds a few rows' statements back and hands them here together; through a
// server they go as blocks (RowBlocks), one round trip for each. A block
// that fails has written nothing: the caller runs its rows again one by one,
// the usual way, so that each refusal is met, worded and passed over as when
// its row ran alone. The statements of the rows that ran in blocks are not
// told to the write observer here: the caller tells it, each row as the row
// it came from.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/RowStatement.h"

namespace platform {

class FbDatabase;
class RowBlocks;

class RowsInBlocks {
public:
    explicit RowsInBlocks(FbDatabase& database);
    // Frees the blocks made, holding the attachment.
    ~RowsInBlocks();
    RowsInBlocks(const RowsInBlocks&) = delete;
    RowsInBlocks& operator=(const RowsInBlocks&) = delete;

    // Whether rows held back would go in blocks on the database (through a
    // server, no writer behind it): otherwise holding them gains nothing.
    static bool Worth(const FbDatabase& database);
    // The rows worth holding back before they are written: a block's most.
    static std::size_t MostRows();

    // A source row's statements, in the order they run.
    using Row = std::vector<BoundStatement>;
    // What Write did with the rows from the one it began with: `ran` of them
    // ran in blocks; the `again` rows after those are the caller's to run one
    // by one (the rows of a block that failed, or the one row that goes in
    // no block). Both rows and again 0 only when no row was given.
    struct Done {
        std::size_t ran = 0;
        std::size_t again = 0;
    };
    // Runs rows[first], rows[first + 1], ... in blocks while they go in one.
    // Raises only the operator's cancel met during a block (the block then
    // wrote nothing); a lost server is met again by the row run alone.
    Done Write(const std::vector<Row>& rows, std::size_t first);

private:
    FbDatabase& database_;
    std::unique_ptr<RowBlocks> blocks_;
};

}  // namespace platform
