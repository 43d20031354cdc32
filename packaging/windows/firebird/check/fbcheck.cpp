// A check of the Windows Firebird kit, cross-built against it and run under
// Wine (see ../README.md). Through fbclient.dll's OO API it makes or opens a
// dialect-1 database whose text is Windows-1252, writes a row holding accented
// letters, commits, reads the row back and compares every byte, and lets the
// engine itself prove it understood the text (UPPER, CHAR_LENGTH). It prints
// the engine's implementation and, for a local file, the tag the file's header
// carries.
//
//   fbcheck create <database> [user password]  a new database (server or local)
//   fbcheck open   <database> [user password]  one made elsewhere, with a row
//                                              written by this program or by
//                                              isql (check/linux-made.sql)
// Exit code 0 only when every comparison held.
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace Firebird;

namespace {

// "Açúcar, pão, café e coração: 5€ — ok" in Windows-1252 (ç ú ã é € — are
// single bytes there: E7 FA E3 E9 80 97), and its upper case.
const char kText[] = "A\xE7\xFA" "car, p\xE3o, caf\xE9 e cora\xE7\xE3o: 5\x80 \x97 ok";
// Each accented lower-case byte lies hex 20 above its capital (E7 to C7, FA to DA, E3 to C3, E9 to
// C9), while 80 and 97 have no case and stay. The literal is split before CAR because a hex escape
// takes every hex digit after it, and C and A are hex digits.
const char kUpper[] = "A\xC7\xDA" "CAR, P\xC3O, CAF\xC9 E CORA\xC7\xC3O: 5\x80 \x97 OK";

IMaster* master = fb_get_master_interface();
// Counted by Check and read once, at the end of main, to choose the exit code.
int failures = 0;

// A failed comparison is printed and counted but does not stop the run, so one run reports every
// comparison it reaches.
void Check(bool ok, const std::string& what)
{
    std::printf("%s %s\n", ok ? "ok:  " : "FAIL:", what.c_str());
    if (!ok)
        ++failures;
}

// The loop variable is unsigned on purpose: a signed E7 would widen to FFFFFFE7 and no longer fit
// the two digits and terminator that b has room for.
std::string Hex(const std::string& bytes)
{
    std::string out;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X", c);
        out += b;
    }
    return out;
}

// A statement's message, laid out by the metadata the engine described.
struct Message {
    // Owned by the Message, which takes over the reference its creator got from the statement. It
    // also goes to openCursor and execute, so that the engine uses the very layout the offsets
    // here come from.
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buffer;

    Message(ThrowStatusWrapper* st, IMessageMetadata* m) : meta(m), buffer(m->getMessageLength(st)) {}
    // A Message stays where it was built and is never copied: a copy would release the same
    // metadata a second time.
    ~Message() { meta->release(); }

    unsigned char* Data(ThrowStatusWrapper* st, unsigned i) { return &buffer[meta->getOffset(st, i)]; }
    // The indicator that goes with field i: 0 means a value is present, anything else is read as
    // null. Input fields must have it set as well as their data.
    short* Null(ThrowStatusWrapper* st, unsigned i)
    {
        return reinterpret_cast<short*>(&buffer[meta->getNullOffset(st, i)]);
    }
    // A VARCHAR lies in the buffer as a two-byte length followed by the bytes, with no terminator.
    // The text must fit the field's declared length: kText is 36 bytes, for a VARCHAR(60).
    void SetVarchar(ThrowStatusWrapper* st, unsigned i, const std::string& text)
    {
        *Null(st, i) = 0;
        unsigned char* p = Data(st, i);
        const unsigned short length = static_cast<unsigned short>(text.size());
        std::memcpy(p, &length, 2);
        std::memcpy(p + 2, text.data(), text.size());
    }
    std::string Varchar(ThrowStatusWrapper* st, unsigned i)
    {
        unsigned char* p = Data(st, i);
        unsigned short length;
        std::memcpy(&length, p, 2);
        return std::string(reinterpret_cast<char*>(p + 2), length);
    }
    std::string Text(ThrowStatusWrapper* st, unsigned i)  // CHAR (trailing blanks dropped) or VARCHAR
    {
        // The lowest bit of a type code only says whether the field may be null, so it is masked
        // off before comparing.
        if ((meta->getType(st, i) & ~1u) == SQL_VARYING)
            return Varchar(st, i);
        std::string text(reinterpret_cast<char*>(Data(st, i)), meta->getLength(st, i));
        // For an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole text is erased and the result is empty.
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    // Reads by the type the engine described, not by the type expected. Any type not tested for is
    // taken as a 64-bit integer, and the null indicator is not consulted, so call it only on
    // whole-number fields that hold a value.
    long long Integer(ThrowStatusWrapper* st, unsigned i)
    {
        const unsigned type = meta->getType(st, i) & ~1u;
        unsigned char* p = Data(st, i);
        if (type == SQL_LONG) {
            int v;
            std::memcpy(&v, p, 4);
            return v;
        }
        if (type == SQL_SHORT) {
            short v;
            std::memcpy(&v, p, 2);
            return v;
        }
        if (type == SQL_DOUBLE) {  // dialect 1 hands 64-bit integers over as double precision
            double v;
            std::memcpy(&v, p, 8);
            // Exact for whole numbers up to 2 to the 53rd, which is ample for a row counter.
            return static_cast<long long>(v);
        }
        long long v;  // SQL_INT64
        std::memcpy(&v, p, 8);
        return v;
    }
};

// For statements with neither parameters nor rows, hence the four null pointers. The 0 tells the
// engine that the SQL ends at its terminator, and the 1 is the SQL dialect.
void Execute(ThrowStatusWrapper* st, IAttachment* att, ITransaction* tra, const char* sql)
{
    att->execute(st, tra, 0, sql, 1, nullptr, nullptr, nullptr, nullptr);
}

// Inserts the text under the sequence's next value; returns that value.
long long InsertRow(ThrowStatusWrapper* st, IAttachment* att)
{
    ITransaction* tra = att->startTransaction(st, 0, nullptr);
    IStatement* ask = att->prepare(st, tra, 0, "SELECT GEN_ID(CHECK_SEQ, 1) FROM RDB$DATABASE", 1, 0);
    Message next(st, ask->getOutputMetadata(st));
    IResultSet* rs = ask->openCursor(st, tra, nullptr, nullptr, next.meta, 0);
    // The result is not tested because RDB$DATABASE holds exactly one row.
    rs->fetchNext(st, next.buffer.data());
    const long long id = next.Integer(st, 0);
    // In this API a successful close, free, commit or detach also releases its interface, so none
    // of these pointers may be used or released afterwards. The cursor goes before its statement.
    rs->close(st);
    ask->free(st);

    IStatement* insert = att->prepare(st, tra, 0, "INSERT INTO CHECK_TEXT (ID, TXT) VALUES (?, ?)", 1, 0);
    Message in(st, insert->getInputMetadata(st));
    *in.Null(st, 0) = 0;
    // ID is an INTEGER, so its parameter takes four bytes; copying the eight of the long long
    // would run past the field.
    const int id32 = static_cast<int>(id);
    std::memcpy(in.Data(st, 0), &id32, 4);
    in.SetVarchar(st, 1, kText);
    insert->execute(st, tra, in.meta, in.buffer.data(), nullptr, nullptr);
    insert->free(st);
    // Committed before returning, since ReadRows starts a transaction of its own and sees only
    // committed rows.
    tra->commit(st);
    return id;
}

// Reads back every row: each must hold the text, byte for byte.
int ReadRows(ThrowStatusWrapper* st, IAttachment* att)
{
    ITransaction* tra = att->startTransaction(st, 0, nullptr);
    IStatement* select = att->prepare(
        st, tra, 0,
        "SELECT ID, TXT, UPPER(TXT), CHAR_LENGTH(TXT), OCTET_LENGTH(TXT) FROM CHECK_TEXT ORDER BY ID", 1,
        IStatement::PREPARE_PREFETCH_METADATA);
    Message out(st, select->getOutputMetadata(st));
    IResultSet* rs = select->openCursor(st, tra, nullptr, nullptr, out.meta, 0);
    int rows = 0;
    // Each fetch overwrites the same buffer, so the values are copied out before the next one.
    while (rs->fetchNext(st, out.buffer.data()) == IStatus::RESULT_OK) {
        ++rows;
        const long long id = out.Integer(st, 0);
        // Varchar and not Text, so that nothing is trimmed before the byte comparison.
        const std::string text = out.Varchar(st, 1);
        const std::string upper = out.Varchar(st, 2);
        const long long chars = out.Integer(st, 3);
        const long long octets = out.Integer(st, 4);
        const std::string row = "row " + std::to_string(id) + ": ";
        Check(text == kText, row + "text read back byte for byte (" + Hex(text) + ")");
        // The engine must know the column's character set to pass this: with ASCII-only case
        // rules, E7 would come back as E7 instead of C7.
        Check(upper == kUpper, row + "UPPER by the engine's WIN1252 (" + Hex(upper) + ")");
        // Both counts should be 36. The same text held as UTF-8 would still have 36 characters but
        // take 46 bytes.
        Check(chars == static_cast<long long>(std::strlen(kText)) && octets == chars,
              row + "one byte per letter: " + std::to_string(chars) + " characters, " + std::to_string(octets) +
                  " bytes");
    }
    rs->close(st);
    select->free(st);
    tra->commit(st);
    // With no rows no comparison has run and nothing has failed, so the callers check this count
    // themselves.
    return rows;
}

void PrintImplementation(ThrowStatusWrapper* st, IAttachment* att)
{
    const unsigned char items[] = {fb_info_implementation, isc_info_ods_version, isc_info_ods_minor_version,
                                   isc_info_db_sql_dialect, isc_info_end};
    unsigned char buffer[256] = {};
    att->getInfo(st, sizeof items, items, sizeof buffer, buffer);
    static const char* const cpu[] = {"Intel/i386", "AMD/Intel/x64"};
    static const char* const os[] = {"Windows", "Linux"};
    static const char* const cc[] = {"MSVC", "gcc"};
    int odsMajor = 0, odsMinor = 0, dialect = 0;
    // The reply is a run of entries, each an item byte, a two-byte length with the low byte first,
    // and that many bytes of value, closed by isc_info_end.
    for (const unsigned char* p = buffer; *p != isc_info_end && p < buffer + sizeof buffer;) {
        const unsigned char item = *p++;
        const int length = isc_vax_integer(reinterpret_cast<const char*>(p), 2);
        p += 2;
        // Five bytes are the count and the four codes printed below; only the first group of codes
        // is shown.
        if (item == fb_info_implementation && length >= 5) {
            const unsigned char* impl = p + 1;  // a count, then cpu, os, cc, flags
            std::printf("engine: Firebird/%s/%s, compiler %s (codes %u %u %u, flags %u)\n",
                        impl[1] < 2 ? os[impl[1]] : "?", impl[0] < 2 ? cpu[impl[0]] : "?",
                        impl[2] < 2 ? cc[impl[2]] : "?", impl[0], impl[1], impl[2], impl[3]);
        } else if (item == isc_info_ods_version) {
            odsMajor = isc_vax_integer(reinterpret_cast<const char*>(p), static_cast<short>(length));
        } else if (item == isc_info_ods_minor_version) {
            odsMinor = isc_vax_integer(reinterpret_cast<const char*>(p), static_cast<short>(length));
        } else if (item == isc_info_db_sql_dialect) {
            dialect = isc_vax_integer(reinterpret_cast<const char*>(p), static_cast<short>(length));
        }
        // Skips the value by its stated length, whether or not the item was recognised.
        p += length;
    }
    std::printf("database: ODS %d.%d, dialect %d\n", odsMajor, odsMinor, dialect);
    // If the engine gave no dialect, the variable is still 0 and this fails too.
    Check(dialect == 1, "dialect 1");
}

// How the attachment came: protocol, wire encryption, authentication (shown,
// not checked: they depend on the server's settings).
void PrintConnection(ThrowStatusWrapper* st, IAttachment* att)
{
    ITransaction* tra = att->startTransaction(st, 0, nullptr);
    IStatement* select = att->prepare(
        st, tra, 0,
        "SELECT RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL'), RDB$GET_CONTEXT('SYSTEM', 'WIRE_ENCRYPTED'), "
        "MON$AUTH_METHOD FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION",
        1, 0);
    Message out(st, select->getOutputMetadata(st));
    IResultSet* rs = select->openCursor(st, tra, nullptr, nullptr, out.meta, 0);
    if (rs->fetchNext(st, out.buffer.data()) == IStatus::RESULT_OK) {
        // The indicator is looked at first, as a context variable with nothing to report comes
        // back null.
        const auto text = [&](unsigned i) { return *out.Null(st, i) ? std::string("none") : out.Text(st, i); };
        std::printf("attachment: protocol %s, wire encrypted %s, authentication %s\n", text(0).c_str(),
                    text(1).c_str(), text(2).c_str());
    }
    rs->close(st);
    select->free(st);
    tra->commit(st);
}

// The implementation tag in a local file's header page (Ods::header_page:
// hdr_cpu, hdr_os, hdr_cc, hdr_compatibility_flags at bytes 60..63).
void PrintFileTag(const std::string& path)
{
    // Binary mode, because Windows text mode would alter some byte values while reading.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    unsigned char header[64];
    if (!f || std::fread(header, 1, sizeof header, f) != sizeof header) {
        Check(false, "read the header of " + path);
        if (f)
            std::fclose(f);
        return;
    }
    std::fclose(f);
    std::printf("file header: cpu %u, os %u, compiler %u, flags %u (%s)\n", header[60], header[61], header[62],
                header[63],
                header[60] == 1 && header[61] == 0 && header[62] == 0 ? "Windows/AMD64/MSVC, the usual Windows build"
                : header[60] == 1 && header[61] == 1 && header[62] == 1 ? "Linux/AMD64/gcc"
                                                                        : "another implementation");
}

bool IsLocal(const std::string& name) { return name.size() > 2 && name[1] == ':' && name.find('/') == std::string::npos; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: fbcheck create|open <database> [user password]\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string database = argv[2];
    const char* user = argc == 5 ? argv[3] : "SYSDBA";
    const char* password = argc == 5 ? argv[4] : nullptr;

    // Engine errors reported through this wrapper are thrown as FbException, which is why no call
    // below tests a status.
    ThrowStatusWrapper status(master->getStatus());
    try {
        IProvider* provider = master->getDispatcher();
        IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, user);
        if (password)
            dpb->insertString(&status, isc_dpb_password, password);
        // The connection's character set matches the database's, so the bytes of kText travel both
        // ways without conversion.
        dpb->insertString(&status, isc_dpb_lc_ctype, "WIN1252");
        IAttachment* att = nullptr;
        if (mode == "create") {
            dpb->insertInt(&status, isc_dpb_sql_dialect, 1);
            dpb->insertString(&status, isc_dpb_set_db_charset, "WIN1252");
            att = provider->createDatabase(&status, database.c_str(), dpb->getBufferLength(&status),
                                           dpb->getBuffer(&status));
            std::printf("created %s\n", database.c_str());
            ITransaction* tra = att->startTransaction(&status, 0, nullptr);
            Execute(&status, att, tra, "CREATE TABLE CHECK_TEXT (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(60))");
            Execute(&status, att, tra, "CREATE GENERATOR CHECK_SEQ");
            // The table and the sequence must be committed before InsertRow uses them from another
            // transaction.
            tra->commit(&status);
        } else if (mode == "open") {
            att = provider->attachDatabase(&status, database.c_str(), dpb->getBufferLength(&status),
                                           dpb->getBuffer(&status));
            std::printf("opened %s\n", database.c_str());
            // Read before this run writes anything, so these rows can only come from where the
            // file was made.
            const int before = ReadRows(&status, att);
            Check(before >= 1, "the file holds the row written where it was made (" + std::to_string(before) + ")");
        } else {
            std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
            return 2;
        }
        dpb->dispose();
        PrintImplementation(&status, att);
        PrintConnection(&status, att);

        const long long id = InsertRow(&status, att);
        std::printf("wrote row %lld\n", id);
        const int rows = ReadRows(&status, att);
        // A new sequence hands out 1 first, so a created database must hold one row with id 1. An
        // opened one must have advanced its sequence once per row: one row there, then id 2 and
        // two rows here.
        Check(rows >= 1 && rows == id, "rows read back: " + std::to_string(rows));
        att->detach(&status);
        provider->release();
        if (IsLocal(database))
            PrintFileTag(database);
    } catch (const FbException& e) {
        char text[1024];
        master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        std::printf("FAIL: Firebird: %s\n", text);
        return 1;
    } catch (const std::exception& e) {
        std::printf("FAIL: %s\n", e.what());
        return 1;
    }
    std::printf("%s\n", failures == 0 ? "fbcheck: all good" : "fbcheck: FAILED");
    return failures == 0 ? 0 : 1;
}
