#pragma once
// Internal to the Firebird layer: one row's values laid out as the engine
// reads them, with the layout they were laid out in. A row is bound into one
// on the thread that cleans it and run from it on the thread that writes, so
// the writer only hands the engine bytes that are ready.
#include <vector>

namespace Firebird {
class IMessageMetadata;
}

namespace platform {

class RowMessage {
public:
    RowMessage() = default;
    ~RowMessage();
    RowMessage(RowMessage&& other) noexcept;
    RowMessage& operator=(RowMessage&& other) noexcept;
    RowMessage(const RowMessage&) = delete;
    RowMessage& operator=(const RowMessage&) = delete;

    // Lets the layout go and keeps the room, for the next row.
    void Clear();
    // Whether both rows were laid out alike (one statement's same layout).
    bool SameLayout(const RowMessage& other) const { return metadata_ == other.metadata_; }

private:
    friend class FbStatement;
    friend class RowBlocks;
    // Held (its count raised): a statement drops its oldest layouts, and a
    // row laid out in one may still wait to be run.
    Firebird::IMessageMetadata* metadata_ = nullptr;
    std::vector<unsigned char> bytes_;
};

}  // namespace platform
