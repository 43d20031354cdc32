/*
 * Runs the statements of several source rows as one EXECUTE BLOCK, to save round trips to the
 * server. Plan looks at the rows in front, finds or widens a pattern that takes them and answers
 * how many to run together; Execute must then be given that many rows, has Make prepare or find
 * the block, fills its message and runs it. Patterns, prepared blocks and refusals are kept
 * between calls, and a plan serves one Execute. Statements and layouts are recognised by the
 * address of their metadata, on which a reference is held. Free drops everything while the
 * attachment is held.
 */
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

// Where the gain of a larger block stops behind a shop's network (16 to 32
// rows of one insert; 32 products with their stock movements and details,
// 32 customers), and what keeps a block's message and text well inside
// what the server takes (a statement's text may reach 10 MB) and quick to
// prepare.
constexpr std::size_t kMostRows = 32;
constexpr std::size_t kMostStatements = 128;
constexpr std::size_t kMessageBudget = 256 * 1024;
constexpr std::size_t kTextBudget = 600 * 1000;
// A pattern's places, and the statements one place picks among.
constexpr std::size_t kMostPlaces = 8;
constexpr std::size_t kMostChoices = 8;
// Patterns kept, and blocks made for them.
constexpr std::size_t kKeptPatterns = 16;
// One pattern can own several blocks, one for each row count and each set of inputs given once.
constexpr std::size_t kKeptBlocks = 64;
// A VARCHAR of UTF-8 holds at most this many characters.
constexpr unsigned kMostUtf8Characters = 32765 / 4;

bool IsNumber(unsigned type)
{
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return true;
    default:
        return false;
    }
}

// Copied out byte by byte because the flag's place in a message buffer need not suit a direct
// ISC_SHORT read.
ISC_SHORT NullFlag(const unsigned char* p)
{
    ISC_SHORT v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

std::size_t RowBlocks::MostRows() { return kMostRows; }

RowBlocks::~RowBlocks()
{
    // Freed by Free with the attachment held; what is left (the attachment
    // lost) is only let go.
    for (auto& [key, block] : blocks_)
        Release(block, nullptr);
    for (Block& block : retired_)
        Release(block, nullptr);
    for (auto& [metadata, shape] : shapes_)
        metadata->release();
    for (auto& [metadata, statement] : statements_)
        metadata->release();
}

// With a lease the statement is freed on the server; a successful free also gives up the
// interface, so release is called just when free throws. Without a lease the handle alone is let
// go. The pointers are cleared at the end, so a second call on the same block does nothing.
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

// Blocks go first, while the lease can still free them on the server. Patterns hold pointers to
// the entries of statements_, and planned_ points into patterns_, so these are dropped together;
// clearing one without the others would leave dangling pointers. An Execute after this returns
// false until Plan has run again.
void RowBlocks::Free(const AttachmentLease& lease)
{
    for (auto& [key, block] : blocks_)
        Release(block, &lease);
    blocks_.clear();
    for (Block& block : retired_)
        Release(block, &lease);
    retired_.clear();
    refused_.clear();
    patterns_.clear();
    planned_ = nullptr;
    for (auto& [metadata, shape] : shapes_)
        metadata->release();
    shapes_.clear();
    for (auto& [metadata, statement] : statements_)
        metadata->release();
    statements_.clear();
}

// Cuts a prepared statement into the pieces of text between its markers, so that Make can put its
// own input names there. Gives null for a statement without parameters, or when the server
// describes another number of inputs than the parser found; that null is not cached, though
// ShapeOf remembers it for the layout.
const RowBlocks::Statement* RowBlocks::StatementOf(const FbStatement& prepared)
{
    // The described input is the statement's own, made once: it names the
    // statement without comparing its text.
    IMessageMetadata* const key = prepared.DescribedInput();
    if (!key)
        return nullptr;
    if (const auto it = statements_.find(key); it != statements_.end())
        return it->second.get();
    auto statement = std::make_unique<Statement>();
    fbapi::Status st;
    const ParsedSql& parsed = prepared.Parsed();
    const unsigned count = key->getCount(&st);
    if (count == 0 || count != parsed.params.size())
        return nullptr;
    statement->names = parsed.params;
    // The lowest bit of a Firebird type code says whether NULL is allowed, so it is masked off
    // before comparing.
    for (unsigned i = 0; i < count; ++i)
        statement->numeric.push_back(IsNumber(key->getType(&st, i) & ~1u));
    // The text as it is prepared alone: no blanks after it, no ";" at its end.
    qsizetype from = 0;
    // There is one piece more than there are markers: "INSERT INTO T VALUES (?, ?)" gives "INSERT
    // INTO T VALUES (", ", " and ")".
    for (const qsizetype marker : parsed.markers) {
        statement->pieces.push_back(parsed.text.mid(from, marker - from));
        from = marker + 1;
    }
    QString last = parsed.text.mid(from);
    while (!last.isEmpty() && last.back().isSpace())
        last.chop(1);
    // The block puts its own ";" after each statement, so one kept here would be doubled.
    if (last.endsWith(u';'))
        last.chop(1);
    statement->pieces.push_back(last);
    // The extra 8 for a piece leaves room for the input name that will follow it; the sum feeds
    // the text estimate in Measure.
    for (const QString& piece : statement->pieces)
        statement->text += static_cast<std::size_t>(piece.size()) + 8;
    // The reference keeps the metadata alive. Without it the address could be given to another
    // statement's metadata and the map would answer with the wrong text.
    key->addRef();
    return statements_.emplace(key, std::move(statement)).first->second.get();
}

// Reads a message layout once and keeps the result under its metadata address. A layout blocks
// cannot carry is kept too, with a null statement, so it is not examined again; its other vectors
// may then be incomplete and must not be read. The returned reference points into shapes_, and
// Seen entries hold on to it.
const RowBlocks::Shape& RowBlocks::ShapeOf(const Row& row)
{
    IMessageMetadata* const key = row.message->metadata_;
    static const Shape kNever;
    if (!key)
        return kNever;
    if (const auto it = shapes_.find(key); it != shapes_.end())
        return it->second;
    Shape shape;
    shape.statement = StatementOf(*row.statement);
    fbapi::Status st;
    const unsigned count = key->getCount(&st);
    if (shape.statement && count != shape.statement->names.size())
        shape.statement = nullptr;
    for (unsigned i = 0; i < count && shape.statement; ++i) {
        const unsigned type = key->getType(&st, i) & ~1u, length = key->getLength(&st, i), charset = key->getCharSet(&st, i);
        // The length is in bytes, but Make declares that same number as characters, which is
        // enough whatever the text holds. In UTF-8 a character may take 4 bytes, so the declared
        // size can grow fourfold; the limit of 32765 / 4 = 8191 keeps it within what a VARCHAR may
        // have.
        const bool text = type == SQL_VARYING &&
                          (charset == CharsetId(encoding_) && (encoding_ != TextEncoding::Utf8 || length <= kMostUtf8Characters));
        if (!text && type != SQL_INT64 && type != SQL_DOUBLE)
            shape.statement = nullptr;
        shape.types.push_back(type);
        shape.lengths.push_back(length);
        shape.offsets.push_back(key->getOffset(&st, i));
        shape.nullOffsets.push_back(key->getNullOffset(&st, i));
    }
    key->addRef();
    return shapes_.emplace(key, std::move(shape)).first->second;
}

// Notes for each statement of a source row its shape and how its values are to be carried. This
// depends on the values as well as on the layout, so it is done anew for each row. False means the
// row cannot go in a block, and what is in seen is then incomplete.
bool RowBlocks::See(const SourceRow& row, std::vector<Seen>& seen)
{
    seen.resize(row.size());
    for (std::size_t k = 0; k < row.size(); ++k) {
        const Shape& shape = ShapeOf(row[k]);
        if (!shape.statement)
            return false;
        seen[k].shape = &shape;
        std::vector<Carries>& carries = seen[k].carries;
        carries.resize(shape.types.size());
        const unsigned char* bytes = row[k].message->bytes_.data();
        for (std::size_t i = 0; i < shape.types.size(); ++i) {
            const bool isNull = NullFlag(bytes + shape.nullOffsets[i]) != 0;
            const bool number = shape.statement->numeric[i];
            switch (shape.types[i]) {
            case SQL_INT64: {
                ISC_INT64 v;
                std::memcpy(&v, bytes + shape.offsets[i], sizeof v);
                // Beyond 32 bits a whole number keeps its row out of blocks.
                if (!isNull && (v < std::numeric_limits<ISC_LONG>::min() || v > std::numeric_limits<ISC_LONG>::max()))
                    return false;
                // A whole number bound for a numeric column is carried as a double, so 5 in one
                // row and 5.5 in the next can use the same input. Within the 32 bits checked above
                // the conversion is exact.
                carries[i] = number ? Carries::Double : Carries::Integer;
                break;
            }
            case SQL_DOUBLE:
                carries[i] = Carries::Double;
                break;
            default:
                // A NULL laid out as a text, going to a number, goes as any NULL does.
                carries[i] = isNull && number ? Carries::Double : Carries::Text;
                break;
            }
        }
    }
    return true;
}

// Walks the places from left to right, each taking the row's next statement if one of its choices
// fits, or being passed over if it is optional. For places A, optional B, C, a row of A and C
// gives the picks 0, -1, 0. There is no going back to try another arrangement, and a statement
// left over at the end means no match. After a false result picks may be partly filled.
bool RowBlocks::Match(const Pattern& pattern, const std::vector<Seen>& row, std::vector<int>* picks)
{
    if (picks)
        picks->assign(pattern.places.size(), -1);
    std::size_t next = 0;
    for (std::size_t p = 0; p < pattern.places.size(); ++p) {
        const Place& place = pattern.places[p];
        int picked = -1;
        if (next < row.size()) {
            const Seen& s = row[next];
            for (std::size_t c = 0; c < place.choices.size() && picked < 0; ++c) {
                const Choice& choice = place.choices[c];
                if (choice.statement != s.shape->statement || choice.carries != s.carries)
                    continue;
                bool fits = true;
                // What is compared is the length of the layout, not of the text now in it, so the
                // answer does not hang on one row's words.
                for (std::size_t i = 0; i < s.carries.size() && fits; ++i)
                    if (s.carries[i] == Carries::Text)
                        fits = s.shape->lengths[i] <= place.inputs[choice.inputs[i]].room;
                if (fits)
                    picked = static_cast<int>(c);
            }
        }
        if (picked < 0 && !place.optional)
            return false;
        if (picked >= 0)
            ++next;
        if (picks)
            (*picks)[p] = picked;
    }
    return next == row.size();
}

// Adds a row's statement to a place, or just enlarges the text rooms when the place already has
// it. Rooms grow and do not shrink, so rows that fitted before still do. It changes the inputs, so
// it is meant for a pattern still being built and not for one whose blocks are prepared.
void RowBlocks::Take(Place& place, const Seen& s)
{
    // The place's choice of the statement with its values carried alike, or
    // a new one, its values each in the input of its name carried alike.
    Choice* choice = nullptr;
    for (Choice& c : place.choices)
        if (c.statement == s.shape->statement && c.carries == s.carries)
            choice = &c;
    if (!choice) {
        Choice added{s.shape->statement, s.carries, {}};
        // A place runs at most one of its choices for a row, so choices can share inputs. With
        // (ID, NAME) already there, a statement with (ID, PRICE) adds just PRICE, and its inputs
        // become 0 and 2. The same name carried another way gets an input of its own, since an
        // input is declared with one type.
        for (std::size_t i = 0; i < s.carries.size(); ++i) {
            const QString& name = s.shape->statement->names[i];
            std::size_t at = 0;
            while (at < place.inputs.size() && !(place.inputs[at].name == name && place.inputs[at].carries == s.carries[i]))
                ++at;
            if (at == place.inputs.size())
                place.inputs.push_back(Input{name, s.carries[i], 0, Input::Alike::Unseen, {}});
            added.inputs.push_back(at);
        }
        place.choices.push_back(std::move(added));
        choice = &place.choices.back();
    }
    // Each text's room, as large as the row's needs too.
    for (std::size_t i = 0; i < s.carries.size(); ++i)
        if (s.carries[i] == Carries::Text) {
            Input& input = place.inputs[choice->inputs[i]];
            input.room = std::max(input.room, s.shape->lengths[i]);
        }
}

// Looks for one statement in common, however its values are carried; this is enough to make the
// pattern worth trying in Widen.
bool RowBlocks::Shares(const Pattern& pattern, const std::vector<Seen>& row)
{
    for (const Place& place : pattern.places)
        for (const Choice& choice : place.choices)
            for (const Seen& s : row)
                if (choice.statement == s.shape->statement)
                    return true;
    return false;
}

RowBlocks::Pattern RowBlocks::FromRow(const std::vector<Seen>& row)
{
    Pattern pattern;
    for (const Seen& s : row) {
        Place place;
        Take(place, s);
        pattern.places.push_back(std::move(place));
    }
    return pattern;
}

// On false, widened holds a result over the limits, or was outgrown, and must not be used. The
// pattern passed in is left alone. From places A, B, C, a row A, D, C makes D a second choice of
// B; a row A, C makes B optional; a row A, B, D, C adds D as an optional place.
bool RowBlocks::Widen(const Pattern& pattern, const std::vector<Seen>& row, Pattern& widened)
{
    // The pattern's places and the row's statements lined up where a place
    // has the statement with its values carried alike (the longest such
    // line-up); between two, the row's statements left over become other
    // choices of the places left over, in their order, and what is left over
    // then becomes a place a row may skip.
    const auto alike = [&](std::size_t p, std::size_t k) {
        for (const Choice& c : pattern.places[p].choices)
            if (c.statement == row[k].shape->statement && c.carries == row[k].carries)
                return true;
        return false;
    };
    const std::size_t np = pattern.places.size(), nk = row.size();
    std::vector<std::vector<std::size_t>> longest(np + 1, std::vector<std::size_t>(nk + 1, 0));
    // A cell holds the longest line-up of the places from p on with the statements from k on. It
    // needs the cells after it, so the table is filled from the end; the extra row and column of
    // zeros stand for nothing left.
    for (std::size_t p = np; p-- > 0;)
        for (std::size_t k = nk; k-- > 0;)
            longest[p][k] = alike(p, k) ? longest[p + 1][k + 1] + 1 : std::max(longest[p + 1][k], longest[p][k + 1]);
    widened = Pattern{};
    std::size_t p = 0, k = 0;
    std::vector<std::size_t> gapPlaces, gapRow;
    // Settles what has gathered between two lined-up places. It has to run before the next aligned
    // place is added, or the widened pattern would lose the order in which the rows run their
    // statements.
    const auto closeGap = [&] {
        std::size_t i = 0;
        for (; i < gapPlaces.size() && i < gapRow.size(); ++i) {
            widened.places.push_back(pattern.places[gapPlaces[i]]);
            Take(widened.places.back(), row[gapRow[i]]);
        }
        for (std::size_t j = i; j < gapPlaces.size(); ++j) {
            widened.places.push_back(pattern.places[gapPlaces[j]]);
            widened.places.back().optional = true;
        }
        for (std::size_t j = i; j < gapRow.size(); ++j) {
            Place place;
            place.optional = true;
            Take(place, row[gapRow[j]]);
            widened.places.push_back(std::move(place));
        }
        gapPlaces.clear();
        gapRow.clear();
    };
    while (p < np || k < nk) {
        if (p < np && k < nk && alike(p, k) && longest[p][k] == longest[p + 1][k + 1] + 1) {
            closeGap();
            widened.places.push_back(pattern.places[p]);
            Take(widened.places.back(), row[k]);
            ++p;
            // On a tie the place is set aside before the row's statement. The test for k == nk
            // comes first because the table has no column beyond nk.
            ++k;
        } else if (p < np && (k == nk || longest[p + 1][k] >= longest[p][k + 1])) {
            gapPlaces.push_back(p++);
        } else {
            gapRow.push_back(k++);
        }
    }
    // What follows the last lined-up place has had no later match to settle it.
    closeGap();
    if (widened.places.size() > kMostPlaces)
        return false;
    for (const Place& place : widened.places)
        if (place.choices.size() > kMostChoices)
            return false;
    return true;
}

// Estimates what one row costs in message bytes and in text; Plan multiplies by the number of
// rows. A text input with room 20 counts 4 * 20 + 6 = 86 bytes in UTF-8 and 26 otherwise. Inputs
// that will be given once are counted for each row all the same, so for them the estimate is on
// the high side.
void RowBlocks::Measure(Pattern& pattern) const
{
    pattern.bytes = pattern.text = 0;
    for (const Place& place : pattern.places) {
        if (place.Selects()) {
            pattern.bytes += 4;
            pattern.text += 40;
        }
        for (const Choice& choice : place.choices)
            pattern.text += choice.statement->text + 24 + 8 * choice.inputs.size();
        for (const Input& input : place.inputs) {
            if (input.carries == Carries::Text) {
                pattern.bytes += (encoding_ == TextEncoding::Utf8 ? 4 : 1) * std::max(input.room, 1u) + 6;
                pattern.text += 48;
            } else {
                pattern.bytes += 12;
                pattern.text += 32;
            }
        }
    }
}

// Stores a new pattern under a fresh id and returns a pointer that stays good while others are
// added, since the vector holds owning pointers. Making room may destroy a kept pattern, so
// pointers to older ones must not be used afterwards without care. The caller sets the new
// pattern's time of use.
RowBlocks::Pattern* RowBlocks::Keep(Pattern pattern)
{
    // The pattern used longest ago goes, with its blocks.
    if (patterns_.size() >= kKeptPatterns) {
        auto oldest = std::min_element(patterns_.begin(), patterns_.end(),
                                       [](const auto& a, const auto& b) { return a->used < b->used; });
        const unsigned long long id = (*oldest)->id;
        for (auto it = blocks_.begin(); it != blocks_.end();) {
            if (it->first.pattern == id) {
                // Freed when the attachment is next held.
                retired_.push_back(it->second);
                it = blocks_.erase(it);
            } else {
                ++it;
            }
        }
        // Refusals go with their pattern; ids are not used twice, so they could not be met again
        // and would just pile up.
        for (auto it = refused_.begin(); it != refused_.end();)
            it = it->pattern == id ? refused_.erase(it) : std::next(it);
        patterns_.erase(oldest);
    }
    pattern.id = ++ids_;
    // What a pattern learns of its rows' values starts again with it.
    pattern.rowsRun = 0;
    for (Place& place : pattern.places)
        for (Input& input : place.inputs) {
            input.alike = Input::Alike::Unseen;
            input.value.clear();
        }
    Measure(pattern);
    patterns_.push_back(std::make_unique<Pattern>(std::move(pattern)));
    return patterns_.back().get();
}

// Answers how many of the rows in front can run as one block, or 0 when the first must run alone.
// Nothing is sent to the server here. The choice is left in planned_, plannedRows_ and
// plannedOnce_ for the Execute that follows, and a new call replaces it.
std::size_t RowBlocks::Plan(const std::vector<SourceRow>& rows)
{
    planned_ = nullptr;
    plannedRows_ = 0;
    if (rows.empty())
        return 0;
    std::vector<std::vector<Seen>> seen(rows.size());
    std::size_t statements = 0, n = 0;
    // The first row that See refuses, or that would exceed the statement limit, ends the run:
    // later rows are not moved ahead of it.
    for (; n < rows.size() && n < kMostRows; ++n) {
        if (statements + rows[n].size() > kMostStatements || !See(rows[n], seen[n]))
            break;
        statements += rows[n].size();
    }
    seen.resize(n);
    if (n == 0)
        return 0;
    // The pattern used last that takes the first row.
    Pattern* kept = nullptr;
    for (const auto& p : patterns_)
        if ((!kept || p->used > kept->used) && Match(*p, seen[0], nullptr))
            kept = p.get();
    // None: the pattern used last that runs one of the row's statements,
    // widened to take it, or the row's own.
    Pattern pattern;
    if (kept) {
        // Widening works on this copy. The kept pattern has blocks prepared for its present
        // inputs, so it must stay as it is, and the wider one is stored beside it under its own
        // id.
        pattern = *kept;
    } else {
        const Pattern* latest = nullptr;
        for (const auto& p : patterns_)
            if ((!latest || p->used > latest->used) && Shares(*p, seen[0]))
                latest = p.get();
        if (!latest || !Widen(*latest, seen[0], pattern))
            pattern = FromRow(seen[0]);
    }
    bool widened = !kept;
    std::size_t taken = 1;
    // A row the pattern does not take may widen it in turn; when that would pass the limits, the
    // rows up to there make the block.
    for (; taken < n; ++taken) {
        if (Match(pattern, seen[taken], nullptr))
            continue;
        Pattern wider;
        if (!Widen(pattern, seen[taken], wider))
            break;
        pattern = std::move(wider);
        widened = true;
    }
    // A widened pattern still takes the rows before (made sure of here).
    std::vector<std::vector<int>> picks(taken);
    std::size_t fit = 0;
    while (fit < taken && Match(pattern, seen[fit], &picks[fit]))
        ++fit;
    Measure(pattern);
    // Counts are powers of two so that few block sizes have to be prepared for a pattern: 13
    // fitting rows give 8, and 5 are left for later plans.
    std::size_t count = 1;
    while (count * 2 <= fit)
        count *= 2;
    // With 20000 bytes a row, 32 rows need 640000 and 16 need 320000, both over 262144; 8 need
    // 160000 and pass.
    while (count > 1 && (count * pattern.bytes > kMessageBudget || count * pattern.text > kTextBudget))
        count /= 2;
    // Fewer than two statements make no block.
    if (fit == 0 || (count == 1 && rows[0].size() < 2) || pattern.bytes > kMessageBudget || pattern.text > kTextBudget)
        return 0;
    planned_ = widened ? Keep(std::move(pattern)) : kept;
    plannedRows_ = count;
    planned_->used = ++uses_;
    // An input every row the pattern has run held alike (a constant, mostly)
    // goes in its blocks once, not once a row, once the pattern has run a
    // block's worth of rows: the engine's work on a block grows with its
    // inputs. A row that holds another value there later ends that, for good.
    const bool settled = planned_->rowsRun >= kMostRows;
    // The rows about to run are compared before the inputs to give once are chosen, so a value
    // that differs within this very block already makes its input go row by row.
    for (std::size_t r = 0; r < count; ++r) {
        std::size_t k = 0;  // the row's statement next
        for (std::size_t p = 0; p < planned_->places.size(); ++p) {
            if (picks[r][p] < 0)
                continue;  // the row skips the place: its inputs are not read
            Place& place = planned_->places[p];
            const Choice& choice = place.choices[static_cast<std::size_t>(picks[r][p])];
            for (std::size_t i = 0; i < choice.inputs.size(); ++i) {
                Input& input = place.inputs[choice.inputs[i]];
                if (input.alike == Input::Alike::Varies)
                    continue;
                const Held held = HeldAt(*seen[r][k].shape, *rows[r][k].message, i);
                if (input.alike == Input::Alike::Unseen) {
                    input.alike = Input::Alike::Same;
                    input.value = held.Kept();
                } else if (!held.Is(input.value)) {
                    input.alike = Input::Alike::Varies;
                    input.value.clear();
                }
            }
            ++k;
        }
    }
    // Added after settled was read, so the present rows do not count towards it. These are rows
    // planned, whether or not Execute then runs them.
    planned_->rowsRun += count;
    // One flag for each input, place after place; Make counts through the inputs in the same order
    // with flat, and the two must stay in step. An input no row has read yet is still Unseen and
    // is not given once.
    plannedOnce_.clear();
    for (const Place& place : planned_->places)
        for (const Input& input : place.inputs)
            plannedOnce_.push_back(settled && input.alike == Input::Alike::Same);
    return count;
}

// Gives a value as a letter for its type and its raw bytes, for comparing rows. The letter counts:
// 5 held as a whole number and 5 held as a double differ here, though both may go to one input. A
// text is compared with its length word in front, so trailing blanks make a difference.
RowBlocks::Held RowBlocks::HeldAt(const Shape& shape, const RowMessage& message, std::size_t parameter)
{
    const unsigned char* row = message.bytes_.data();
    if (NullFlag(row + shape.nullOffsets[parameter]) != 0)
        return Held{};
    const char* from = reinterpret_cast<const char*>(row + shape.offsets[parameter]);
    if (shape.types[parameter] == SQL_VARYING) {
        ISC_USHORT length;
        std::memcpy(&length, from, sizeof length);
        return Held{'T', from, sizeof length + length};
    }
    return Held{shape.types[parameter] == SQL_INT64 ? 'I' : 'D', from, 8};
}

// Finds or prepares the block for a pattern, a row count and a set of inputs given once. Null
// means the server refused this combination, now or before, and the rows have to run another way.
// The pointer leads into blocks_ and is meant for use at once, as a later call may drop the block.
RowBlocks::Block* RowBlocks::Make(const AttachmentLease& lease, ITransaction* transaction, const Pattern& pattern,
                                  std::size_t rows, const std::vector<bool>& once)
{
    // Keep has no lease and could not free these on the server, so they wait for the next call
    // that has one.
    for (Block& retired : retired_)
        Release(retired, &lease);
    retired_.clear();
    const BlockKey key{pattern.id, rows, once};
    if (const auto it = blocks_.find(key); it != blocks_.end())
        return &it->second;
    if (refused_.count(key))
        return nullptr;
    // The latest blocks are kept; the one used longest ago goes.
    if (blocks_.size() >= kKeptBlocks) {
        auto oldest = blocks_.begin();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        Release(oldest->second, &lease);
        blocks_.erase(oldest);
    }
    const QString charset = encoding_ == TextEncoding::Utf8 ? QStringLiteral("UTF8") : QStringLiteral("WIN1252");
    QStringList inputs;
    QString body;
    std::vector<std::pair<unsigned, unsigned>> types;  // each input's type and length in the message
    // Where each input goes: a row's selectors and inputs, in the places'
    // order, then those given once.
    Block block;
    // Positions from 0 up are within a row, negative ones are inputs given once. Take a selector
    // and three inputs, the second given once: perRow is 3, given is 1, and the inputs stand at 1,
    // -1 and 2. With 4 rows, the third input of row 2 becomes 2 * 3 + 2 = 8 and the one given once
    // 4 * 3 + 0 = 12.
    std::size_t perRow = 0, given = 0, flat = 0;
    std::vector<long> selectors;
    for (const Place& place : pattern.places) {
        selectors.push_back(place.Selects() ? static_cast<long>(perRow++) : -1);
        block.at.emplace_back();
        for (std::size_t i = 0; i < place.inputs.size(); ++i, ++flat)
            block.at.back().push_back(once[flat] ? -1 - static_cast<long>(given++) : static_cast<long>(perRow++));
    }
    const auto number = [&](std::size_t r, long at) {
        return at >= 0 ? r * perRow + static_cast<std::size_t>(at) : rows * perRow + static_cast<std::size_t>(-1 - at);
    };
    const auto declare = [&](std::size_t n, const Input& input) {
        switch (input.carries) {
        case Carries::Double:
            inputs << QStringLiteral("P%1 DOUBLE PRECISION = ?").arg(n);
            types.emplace_back(SQL_DOUBLE, unsigned(sizeof(double)));
            break;
        case Carries::Integer:
            // Bound as a whole number within 32 bits: in dialect 1 an INTEGER.
            inputs << QStringLiteral("P%1 INTEGER = ?").arg(n);
            types.emplace_back(SQL_INT64, unsigned(sizeof(ISC_INT64)));
            break;
        case Carries::Text:
            // A text room of 0 (only empty texts or NULL so far) is declared as one character.
            inputs << QStringLiteral("P%1 VARCHAR(%2) CHARACTER SET %3 = ?").arg(n).arg(std::max(input.room, 1u)).arg(charset);
            types.emplace_back(SQL_VARYING, std::max(input.room, 1u));
            break;
        }
    };
    // The "?" markers are bound by position, so the declarations must be added in the order of
    // their numbers: for each row a place's selector and then its inputs, and after the last row
    // those given once. types is filled in step with them.
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t p = 0; p < pattern.places.size(); ++p) {
            const Place& place = pattern.places[p];
            if (place.Selects()) {
                inputs << QStringLiteral("P%1 SMALLINT = ?").arg(number(r, selectors[p]));
                types.emplace_back(SQL_SHORT, unsigned(sizeof(ISC_SHORT)));
            }
            for (std::size_t i = 0; i < place.inputs.size(); ++i)
                if (block.at[p][i] >= 0)
                    declare(number(r, block.at[p][i]), place.inputs[i]);
            for (std::size_t c = 0; c < place.choices.size(); ++c) {
                const Choice& choice = place.choices[c];
                // The choices form a chain of IF and ELSE IF on the selector. A row that skips the
                // place sends -1, which equals no choice number, so none of them runs.
                if (place.Selects())
                    body += QStringLiteral("%1IF (:P%2 = %3) THEN ")
                                .arg(c == 0 ? QString() : QStringLiteral("ELSE "))
                                .arg(number(r, selectors[p]))
                                .arg(c);
                // The pieces and the input names alternate, and the piece after the last name
                // closes the statement. Each statement has pieces[i + 1] because there is one
                // piece more than there are parameters.
                body += choice.statement->pieces[0];
                for (std::size_t i = 0; i < choice.inputs.size(); ++i)
                    body += QStringLiteral(":P%1").arg(number(r, block.at[p][choice.inputs[i]])) + choice.statement->pieces[i + 1];
                body += QStringLiteral(";\n");
            }
        }
    }
    for (std::size_t p = 0; p < pattern.places.size(); ++p)
        for (std::size_t i = 0; i < pattern.places[p].inputs.size(); ++i)
            if (block.at[p][i] < 0)
                declare(number(0, block.at[p][i]), pattern.places[p].inputs[i]);
    const unsigned next = static_cast<unsigned>(rows * perRow + given);
    const QString text = QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN\n%2END").arg(inputs.join(QStringLiteral(", ")), body);
    const QByteArray bytes = EncodeText(text, encoding_);
    block.perRow = perRow;
    block.selectors = std::move(selectors);
    fbapi::Status st;
    try {
        // The text goes out in the connection's encoding, and its size is that of the encoded
        // bytes, not of the QString.
        block.statement = lease.Attachment()->prepare(&st, transaction, bytes.size(), bytes.constData(), 1, 0);
        IMetadataBuilder* builder = fbapi::Master()->getMetadataBuilder(&st, next);
        for (unsigned j = 0; j < next; ++j) {
            // The message is laid out by the types chosen here and not by the server's
            // description; the added 1 marks the input as one that may be NULL.
            builder->setType(&st, j, types[j].first | 1);
            // For a text this is the room in bytes, while the declaration gave the same number in
            // characters, so the buffer does not grow fourfold in UTF-8.
            builder->setLength(&st, j, types[j].second);
            if (types[j].first == SQL_VARYING)
                builder->setCharSet(&st, j, CharsetId(encoding_));
            builder->setScale(&st, j, 0);
            builder->setSubType(&st, j, 0);
        }
        block.metadata = builder->getMetadata(&st);
        builder->release();
        block.length = block.metadata->getMessageLength(&st);
        for (unsigned j = 0; j < next; ++j) {
            block.offsets.push_back(block.metadata->getOffset(&st, j));
            block.nullOffsets.push_back(block.metadata->getNullOffset(&st, j));
        }
    } catch (const FbException&) {
        // A block the server will not take: these rows run one by one.
        Release(block, &lease);
        // Remembered so that the same block is not prepared in vain again; this lasts until the
        // pattern is dropped or Free is called.
        refused_.insert(key);
        return nullptr;
    }
    return &blocks_.emplace(key, std::move(block)).first->second;
}

// Runs the rows of the last Plan as one block. False means no block was executed and the caller
// still has these rows to run. The plan is taken at the start, so a second call without a new Plan
// returns false. The number of rows is compared with the plan, and their statements are matched
// again in case they are not the rows Plan saw.
bool RowBlocks::Execute(const AttachmentLease& lease, ITransaction* transaction, const std::vector<SourceRow>& rows)
{
    const Pattern* pattern = planned_;
    planned_ = nullptr;
    if (!pattern || rows.size() != plannedRows_)
        return false;
    std::vector<std::vector<Seen>> seen(rows.size());
    std::vector<std::vector<int>> picks(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!See(rows[r], seen[r]) || !Match(*pattern, seen[r], &picks[r]))
            return false;
    Block* block = Make(lease, transaction, *pattern, rows.size(), plannedOnce_);
    if (!block)
        return false;
    block->used = ++uses_;
    // Cleared as well as sized, so nothing of the block run before stays in the parts not written
    // below.
    buffer_.assign(block->length, 0);
    unsigned char* out = buffer_.data();
    // Everything NULL, but what a row's statements hold.
    const ISC_SHORT null = -1, notNull = 0;
    // Inputs of skipped places and of choices not picked are left this way; the statements that
    // would read them do not run.
    for (const unsigned offset : block->nullOffsets)
        std::memcpy(out + offset, &null, sizeof null);
    // A value into the block's input `at`, carried as the input carries it.
    const auto put = [&](std::size_t at, const Input& input, unsigned type, const unsigned char* from) {
        unsigned char* to = out + block->offsets[at];
        std::memcpy(out + block->nullOffsets[at], &notNull, sizeof notNull);
        if (type == SQL_VARYING) {
            ISC_USHORT length;
            std::memcpy(&length, from, sizeof length);
            // The content is checked against the room because a longer text would run over the
            // neighbouring input in the buffer.
            if (length > input.room)
                return false;
            std::memcpy(to, from, sizeof length + length);
        } else if (type == SQL_INT64 && input.carries == Carries::Double) {
            ISC_INT64 v;
            std::memcpy(&v, from, sizeof v);
            const double d = static_cast<double>(v);
            std::memcpy(to, &d, sizeof d);
        } else {
            std::memcpy(to, from, 8);
        }
        return true;
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t j = r * block->perRow;
        std::size_t k = 0;  // the row's statement next
        for (std::size_t p = 0; p < pattern->places.size(); ++p) {
            const Place& place = pattern->places[p];
            const int picked = picks[r][p];
            // The selector is written for skipped places too, as -1; left NULL it would say
            // nothing about the choice.
            if (place.Selects()) {
                const ISC_SHORT choice = static_cast<ISC_SHORT>(picked);
                const std::size_t at = j + static_cast<std::size_t>(block->selectors[p]);
                std::memcpy(out + block->nullOffsets[at], &notNull, sizeof notNull);
                std::memcpy(out + block->offsets[at], &choice, sizeof choice);
            }
            if (picked >= 0) {
                const Choice& choice = place.choices[static_cast<std::size_t>(picked)];
                const Shape& shape = *seen[r][k].shape;
                const unsigned char* row = rows[r][k].message->bytes_.data();
                for (std::size_t i = 0; i < choice.inputs.size(); ++i) {
                    const long at = block->at[p][choice.inputs[i]];
                    // An input given once holds the same value in every row
                    // whose statement reads it, which is made sure of again here.
                    if (at < 0 && !HeldAt(shape, *rows[r][k].message, i).Is(place.inputs[choice.inputs[i]].value))
                        return false;
                    if (at < 0 || NullFlag(row + shape.nullOffsets[i]) != 0)
                        continue;
                    if (!put(j + static_cast<std::size_t>(at), place.inputs[choice.inputs[i]], shape.types[i], row + shape.offsets[i]))
                        return false;
                }
                // Moves on just when a place took a statement, so k keeps pace with the row while
                // p walks the places, as in Match.
                ++k;
            }
        }
    }
    // The inputs given once are filled from the value Plan kept, which the loop above has compared
    // with the rows. "N" stands for NULL, which the flags already say. Otherwise the first
    // character tells the type and the bytes after it are laid out as in a row's message, so put
    // can copy them.
    for (std::size_t p = 0; p < pattern->places.size(); ++p)
        for (std::size_t i = 0; i < pattern->places[p].inputs.size(); ++i) {
            const long at = block->at[p][i];
            const Input& input = pattern->places[p].inputs[i];
            if (at >= 0 || input.value == "N")
                continue;
            const unsigned type = input.value[0] == 'T' ? SQL_VARYING : input.value[0] == 'I' ? SQL_INT64 : SQL_DOUBLE;
            const std::size_t n = rows.size() * block->perRow + static_cast<std::size_t>(-1 - at);
            if (!put(n, input, type, reinterpret_cast<const unsigned char*>(input.value.data() + 1)))
                return false;
        }
    // The whole block counts as one execution, however many statements it holds.
    ++lease.Database().executed_;
    fbapi::Status st;
    fbapi::Guard(encoding_, [&] { block->statement->execute(&st, transaction, block->metadata, out, nullptr, nullptr); });
    return true;
}

}  // namespace platform
