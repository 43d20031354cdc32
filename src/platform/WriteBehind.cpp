#include "platform/WriteBehind.h"

#include "platform/FbDatabase.h"
#include "platform/FbQuery.h"
#include "platform/ThreadName.h"

#include <atomic>

namespace platform {

namespace {

// Statements waiting at most: the caller stops at this many, and goes on
// when half have run. A few hundred rows keep both threads busy through the
// uneven rows without holding much.
constexpr std::size_t kCapacity = 256;
// The writer, once out of work, is woken when this many wait (or when the
// caller waits for it): not once per statement.
constexpr std::size_t kWake = 16;

thread_local bool tWriter = false;
std::atomic<bool> gEnabled{true};

}  // namespace

bool WriteBehind::OnWriterThread() { return tWriter; }
void WriteBehind::SetEnabled(bool on) { gEnabled = on; }
bool WriteBehind::Enabled() { return gEnabled; }

WriteBehind::WriteBehind(FbDatabase& database) : database_(database), query_(std::make_unique<FbQuery>(&database))
{
    // The write observer hears of the statements when they are handed over,
    // on the caller's thread, with the row they belong to.
    query_->observed_ = false;
    database_.behind_ = this;
    thread_ = std::thread([this] { Run(); });
}

WriteBehind::~WriteBehind()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    toWriter_.notify_one();
    thread_.join();
    database_.behind_ = nullptr;
    query_.reset();
}

void WriteBehind::SetRow(int row, std::optional<QString> key)
{
    row_ = row;
    key_ = std::move(key);
}

void WriteBehind::Queue(BoundStatement statement)
{
    std::vector<Item> spent;  // freed last, outside the lock
    std::unique_lock<std::mutex> lock(mutex_);
    spent.swap(spent_);
    if (!failed_ && queue_.size() >= kCapacity) {
        callerWaits_ = Waits::Room;
        toCaller_.wait(lock, [&] { return queue_.size() <= kCapacity / 2 || failed_; });
        callerWaits_ = Waits::Nothing;
    }
    if (failed_) {
        // What went before has to stand before this row goes on.
        lock.unlock();
        Drain();
        lock.lock();
    }
    queue_.push_back({std::move(statement), row_, key_});
    if (writerWaits_ && queue_.size() >= kWake)
        toWriter_.notify_one();
}

void WriteBehind::Quiet()
{
    if (tWriter || replaying_)
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (Still())
        return;
    callerWaits_ = Waits::Stillness;
    if (writerWaits_)
        toWriter_.notify_one();
    toCaller_.wait(lock, [&] { return Still(); });
    callerWaits_ = Waits::Nothing;
}

void WriteBehind::Drain()
{
    if (tWriter || replaying_)
        return;
    Quiet();
    std::deque<Item> rest;
    int row = 0;
    std::optional<QString> key;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failed_)
            return;
        failed_ = false;
        row = failedRow_;
        key = failedKey_;
        rest.swap(queue_);
    }
    // The writer waits for work: its query is the caller's while the
    // statement that failed, then those after it, run again the usual way.
    struct Replaying {
        bool& flag;
        explicit Replaying(bool& f) : flag(f) { flag = true; }
        ~Replaying() { flag = false; }
    } replaying(replaying_);
    try {
        // The statement that failed is still the writer's query's own.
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

void WriteBehind::Discard()
{
    Quiet();
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    failed_ = false;
}

void WriteBehind::Run()
{
    tWriter = true;
    NameThisThread("quavino-grava");
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        writerWaits_ = true;
        toWriter_.wait(lock, [&] { return stopping_ || (!queue_.empty() && !failed_); });
        writerWaits_ = false;
        if (stopping_)
            return;
        Item item = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        lock.unlock();
        bool ok = true;
        try {
            query_->SetStatement(std::move(item.statement));
            query_->ExecuteStatement();
            item.statement = std::move(query_->inOrder_);
            query_->inOrder_ = BoundStatement();
        } catch (...) {
            // Run again on the caller's thread, which says why.
            ok = false;
        }
        lock.lock();
        running_ = false;
        if (!ok) {
            failed_ = true;
            failedRow_ = item.row;
            failedKey_ = item.key;
        }
        spent_.push_back(std::move(item));
        if ((callerWaits_ == Waits::Stillness && Still()) ||
            (callerWaits_ == Waits::Room && (failed_ || queue_.size() <= kCapacity / 2)))
            toCaller_.notify_one();
    }
}

}  // namespace platform
