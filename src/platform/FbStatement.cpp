/*
 * Prepares one SQL statement, carries values into it and reads rows out of it as text or numbers.
 * The constructor parses the named parameters, prepares the text and notes where each output
 * column lies. Binding then picks a message layout that fits the values (LayOut) and writes them
 * into it (Fill), either in the statement's own input buffer or in a separate RowMessage. Execute
 * or OpenCursor must come after binding, and the column readers after a row has arrived, because
 * they read the one output buffer that each fetch overwrites.
 */
#include "platform/FbStatement.h"

#include <QSet>

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>
#include <ibase.h>

#include "platform/AttachmentLease.h"
#include "platform/Caracteres.h"
#include "platform/FbApi.h"
#include "platform/FbDatabase.h"
#include "platform/NumberText.h"

using namespace Firebird;

namespace platform {

namespace fbapi {

// The engine's entry point is asked for once, on first use, and shared by the whole process;
// nobody releases it.
IMaster* Master()
{
    static IMaster* master = fb_get_master_interface();
    return master;
}

IUtil* Util()
{
    static IUtil* util = Master()->getUtilInterface();
    return util;
}

// The error's main code is the first item of the status vector, or 0 if that item is not an engine
// code. The message is decoded with the connection's encoding, since it may quote names or values
// from the database.
FbError MakeError(const IStatus* status, TextEncoding encoding)
{
    char buffer[2048];
    Util()->formatStatus(buffer, sizeof buffer, const_cast<IStatus*>(status));
    const intptr_t* vector = const_cast<IStatus*>(status)->getErrors();
    long code = (vector && vector[0] == isc_arg_gds) ? static_cast<long>(vector[1]) : 0;
    // Every code of the vector; its other items (texts, numbers) are skipped,
    // a counted text taking two words after its tag.
    QList<long> codes;
    for (const intptr_t* item = vector; item && *item != isc_arg_end;) {
        if (*item == isc_arg_gds)
            codes.append(static_cast<long>(item[1]));
        item += *item == isc_arg_cstring ? 3 : 2;
    }
    QString text = DecodeText(buffer, static_cast<qsizetype>(std::strlen(buffer)), encoding).trimmed();
    return FbError(text, code, std::move(codes));
}

}  // namespace fbapi

namespace {

// The shortest text that reads back as the same double, never in exponent form.
QString FormatDouble(double value)
{
    // A double in fixed form takes up to 309 digits before the point, or about 325 after it, so
    // 400 bytes hold any finite value and the result needs no check for lack of room.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    return text == u"-0" ? QStringLiteral("0") : text;
}

// Places the decimal point by text, so no digit is lost to floating point. With scale -2, 1234
// becomes "12.34"; with scale 2, 7 becomes "700".
QString FormatScaled(qint64 value, int scale)
{
    if (scale >= 0) {
        QString text = QString::number(value);
        if (value != 0)
            text += QString(scale, u'0');
        return text;
    }
    const bool negative = value < 0;
    // The sign is taken off as text because negating the smallest 64-bit value would overflow.
    QString digits = QString::number(value).remove(u'-');
    const int decimals = -scale;
    // Pads so that one digit stands before the point: -5 with scale -2 has the digits "5", which
    // become "005", then "0.05", and at last "-0.05".
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, u'0') + digits;
    digits.insert(digits.size() - decimals, u'.');
    return negative ? u'-' + digits : digits;
}

// The bytes are copied out because a value's place in the message need not suit a direct typed
// read. Any type other than the two named is read as 64 bits, so callers must pass integer columns
// only.
qint64 ReadInteger(const unsigned char* p, unsigned type)
{
    switch (type) {
    case SQL_SHORT: { ISC_SHORT v; std::memcpy(&v, p, sizeof v); return v; }
    case SQL_LONG: { ISC_LONG v; std::memcpy(&v, p, sizeof v); return v; }
    default: { ISC_INT64 v; std::memcpy(&v, p, sizeof v); return v; }
    }
}

// Writes day.month.year and then the time. A timestamp at midnight shows its date alone,
// "05.03.2024", while a time without a date still gives "00:00:00". Fractions of a second are not
// written.
QString FormatTimestamp(ISC_DATE date, ISC_TIME time, bool withDate, bool withTime)
{
    unsigned year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, fractions = 0;
    if (withDate)
        fbapi::Util()->decodeDate(date, &year, &month, &day);
    if (withTime)
        fbapi::Util()->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    QString text;
    if (withDate)
        text = QStringLiteral("%1.%2.%3").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))
                   .arg(year, 4, 10, QLatin1Char('0'));
    if (withTime && (!withDate || hours || minutes || seconds)) {
        if (!text.isEmpty())
            text += u' ';
        text += QStringLiteral("%1:%2:%3").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'))
                    .arg(seconds, 2, 10, QLatin1Char('0'));
    }
    return text;
}

// The longest text value in bytes. LayOut refuses more, and also cuts its doubled capacities down
// to this.
constexpr unsigned kMaxTextBytes = 32765;

}  // namespace

FbStatement::FbStatement(const AttachmentLease& lease, ITransaction* transaction, const QString& sql,
                         TextEncoding encoding)
    : encoding_(encoding), parsed_(ParseNamedParameters(sql))
{
    // A set drops duplicates, so it is smaller than the list just when some name occurs twice.
    repeatsAName_ = QSet<QString>(parsed_.params.begin(), parsed_.params.end()).size() !=
                    static_cast<qsizetype>(parsed_.params.size());
    QString text = parsed_.text.trimmed();
    // One closing semicolon is dropped, so "Commit;" and "Commit" reach the engine as the same
    // text.
    if (text.endsWith(u';'))
        text.chop(1);
    const QByteArray bytes = EncodeText(text, encoding_);
    fbapi::Status st;
    fbapi::Guard(encoding_, [&] {
        // Quavino is a dialect 1 database: the dialect given here is the one
        // that decides how the text is read.
        statement_ = lease.Attachment()->prepare(&st, transaction, bytes.size(), bytes.constData(), 1,
                                          IStatement::PREPARE_PREFETCH_METADATA);
        type_ = statement_->getType(&st);
        nativeInput_ = statement_->getInputMetadata(&st);
        output_ = statement_->getOutputMetadata(&st);
        const unsigned count = output_->getCount(&st);
        outputBuffer_.resize(output_->getMessageLength(&st));
        columns_.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            // The lowest bit of the type only says that the column may be null. It is cleared so
            // that the readers can compare the bare type; whether a value is null is read from its
            // own flag.
            columns_.push_back({output_->getType(&st, i) & ~1u, output_->getLength(&st, i),
                                output_->getOffset(&st, i), output_->getNullOffset(&st, i),
                                output_->getScale(&st, i)});
            const QString alias = DecodeText(QByteArray(output_->getAlias(&st, i)), encoding_).toUpper();
            // When two columns share an alias, the first one keeps the name and the later one can
            // be reached by index only.
            if (!columnByName_.contains(alias))
                columnByName_.insert(alias, static_cast<int>(i));
        }
    });
    if (nativeInput_ && nativeInput_->getCount(&st) != parsed_.params.size()) {
        // Positional "?" markers written directly in the text: not supported,
        // every parameter is bound by name.
        throw FbError(QStringLiteral("A instrução tem parâmetros sem nome: %1").arg(FirstCharacters(sql, 200)));
    }
}

// No exception may leave a destructor, so a failed free is caught and the handle is released
// instead. A successful free already gives up the handle. Each layout holds one reference to its
// metadata; a RowMessage holds its own and may outlive the statement's.
FbStatement::~FbStatement()
{
    try {
        fbapi::Status st;
        if (statement_)
            statement_->free(&st);
    } catch (...) {
        if (statement_)
            statement_->release();
    }
    for (InputLayout& layout : layouts_)
        layout.metadata->release();
    if (nativeInput_)
        nativeInput_->release();
    if (output_)
        output_->release();
}

// These answers rest on the type the engine reported when it prepared the text, so letter case and
// spacing in the SQL do not matter.
bool FbStatement::IsSelect() const { return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd; }
bool FbStatement::IsDdl() const { return type_ == isc_info_sql_stmt_ddl; }
bool FbStatement::IsCommit() const { return type_ == isc_info_sql_stmt_commit; }
bool FbStatement::IsRollback() const { return type_ == isc_info_sql_stmt_rollback; }

// Describes the input in the types of the values at hand, not those of the columns, and leaves the
// conversion to the engine. It reads inputKinds_ and inputCaps_, which LayOut must have set, and
// it does not make the new layout current: UseLayout does that.
FbStatement::InputLayout& FbStatement::BuildInputMessage()
{
    InputLayout layout{inputKinds_, inputCaps_, nullptr, {}, {}, 0};
    const unsigned count = static_cast<unsigned>(inputKinds_.size());
    fbapi::Status st;
    fbapi::Guard(encoding_, [&] {
        IMetadataBuilder* builder = nativeInput_->getBuilder(&st);
        for (unsigned i = 0; i < count; ++i) {
            switch (inputKinds_[i]) {
            case ParamKind::Integer:
                // The added 1 marks the parameter as nullable, here and in the other cases.
                builder->setType(&st, i, SQL_INT64 | 1);
                builder->setLength(&st, i, sizeof(ISC_INT64));
                break;
            case ParamKind::Number:
                builder->setType(&st, i, SQL_DOUBLE | 1);
                builder->setLength(&st, i, sizeof(double));
                break;
            case ParamKind::Date:
                builder->setType(&st, i, SQL_TIMESTAMP | 1);
                builder->setLength(&st, i, sizeof(ISC_TIMESTAMP));
                break;
            default:
                builder->setType(&st, i, SQL_VARYING | 1);
                builder->setLength(&st, i, inputCaps_[i]);
                builder->setCharSet(&st, i, CharsetId(encoding_));
                break;
            }
            // The builder starts from the metadata of the prepared parameters, so their scale must
            // be cleared. If a scale of -2 were left from a numeric column, the integer 5 would be
            // taken as 0.05.
            builder->setScale(&st, i, 0);
            builder->setSubType(&st, i, 0);
        }
        layout.metadata = builder->getMetadata(&st);
        builder->release();
        layout.length = layout.metadata->getMessageLength(&st);
        layout.offsets.resize(count);
        layout.nullOffsets.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            layout.offsets[i] = layout.metadata->getOffset(&st, i);
            layout.nullOffsets[i] = layout.metadata->getNullOffset(&st, i);
        }
    });
    // A handful is plenty: the oldest goes when a statement needs more.
    constexpr std::size_t kMaxLayouts = 8;
    if (layouts_.size() >= kMaxLayouts) {
        // The current metadata may be the one about to be released, so the pointer to it is
        // dropped first. Erasing also shifts the indexes of the others, which is why LayOut calls
        // UseLayout after each build.
        if (input_ == layouts_.front().metadata)
            input_ = nullptr;
        layouts_.front().metadata->release();
        layouts_.erase(layouts_.begin());
    }
    layouts_.push_back(std::move(layout));
    return layouts_.back();
}

// Makes a layout current and resizes and zeroes the input buffer for it. Values bound earlier are
// gone after this, so they must be filled in again before Execute.
void FbStatement::UseLayout(std::size_t index)
{
    layout_ = index;
    input_ = layouts_[index].metadata;
    inputBuffer_.fill(0, layouts_[index].length);
}

// Returns how many parameter positions found a value, counting a repeated name each time. For the
// parameters A, B, A with only A given it returns 2, and B is bound from kNull.
qsizetype FbStatement::Bind(const QHash<QString, ParamValue>& values)
{
    const std::size_t count = parsed_.params.size();
    if (count == 0)
        return 0;
    qsizetype found = 0;
    static const ParamValue kNull;
    std::vector<const ParamValue*> ordered(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto it = values.constFind(parsed_.params[i]);
        ordered[i] = it == values.constEnd() ? &kNull : &it.value();
        if (it != values.constEnd())
            ++found;
    }
    BindOrdered(ordered);
    return found;
}

// Checks that the values come in the statement's own parameter order and points ordered_ at them.
// The names are compared one by one only when a new list arrives; rows that share a list pass on
// the pointer alone. Keeping the shared pointer also keeps that address from being reused by
// another list. The pointers in ordered_ hold only as long as the caller's values do.
bool FbStatement::NamesInOrder(const std::shared_ptr<const std::vector<QString>>& names,
                                const std::vector<ParamValue>& values)
{
    const std::size_t count = parsed_.params.size();
    if (!names || values.size() != count || names->size() != count)
        return false;
    if (names != namesInOrder_) {
        if (*names != parsed_.params)
            return false;
        namesInOrder_ = names;
    }
    ordered_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        ordered_[i] = &values[i];
    return true;
}

// On false nothing has been bound, and the caller has to bind by name instead.
bool FbStatement::BindInOrder(const std::shared_ptr<const std::vector<QString>>& names,
                              const std::vector<ParamValue>& values)
{
    if (!NamesInOrder(names, values))
        return false;
    if (!ordered_.empty())
        BindOrdered(ordered_);
    return true;
}

// Puts a row into a message of its own, so that it can be executed later while the statement goes
// on to other rows. Only a write that returns no columns qualifies: an INSERT with RETURNING is
// refused, because executing a message passes no output buffer.
bool FbStatement::BindInOrderInto(const std::shared_ptr<const std::vector<QString>>& names,
                                  const std::vector<ParamValue>& values, RowMessage& message)
{
    const bool writes = type_ == isc_info_sql_stmt_insert || type_ == isc_info_sql_stmt_update ||
                        type_ == isc_info_sql_stmt_delete;
    if (!writes || !columns_.empty())
        return false;
    if (!NamesInOrder(names, values))
        return false;
    // The message is emptied before anything can fail, so after an exception it holds no metadata
    // from an earlier row.
    message.Clear();
    if (ordered_.empty())
        return true;
    const InputLayout& layout = LayOut(ordered_);
    // Every byte the engine reads is written below (each value's null flag,
    // and its data or its text's length and bytes); the room a text leaves
    // unused and the alignment between values are never read, so a room kept
    // from an earlier row is not cleared first.
    message.bytes_.resize(layout.length);
    Fill(ordered_, layout, message.bytes_.data());
    // The message takes its own reference, since the statement may drop this layout before the row
    // is executed.
    layout.metadata->addRef();
    message.metadata_ = layout.metadata;
    return true;
}

void FbStatement::BindOrdered(const std::vector<const ParamValue*>& ordered)
{
    const InputLayout& layout = LayOut(ordered);
    // The buffer's address may be taken only after LayOut, which can resize the buffer.
    Fill(ordered, layout, reinterpret_cast<unsigned char*>(inputBuffer_.data()));
}

// Finds the layout for these values: their kinds must match exactly and each text must fit its
// capacity. Several layouts are kept because the kinds can change from row to row. If a parameter
// is 5, then null, then 5 again, it needs an integer layout and a text layout, and the third row
// finds the first one still there.
const FbStatement::InputLayout& FbStatement::LayOut(const std::vector<const ParamValue*>& ordered)
{
    const std::size_t count = ordered.size();
    std::vector<QByteArray>& texts = inputTexts_;
    const bool utf8 = encoding_ == TextEncoding::Utf8;
    if (utf8)
        texts.resize(count);
    inputLengths_.resize(count);
    inputKinds_.resize(count, ParamKind::Null);
    inputCaps_.resize(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // A null carries no type, so it travels as text and its null flag tells the engine to
        // ignore the content.
        const ParamKind kind = ordered[i]->kind == ParamKind::Null ? ParamKind::Text : ordered[i]->kind;
        inputKinds_[i] = kind;
        if (kind == ParamKind::Text) {
            // Windows-1252 texts are as long in bytes as in characters, and
            // go into the message as they are encoded (Fill); UTF-8 ones are
            // encoded here, to know their length.
            const QString& text = ordered[i]->text;
            if (utf8)
                EncodeTextInto(text, encoding_, texts[i]);
            const auto length = static_cast<std::size_t>(utf8 ? texts[i].size() : text.size());
            if (length > kMaxTextBytes) {
                // A character Windows-1252 lacks, in this text or one before
                // it, is told first: each text is refused as it is encoded.
                if (!utf8)
                    for (std::size_t j = 0; j <= i; ++j)
                        if (inputKinds_[j] == ParamKind::Text)
                            EncodeText(ordered[j]->text, encoding_);
                throw FbError(QStringLiteral("Valor longo demais para o parâmetro %1").arg(parsed_.params[i]));
            }
            inputLengths_[i] = static_cast<unsigned>(length);
            // Capacities double from 64 and never shrink, so slightly longer texts seldom need a
            // new layout. A text of 70 bytes gets 128; one of 20000 would get 32768 and is held to
            // 32765.
            if (inputLengths_[i] > inputCaps_[i]) {
                unsigned cap = 64;
                while (cap < inputLengths_[i])
                    cap *= 2;
                inputCaps_[i] = std::min(cap, kMaxTextBytes);
            }
        }
    }
    // The layout in use, another one made before, or a new one.
    const auto fits = [&](const InputLayout& l) {
        if (l.kinds != inputKinds_)
            return false;
        for (std::size_t i = 0; i < count; ++i)
            if (inputKinds_[i] == ParamKind::Text && inputLengths_[i] > l.caps[i])
                return false;
        return true;
    };
    // The null check must come first: before the first build there is no layout to compare with.
    if (input_ == nullptr || !fits(layouts_[layout_])) {
        std::size_t found = layouts_.size();
        // The search starts with the newest layout, whose capacities are at least as large as
        // those of older ones.
        for (std::size_t j = layouts_.size(); j-- > 0;)
            if (fits(layouts_[j])) {
                found = j;
                break;
            }
        if (found == layouts_.size()) {
            BuildInputMessage();
            found = layouts_.size() - 1;
        }
        UseLayout(found);
    }
    return layouts_[layout_];
}

// Writes each value at the offsets of the layout. LayOut must have run just before with the same
// values, because the text lengths, and for UTF-8 the encoded bytes, are taken from what it left
// behind.
void FbStatement::Fill(const std::vector<const ParamValue*>& ordered, const InputLayout& layout,
                       unsigned char* buffer) const
{
    const std::vector<QByteArray>& texts = inputTexts_;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const ParamValue& v = *ordered[i];
        // The engine reads -1 as null and 0 as a value present.
        const ISC_SHORT nullFlag = v.kind == ParamKind::Null ? -1 : 0;
        std::memcpy(buffer + layout.nullOffsets[i], &nullFlag, sizeof nullFlag);
        unsigned char* p = buffer + layout.offsets[i];
        switch (layout.kinds[i]) {
        case ParamKind::Integer: {
            ISC_INT64 x = v.integer;
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case ParamKind::Number:
            std::memcpy(p, &v.number, sizeof v.number);
            break;
        case ParamKind::Date: {
            const QDate d = v.day;
            const QTime t = v.time;
            ISC_TIMESTAMP ts;
            ts.timestamp_date = fbapi::Util()->encodeDate(d.year(), d.month(), d.day());
            // The engine counts time in ten-thousandths of a second, so 250 milliseconds are
            // passed as 2500.
            ts.timestamp_time = fbapi::Util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
            std::memcpy(p, &ts, sizeof ts);
            break;
        }
        default: {
            // A varying text is a two-byte length followed by its bytes, with no terminator.
            const ISC_USHORT len = static_cast<ISC_USHORT>(inputLengths_[i]);
            std::memcpy(p, &len, sizeof len);
            if (encoding_ == TextEncoding::Utf8)
                std::memcpy(p + sizeof len, texts[i].constData(), len);
            else
                EncodeWin1252(v.text, reinterpret_cast<char*>(p + sizeof len));
            break;
        }
        }
    }
}

// Runs with the values last bound. If the statement returns columns without a cursor, as INSERT
// with RETURNING does, the row lands in the output buffer and can be read without a fetch.
void FbStatement::Execute(const AttachmentLease& lease, ITransaction* transaction)
{
    ++lease.Database().executed_;
    fbapi::Status st;
    fbapi::Guard(encoding_, [&] {
        void* in = parsed_.params.empty() ? nullptr : inputBuffer_.data();
        const bool hasOutput = !columns_.empty();
        statement_->execute(&st, transaction, parsed_.params.empty() ? nullptr : input_, in,
                            hasOutput ? output_ : nullptr, hasOutput ? outputBuffer_.data() : nullptr);
    });
}

// Takes its input from the message alone, so values bound in the statement stay as they were. A
// message without metadata belongs to a statement without parameters.
void FbStatement::Execute(const AttachmentLease& lease, ITransaction* transaction, const RowMessage& message) const
{
    ++lease.Database().executed_;
    fbapi::Status st;
    fbapi::Guard(encoding_, [&] {
        statement_->execute(&st, transaction, message.metadata_,
                            message.metadata_ ? const_cast<unsigned char*>(message.bytes_.data()) : nullptr, nullptr,
                            nullptr);
    });
}

RowMessage::~RowMessage() { Clear(); }

// The source is left without metadata, so the reference is released once, by the new owner.
RowMessage::RowMessage(RowMessage&& other) noexcept
    : metadata_(std::exchange(other.metadata_, nullptr)), bytes_(std::move(other.bytes_))
{
}

RowMessage& RowMessage::operator=(RowMessage&& other) noexcept
{
    // Without this test, assigning a message to itself would release its metadata and lose it.
    if (this != &other) {
        Clear();
        metadata_ = std::exchange(other.metadata_, nullptr);
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

// Gives back the reference but keeps the bytes, whose room the next row can reuse.
void RowMessage::Clear()
{
    if (metadata_)
        metadata_->release();
    metadata_ = nullptr;
}

// Rows will arrive in the layout of output_, the same one columns_ was read from. The cursor
// belongs to the caller, who must close it.
IResultSet* FbStatement::OpenCursor(const AttachmentLease& lease, ITransaction* transaction)
{
    ++lease.Database().executed_;
    fbapi::Status st;
    return fbapi::Guard(encoding_, [&] {
        void* in = parsed_.params.empty() ? nullptr : inputBuffer_.data();
        return statement_->openCursor(&st, transaction, parsed_.params.empty() ? nullptr : input_, in, output_, 0);
    });
}

// Returns false when there is no further row. Each row replaces the one before in the output
// buffer, so what is needed of a row must be read before the next fetch.
bool FbStatement::Fetch(const AttachmentLease&, IResultSet* cursor)
{
    fbapi::Status st;
    return fbapi::Guard(encoding_, [&] { return cursor->fetchNext(&st, outputBuffer_.data()) == IStatus::RESULT_OK; });
}

// Gives -1 for an unknown name. The other column methods do not check their index, so callers must
// test for it.
int FbStatement::ColumnIndex(const QString& name) const { return columnByName_.value(name.toUpper(), -1); }

bool FbStatement::ColumnIsNull(int i) const
{
    ISC_SHORT flag;
    std::memcpy(&flag, outputBuffer_.constData() + columns_[i].nullOffset, sizeof flag);
    return flag != 0;
}

// Turns a value of the current row into text; a null, like a type not listed here, gives a null
// string. The lease and the transaction matter only for a blob, whose content is fetched from the
// engine at this moment.
QString FbStatement::ColumnText(const AttachmentLease& lease, int i, ITransaction* transaction) const
{
    if (ColumnIsNull(i))
        return QString();
    const Column& c = columns_[i];
    const auto* p = reinterpret_cast<const unsigned char*>(outputBuffer_.constData()) + c.offset;
    switch (c.type) {
    case SQL_TEXT: {
        // CHAR columns come padded with blanks to their width; the padding is not data.
        unsigned len = c.length;
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return DecodeText(reinterpret_cast<const char*>(p), len, encoding_);
    }
    case SQL_VARYING: {
        ISC_USHORT len;
        std::memcpy(&len, p, sizeof len);
        return DecodeText(reinterpret_cast<const char*>(p + sizeof len), len, encoding_);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return FormatScaled(ReadInteger(p, c.type), c.scale);
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return FormatDouble(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return FormatDouble(v);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        return FormatTimestamp(ts.timestamp_date, ts.timestamp_time, true, true);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        return FormatTimestamp(d, 0, true, false);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        return FormatTimestamp(0, t, false, true);
    }
    case SQL_BOOLEAN:
        // Written as digits so that ColumnInteger and ColumnNumber can read a boolean through its
        // text.
        return *p ? QStringLiteral("1") : QStringLiteral("0");
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        QByteArray bytes;
        fbapi::Status st;
        fbapi::Guard(encoding_, [&] {
            IBlob* blob = lease.Attachment()->openBlob(&st, transaction, &id, 0, nullptr);
            char chunk[8192];
            unsigned got = 0;
            for (;;) {
                const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
                // A segment result means that the segment is longer than the chunk and its rest
                // comes next: 20000 bytes arrive as 8192, 8192 and 3616.
                if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
                    break;
                bytes.append(chunk, got);
            }
            blob->close(&st);
        });
        // Decoding waits for the whole content, as a UTF-8 character may be split between two
        // chunks.
        return DecodeText(bytes, encoding_);
    }
    default:
        return QString();
    }
}

// Null reads as 0; ColumnIsNull tells the two apart. Unscaled integers are taken straight from the
// buffer, and everything else goes through its text, so a text column holding "42" works too. Text
// that is no number, even an empty one, throws.
qint64 FbStatement::ColumnInteger(const AttachmentLease& lease, int i, ITransaction* transaction) const
{
    if (ColumnIsNull(i))
        return 0;
    const Column& c = columns_[i];
    const auto* p = reinterpret_cast<const unsigned char*>(outputBuffer_.constData()) + c.offset;
    if ((c.type == SQL_SHORT || c.type == SQL_LONG || c.type == SQL_INT64) && c.scale == 0)
        return ReadInteger(p, c.type);
    const QString text = ColumnText(lease, i, transaction).trimmed();
    bool ok = false;
    // Whole numbers are tried first because a double cannot hold every integer beyond 2^53
    // exactly.
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = text.toDouble(&ok);
    if (ok && std::isfinite(real))
        return std::llround(real);
    throw FbError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
}

// Reads every type through its text, so a scaled 1234 with scale -2 is parsed from "12.34". Null
// gives 0, and text that is not a number throws.
double FbStatement::ColumnNumber(const AttachmentLease& lease, int i, ITransaction* transaction) const
{
    if (ColumnIsNull(i))
        return 0;
    const QString text = ColumnText(lease, i, transaction).trimmed();
    bool ok = false;
    const double value = TextToDouble(text, &ok);
    if (!ok)
        throw FbError(QStringLiteral("'%1' não é um número válido").arg(text));
    return value;
}

}  // namespace platform
