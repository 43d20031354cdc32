#include "platform/WriteBehind.h"

#include "platform/FbDatabase.h"
#include "platform/FbQuery.h"
#include "platform/FbStatement.h"
#include "platform/StatementTrace.h"
#include "platform/ThreadName.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace platform {

namespace {

// Statements waiting at most: the caller stops at this many, and goes on
// when half have run. A few hundred rows keep both threads busy through the
// uneven rows without holding much.
constexpr std::size_t kCapacity = 256;
// The writer, once out of work, is woken when this many wait (or when the
// caller waits for it): not once per statement.
constexpr std::size_t kWake = 16;

// The database whose writer the thread is, if any.
thread_local const FbDatabase* tWriterOf = nullptr;

long long ThreadNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

bool WriteBehind::OnWriterThread() { return tWriterOf != nullptr; }
double WriteBehind::WriterSeconds(const FbDatabase& d) { return static_cast<double>(d.BehindTimes().writer.load()) / 1e9; }
double WriteBehind::CallerWaitSeconds(const FbDatabase& d)
{
    return static_cast<double>(d.BehindTimes().callerWait.load()) / 1e9;
}
double WriteBehind::WriterWaitSeconds(const FbDatabase& d)
{
    return static_cast<double>(d.BehindTimes().writerWait.load()) / 1e9;
}

WriteBehind::WriteBehind(FbDatabase& database)
    : database_(database), gate_(database.gate_), query_(std::make_unique<FbQuery>(&database))
{
    // The write observer hears of the statements when they are handed over,
    // on the caller's thread, with the row they belong to: not again when
    // one runs again.
    query_->observed_ = false;
    if (database_.WritesInBlocks())
        blocks_ = std::make_unique<RowBlocks>(database_.Encoding());

    database_.behind_ = this;
    thread_ = std::thread([this] { Run(); });
}

WriteBehind::~WriteBehind()
{
    {
        std::lock_guard<std::mutex> lock(gate_.mutex);
        stopping_ = true;
    }
    gate_.toWriter.notify_one();
    thread_.join();
    database_.behind_ = nullptr;
    {
        // What was not run goes, its statements freed holding the attachment.
        const AttachmentLease lease = database_.Quieted();
        queue_.clear();
        if (blocks_)
            blocks_->Free(lease);
    }
    query_.reset();
}

void WriteBehind::SetRow(int row, std::optional<QString> key)
{
    row_ = row;
    key_ = std::move(key);
}

std::optional<WriteBehind::Ahead> WriteBehind::Ready(const BoundStatement& statement)
{
    // While this thread holds the attachment the writer runs nothing, and a
    // wait for what it was handed would never end: the row runs at once.
    if (gate_.callerLeases > 0)
        return std::nullopt;
    std::shared_ptr<FbStatement> prepared = database_.KeptStatement(statement.sql, [this] { return Quieted(); });
    if (!prepared)
        return std::nullopt;
    Ahead ahead{std::move(prepared), {}};
    if (!rooms_.empty()) {
        ahead.message = std::move(rooms_.back());
        rooms_.pop_back();
    }
    try {
        if (!ahead.prepared->BindInOrderInto(statement.names, statement.values, ahead.message))
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return ahead;
}

void WriteBehind::Queue(BoundStatement statement, Ahead ahead)
{
    std::vector<Item> spent;  // freed last, outside the lock
    std::unique_lock<std::mutex> lock(gate_.mutex);
    spent.swap(spent_);
    if (!failed_ && queue_.size() >= kCapacity) {
        callerWaits_ = Waits::Room;
        const auto since = std::chrono::steady_clock::now();
        gate_.toCaller.wait(lock, [&] { return queue_.size() <= kCapacity / 2 || failed_; });
        database_.BehindTimes().callerWait += std::chrono::nanoseconds(std::chrono::steady_clock::now() - since).count();
        callerWaits_ = Waits::Nothing;
    }
    if (failed_) {
        // What went before has to stand before this row goes on.
        lock.unlock();
        try {
            Drain();
        } catch (...) {
            // The row is not run; its statement, which the cache may have
            // let go of meanwhile, is freed holding the attachment.
            const AttachmentLease lease = Quieted();
            ahead.prepared.reset();
            throw;
        }
        lock.lock();
    }
    queue_.push_back({std::move(statement), std::move(ahead), row_, key_});
    if (writerWaits_ && queue_.size() >= kWake)
        gate_.toWriter.notify_one();
    lock.unlock();
    for (Item& item : spent) {
        item.ahead.message.Clear();
        if (rooms_.size() < kCapacity)
            rooms_.push_back(std::move(item.ahead.message));
    }
}

void WriteBehind::WaitStill(std::unique_lock<std::mutex>& lock)
{
    if (Still())
        return;
    callerWaits_ = Waits::Stillness;
    if (writerWaits_)
        gate_.toWriter.notify_one();
    gate_.toCaller.wait(lock, [&] { return Still(); });
    callerWaits_ = Waits::Nothing;
}

AttachmentLease WriteBehind::Quieted()
{
    if (tWriterOf == &database_)
        return AttachmentLease(database_, false);
    std::unique_lock<std::mutex> lock(gate_.mutex);
    WaitStill(lock);
    ++gate_.callerLeases;
    return AttachmentLease(database_, true);
}

AttachmentLease WriteBehind::Discarded()
{
    if (tWriterOf == &database_)
        return AttachmentLease(database_, false);
    std::deque<Item> dropped;
    std::unique_lock<std::mutex> lock(gate_.mutex);
    WaitStill(lock);
    ++gate_.callerLeases;
    AttachmentLease lease(database_, true);
    dropped.swap(queue_);
    failed_ = false;
    failedStatement_ = BoundStatement();
    lock.unlock();
    // Their statements are freed here, the lease held.
    dropped.clear();
    return lease;
}

void WriteBehind::Drain()
{
    if (tWriterOf == &database_ || replaying_)
        return;
    std::deque<Item> rest;
    BoundStatement failed;
    int row = 0;
    std::optional<QString> key;
    {
        const AttachmentLease lease = Quieted();
        {
            std::lock_guard<std::mutex> lock(gate_.mutex);
            if (!failed_)
                return;
            failed_ = false;
            failed = std::move(failedStatement_);
            failedStatement_ = BoundStatement();
            row = failedRow_;
            key = failedKey_;
            rest.swap(queue_);
        }
        // They run again from their texts: their statements, which the
        // cache may let go of meanwhile, are freed now, the lease held.
        for (Item& item : rest)
            item.ahead.prepared.reset();
    }
    // The writer waits for work while the statement that failed, then those
    // after it, run again the usual way.
    struct Replaying {
        bool& flag;
        explicit Replaying(bool& f) : flag(f) { flag = true; }
        ~Replaying() { flag = false; }
    } replaying(replaying_);
    try {
        query_->SetStatement(std::move(failed));
        query_->ExecSQL();
        for (Item& item : rest) {
            row = item.row;
            key = item.key;
            query_->SetStatement(std::move(item.statement));
            query_->ExecSQL();
        }
    } catch (...) {
        throw DeferredRowFailure{std::current_exception(), row, key};
    }
}

void WriteBehind::Run()
{
    tWriterOf = &database_;
    NameThisThread("quavino-grava");
    struct Counted {
        FbDatabase& database;
        ~Counted() { database.BehindTimes().writer += ThreadNanoseconds(); }
    } counted{database_};
    std::unique_lock<std::mutex> lock(gate_.mutex);
    for (;;) {
        const auto work = [&] { return !queue_.empty() && !failed_; };
        while (!stopping_ && !(work() && gate_.callerLeases == 0)) {
            // Out of work, or (only while the caller's thread holds the
            // attachment) waiting for it.
            gate_.writerWants = work();
            writerWaits_ = true;
            const auto since = std::chrono::steady_clock::now();
            gate_.toWriter.wait(lock);
            database_.BehindTimes().writerWait += std::chrono::nanoseconds(std::chrono::steady_clock::now() - since).count();
            writerWaits_ = false;
            gate_.writerWants = false;
        }
        if (stopping_)
            return;
        Item item = std::move(queue_.front());
        queue_.pop_front();
        std::vector<Item> group;
        group.push_back(std::move(item));
        if (blocks_) {
            std::vector<Item> more = BlockAfter(group.front());
            for (Item& m : more)
                group.push_back(std::move(m));
        }
        gate_.writerHolds = true;
        lock.unlock();
        // How many of the group ran, from its first.
        std::size_t ran = 0;
        {
            const AttachmentLease lease(database_, false);
            try {
                for (const Item& g : group)
                    database_.Trace().Notify(StatementSide::Target, g.statement.sql);
                bool inBlock = false;
                if (group.size() > 1) {
                    std::vector<const Item*> items;
                    for (const Item& g : group)
                        items.push_back(&g);
                    inBlock = blocks_->Execute(lease, lease.EnsureTransaction(), SourceRows(items));
                }
                if (inBlock) {
                    ran = group.size();
                } else {
                    for (; ran < group.size(); ++ran)
                        group[ran].ahead.prepared->Execute(lease, lease.EnsureTransaction(), group[ran].ahead.message);
                }
            } catch (...) {
                // Run again on the caller's thread, which says why; of a
                // block, none ran.
            }
            // A statement the cache has let go of is freed here, holding the
            // attachment.
            for (Item& g : group)
                g.ahead.prepared.reset();
        }
        lock.lock();
        gate_.writerHolds = false;
        if (ran < group.size()) {
            Item& first = group[ran];
            failed_ = true;
            failedStatement_ = std::move(first.statement);
            failedRow_ = first.row;
            failedKey_ = first.key;
            // What followed it waits again, in its order, to run after it.
            for (std::size_t i = group.size(); i-- > ran + 1;)
                queue_.push_front(std::move(group[i]));
            group.resize(ran + 1);
        }
        for (Item& g : group)
            spent_.push_back(std::move(g));
        if ((callerWaits_ == Waits::Stillness && Still()) ||
            (callerWaits_ == Waits::Room && (failed_ || queue_.size() <= kCapacity / 2)))
            gate_.toCaller.notify_one();
    }
}

std::vector<RowBlocks::SourceRow> WriteBehind::SourceRows(const std::vector<const Item*>& items)
{
    std::vector<RowBlocks::SourceRow> rows(1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && items[i]->row != items[i - 1]->row)
            rows.emplace_back();
        rows.back().push_back({items[i]->ahead.prepared.get(), &items[i]->ahead.message});
    }
    return rows;
}

std::vector<WriteBehind::Item> WriteBehind::BlockAfter(const Item& first)
{
    // A block takes the statements of whole source rows (a product's stock
    // movement, the product, its detail), as many as RowBlocks plans.
    constexpr std::size_t kLooked = 192;
    std::vector<const Item*> items{&first};
    for (std::size_t i = 0; i < queue_.size() && items.size() < kLooked; ++i)
        items.push_back(&queue_[i]);
    std::vector<RowBlocks::SourceRow> rows = SourceRows(items);
    // The last row seen may not be whole yet.
    rows.pop_back();
    const std::size_t planned = rows.empty() ? 0 : blocks_->Plan(rows);
    std::size_t n = planned == 0 ? 1 : 0;
    for (std::size_t r = 0; r < planned; ++r)
        n += rows[r].size();
    std::vector<Item> more;
    for (std::size_t i = 1; i < n; ++i) {
        more.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    return more;
}

}  // namespace platform
