/*
 * Runs consecutive source rows from a given index as blocks, saving round trips. Each pass of
 * Write binds the rows ahead until one cannot be bound, lets RowBlocks plan how many fit one
 * block, then executes them while holding the attachment. It stops at the first stretch that does
 * not run, reporting how many rows ran and how many after them remain to be run singly.
 */
#include "platform/RowsInBlocks.h"

#include "platform/FbDatabase.h"
#include "platform/FbStatement.h"
#include "platform/RowBlocks.h"
#include "platform/RowMessage.h"
#include "platform/StatementTrace.h"

namespace platform {

namespace {

// A statement of a held row, prepared, its values laid out.
struct Readied {
    std::shared_ptr<FbStatement> prepared;
    RowMessage message;
};

}  // namespace

RowsInBlocks::RowsInBlocks(FbDatabase& database)
    : database_(database), blocks_(std::make_unique<RowBlocks>(database.Encoding()))
{
}

// The blocks are freed here because the lease ends with this body, before the members are
// destroyed.
RowsInBlocks::~RowsInBlocks()
{
    const AttachmentLease lease = database_.Quieted();
    blocks_->Free(lease);
}

bool RowsInBlocks::Worth(const FbDatabase& database) { return database.WritesInBlocks() && !database.Behind(); }

std::size_t RowsInBlocks::MostRows() { return RowBlocks::MostRows(); }

RowsInBlocks::Done RowsInBlocks::Write(const std::vector<Row>& rows, std::size_t first)
{
    Done done;
    while (first + done.ran < rows.size()) {
        const std::size_t from = first + done.ran;
        // The rows from `from` that can go in a block, each whole.
        std::vector<std::vector<Readied>> readied;
        std::size_t whole = 0;
        for (std::size_t r = from; r < rows.size() && readied.size() < RowBlocks::MostRows(); ++r) {
            bool ready = !rows[r].empty();
            readied.emplace_back();
            for (const BoundStatement& statement : rows[r]) {
                Readied s{database_.KeptStatement(statement.sql, [this] { return database_.Quieted(); }), {}};
                try {
                    ready = s.prepared && s.prepared->BindInOrderInto(statement.names, statement.values, s.message);
                } catch (const std::exception&) {
                    ready = false;
                }
                readied.back().push_back(std::move(s));
                if (!ready)
                    break;
            }
            if (!ready)
                break;
            // Counts only rows bound in full; a row that stopped the loop stays in the list half
            // bound, beyond this count.
            ++whole;
        }
        std::vector<RowBlocks::SourceRow> source(whole);
        for (std::size_t r = 0; r < whole; ++r)
            for (const Readied& s : readied[r])
                source[r].push_back({s.prepared.get(), &s.message});
        // A block of one row saves no round trip: it runs alone.
        std::size_t planned = source.size() >= 2 ? blocks_->Plan(source) : 0;
        if (planned < 2)
            planned = 0;
        // Execute must get exactly the rows Plan counted. The pointers in them reach into the
        // readied rows, which must therefore outlive the call.
        source.resize(planned);
        bool ran = false;
        bool failed = false;
        {
            const AttachmentLease lease = database_.Quieted();
            if (planned > 0) {
                for (std::size_t r = from; r < from + planned; ++r)
                    for (const BoundStatement& statement : rows[r])
                        database_.Trace().Notify(StatementSide::Target, statement.sql);
                try {
                    ran = blocks_->Execute(lease, lease.EnsureTransaction(), source);
                } catch (const std::exception& e) {
                    if (FbDatabase::Cancelled(e)) {
                        // Unwinding would end the lease before the outer list is destroyed, so the
                        // statements are let go first.
                        readied.clear();
                        throw;
                    }
                    failed = true;
                }
            }
            // A statement the cache has let go of is freed here, holding the attachment.
            readied.clear();
        }
        if (failed) {
            // The failed block wrote nothing, so all its rows are still to run; earlier passes
            // stay counted in ran.
            done.again = planned;
            return done;
        }
        if (!ran) {
            // With five rows from 0 and the third empty, the first pass may run two; the next
            // readies none and returns ran 2, again 1.
            done.again = 1;
            return done;
        }
        done.ran += planned;
    }
    return done;
}

}  // namespace platform
