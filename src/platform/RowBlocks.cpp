#include "platform/RowBlocks.h"

#include <QStringList>
#include <cstring>
#include <ibase.h>
#include <algorithm>
#include <limits>

#include "platform/AttachmentLease.h"
#include "platform/FbApi.h"
#include "platform/FbDatabase.h"
#include "platform/FbStatement.h"
#include "platform/RowMessage.h"

using namespace Firebird;

namespace platform {

namespace {

// Where the gain of a larger block stops behind a shop's network (about 16
// to 32 rows), and what keeps a block's message and text well inside what
// the server takes.
constexpr std::size_t kMostRows = 32;
constexpr std::size_t kMessageBudget = 64 * 1024;
constexpr std::size_t kTextBudget = 60 * 1000;
// A VARCHAR of UTF-8 holds at most this many characters.
constexpr unsigned kMostUtf8Characters = 32765 / 4;

}  // namespace

RowBlocks::~RowBlocks()
{
    // Freed by Free with the attachment held; what is left (the attachment
    // lost) is only let go.
    for (auto& [signature, block] : blocks_)
        Release(block, nullptr);
    for (auto& [metadata, shape] : shapes_)
        if (metadata)
            metadata->release();
}

void RowBlocks::Release(Block& block, const AttachmentLease* lease)
{
    fbapi::Status st;
    if (block.statement) {
        try {
            if (lease)
                block.statement->free(&st);
            else
                block.statement->release();
        } catch (const FbException&) {
            block.statement->release();
        }
    }
    if (block.metadata)
        block.metadata->release();
    block.statement = nullptr;
    block.metadata = nullptr;
}

void RowBlocks::Free(const AttachmentLease& lease)
{
    for (auto& [signature, block] : blocks_)
        Release(block, &lease);
    blocks_.clear();
    refused_.clear();
    for (auto& [metadata, shape] : shapes_)
        if (metadata)
            metadata->release();
    shapes_.clear();
}

const RowBlocks::Shape& RowBlocks::ShapeOf(const Row& row)
{
    // A layout is made by one statement for its own parameters, and held
    // here: it names the statement and the layout both, found without
    // comparing the statement's text row after row.
    IMessageMetadata* const key = row.message->metadata_;
    if (const auto it = shapes_.find(key); it != shapes_.end())
        return it->second;
    Shape shape;
    fbapi::Status st;
    IMessageMetadata* m = row.message->metadata_;
    const ParsedSql& parsed = row.statement->Parsed();
    const unsigned count = m ? m->getCount(&st) : 0;
    shape.blocks = count > 0 && count == parsed.params.size();
    for (unsigned i = 0; i < count && shape.blocks; ++i) {
        const unsigned type = m->getType(&st, i) & ~1u, length = m->getLength(&st, i), charset = m->getCharSet(&st, i);
        shape.types.push_back(type);
        shape.lengths.push_back(length);
        shape.charsets.push_back(charset);
        shape.offsets.push_back(m->getOffset(&st, i));
        shape.nullOffsets.push_back(m->getNullOffset(&st, i));
        switch (type) {
        case SQL_VARYING:
            // A text room of 0 (only empty texts or NULL so far) is declared as one character.
            if (charset == 53 /*WIN1252*/) {
                shape.declarations.push_back(QStringLiteral("VARCHAR(%1) CHARACTER SET WIN1252").arg(std::max(length, 1u)));
                shape.bytes += length + 4;
            } else if (charset == 4 /*UTF8*/ && length <= kMostUtf8Characters) {
                shape.declarations.push_back(QStringLiteral("VARCHAR(%1) CHARACTER SET UTF8").arg(std::max(length, 1u)));
                shape.bytes += 4 * length + 4;
            } else {
                shape.blocks = false;
            }
            break;
        case SQL_INT64:
            // Bound as a whole number; in dialect 1 an INTEGER (a value beyond
            // 32 bits keeps its row out of blocks).
            shape.declarations.push_back(QStringLiteral("INTEGER"));
            shape.bytes += 8;
            break;
        case SQL_DOUBLE:
            shape.declarations.push_back(QStringLiteral("DOUBLE PRECISION"));
            shape.bytes += 12;
            break;
        default:
            shape.blocks = false;
            break;
        }
        if (shape.blocks)
            shape.text += static_cast<std::size_t>(shape.declarations.back().size()) + 24;
    }
    if (shape.blocks) {
        // The row's text cut at its markers, as it is prepared alone: no
        // blanks after it, no ";" at its end.
        qsizetype from = 0;
        for (const qsizetype marker : parsed.markers) {
            shape.pieces.push_back(parsed.text.mid(from, marker - from));
            from = marker + 1;
        }
        QString last = parsed.text.mid(from);
        while (!last.isEmpty() && last.back().isSpace())
            last.chop(1);
        if (last.endsWith(u';'))
            last.chop(1);
        shape.pieces.push_back(last);
        for (const QString& piece : shape.pieces)
            shape.text += static_cast<std::size_t>(piece.size()) + 10;
    }
    if (m)
        m->addRef();
    return shapes_.emplace(key, std::move(shape)).first->second;
}

std::size_t RowBlocks::Size(const Row* rows, std::size_t available)
{
    std::size_t n = 0, bytes = 0, text = 0;
    for (; n < std::min(available, kMostRows); ++n) {
        const Shape& shape = ShapeOf(rows[n]);
        if (!shape.blocks || bytes + shape.bytes > kMessageBudget || text + shape.text > kTextBudget)
            break;
        bytes += shape.bytes;
        text += shape.text;
    }
    return n < 2 ? 1 : n;
}

RowBlocks::Block* RowBlocks::Make(const AttachmentLease& lease, ITransaction* transaction, const Signature& signature)
{
    if (const auto it = blocks_.find(signature); it != blocks_.end())
        return &it->second;
    if (refused_.count(signature))
        return nullptr;
    // The latest blocks are kept; the one used longest ago goes.
    constexpr std::size_t kKept = 64;
    if (blocks_.size() >= kKept) {
        auto oldest = blocks_.begin();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        Release(oldest->second, &lease);
        blocks_.erase(oldest);
    }
    QStringList inputs;
    QString body;
    unsigned next = 0;
    for (const Shape* shape : signature) {
        body += shape->pieces[0];
        for (std::size_t i = 0; i < shape->declarations.size(); ++i, ++next) {
            inputs << QStringLiteral("P%1 %2 = ?").arg(next).arg(shape->declarations[i]);
            body += QStringLiteral(":P%1").arg(next) + shape->pieces[i + 1];
        }
        body += QStringLiteral(";\n");
    }
    const QString text = QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN\n%2END").arg(inputs.join(QStringLiteral(", ")), body);
    const QByteArray bytes = EncodeText(text, encoding_);
    Block block;
    fbapi::Status st;
    try {
        block.statement = lease.Attachment()->prepare(&st, transaction, bytes.size(), bytes.constData(), 1, 0);
        IMetadataBuilder* builder = fbapi::Master()->getMetadataBuilder(&st, next);
        unsigned j = 0;
        for (const Shape* shape : signature)
            for (std::size_t i = 0; i < shape->types.size(); ++i, ++j) {
                builder->setType(&st, j, shape->types[i] | 1);
                builder->setLength(&st, j, shape->lengths[i]);
                if (shape->types[i] == SQL_VARYING)
                    builder->setCharSet(&st, j, shape->charsets[i]);
                builder->setScale(&st, j, 0);
                builder->setSubType(&st, j, 0);
            }
        block.metadata = builder->getMetadata(&st);
        builder->release();
        block.length = block.metadata->getMessageLength(&st);
        for (unsigned k = 0; k < next; ++k) {
            block.offsets.push_back(block.metadata->getOffset(&st, k));
            block.nullOffsets.push_back(block.metadata->getNullOffset(&st, k));
        }
    } catch (const FbException&) {
        // A block the server will not take: these rows run one by one.
        Release(block, &lease);
        refused_.insert(signature);
        return nullptr;
    }
    return &blocks_.emplace(signature, std::move(block)).first->second;
}

bool RowBlocks::Execute(const AttachmentLease& lease, ITransaction* transaction, const Row* rows, std::size_t count)
{
    if (count < 2)
        return false;
    Signature signature;
    for (std::size_t r = 0; r < count; ++r) {
        const Shape& shape = ShapeOf(rows[r]);
        if (!shape.blocks)
            return false;
        const unsigned char* row = rows[r].message->bytes_.data();
        for (std::size_t i = 0; i < shape.types.size(); ++i) {
            ISC_SHORT isNull;
            std::memcpy(&isNull, row + shape.nullOffsets[i], sizeof isNull);
            if (shape.types[i] != SQL_INT64 || isNull)
                continue;
            ISC_INT64 v;
            std::memcpy(&v, row + shape.offsets[i], sizeof v);
            if (v < std::numeric_limits<ISC_LONG>::min() || v > std::numeric_limits<ISC_LONG>::max())
                return false;
        }
        signature.push_back(&shape);
    }
    Block* block = Make(lease, transaction, signature);
    if (!block)
        return false;
    block->used = ++uses_;
    buffer_.resize(block->length);
    unsigned char* out = buffer_.data();
    std::size_t j = 0;
    for (std::size_t r = 0; r < count; ++r) {
        const Shape& shape = *signature[r];
        const unsigned char* row = rows[r].message->bytes_.data();
        for (std::size_t i = 0; i < shape.types.size(); ++i, ++j) {
            std::memcpy(out + block->nullOffsets[j], row + shape.nullOffsets[i], sizeof(ISC_SHORT));
            const unsigned char* from = row + shape.offsets[i];
            std::size_t size = 8;
            if (shape.types[i] == SQL_VARYING) {
                ISC_USHORT length;
                std::memcpy(&length, from, sizeof length);
                size = sizeof length + length;
            }
            std::memcpy(out + block->offsets[j], from, size);
        }
    }
    ++lease.Database().executed_;
    fbapi::Status st;
    fbapi::Guard(encoding_, [&] { block->statement->execute(&st, transaction, block->metadata, out, nullptr, nullptr); });
    return true;
}

}  // namespace platform
