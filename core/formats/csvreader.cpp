#include "core/formats/csvreader.h"

#include "core/base/diagnostics.h"
#include "core/base/inputfile.h"
#include "core/base/numbers.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace qm {

namespace detail {
QString utf16Of(QUtf8StringView utf8);
QUtf8StringView utf8Prefix(const QByteArray& text, qsizetype count);
} // namespace detail

// ---------------------------------------------------------------------------
// The table

QString CsvTable::cell(qsizetype row, qsizetype column) const
{
    return detail::utf16Of(cellView(row, column));
}

QStringList CsvTable::row(qsizetype row) const
{
    QStringList cells;
    const qsizetype n = cellCount(row);
    cells.reserve(n);
    for (qsizetype c = 0; c < n; ++c)
        cells.append(cell(row, c));
    return cells;
}

QList<QStringList> CsvTable::toLists() const
{
    QList<QStringList> rows;
    rows.reserve(rowCount());
    for (qsizetype r = 0; r < rowCount(); ++r)
        rows.append(row(r));
    return rows;
}

CsvTable CsvTable::fromRows(const QList<QStringList>& rows)
{
    CsvTable t;
    t.d = std::make_shared<Data>();
    t.d->cellBounds.push_back(0);
    t.d->rowStarts.push_back(0);
    for (const QStringList& row : rows) {
        for (const QString& cell : row) {
            t.d->text += cell.toUtf8();
            t.d->cellBounds.push_back(quint32(t.d->text.size()));
        }
        t.d->rowStarts.push_back(quint32(t.d->cellBounds.size() - 1));
    }
    return t;
}

template <typename Keep>
void CsvTable::keepRows(Keep keep)
{
    // A row is the cells from its start to the next row's start: only the
    // starts of the rows left out go. Every row left out between two kept
    // ones must be without cells (the rows left out are blank lines and the
    // first row).
    if (!d)
        return;
    Q_ASSERT(d.use_count() == 1);
    qsizetype kept = 0;
    quint32 lastEnd = 0;
    const qsizetype rows = rowCount();
    for (qsizetype r = 0; r < rows; ++r) {
        if (!keep(r))
            continue;
        Q_ASSERT(kept == 0 || d->rowStarts[r] == lastEnd);
        lastEnd = d->rowStarts[r + 1];
        d->rowStarts[kept++] = d->rowStarts[r];
    }
    if (kept == 0) {
        d->rowStarts.clear();
        return;
    }
    d->rowStarts[kept] = lastEnd;
    d->rowStarts.resize(kept + 1);
}

namespace detail {

// The cells of UTF-8 text given in one piece or more (whole characters, line
// ends LF): what readCsvTable reads in one step and parseCSV a piece at a
// time, with the state of a row or a quoted cell carried from one piece to
// the next.
class CsvTableReader {
public:
    explicit CsvTableReader(const CsvDialect& dialect);

    // The lines and delimiters of [p, end): a cell ends at a delimiter or a
    // line end, or the end of the text.
    struct Counts {
        qsizetype lines = 0;
        qsizetype delimiters = 0;
        // The bytes the table holds for the cells and rows counted beside
        // their text.
        qint64 listBytes() const { return qint64(sizeof(quint32)) * (2 * qint64(lines) + delimiters); }
    };
    Counts count(const char* p, const char* end) const;
    // Room for the cells and rows of `counts` times `scale`, at most
    // `maxBytes` of it: the lists grow beyond it as they must. Throws
    // std::bad_alloc when the room cannot be had.
    void reserveFor(const Counts& counts, double scale, qint64 maxBytes = std::numeric_limits<qint64>::max());
    // The bytes of the lists of cells and rows read so far, and the rows.
    qint64 listBytes() const
    {
        return qint64(sizeof(quint32)) * (m_table.d->cellBounds.size() + m_table.d->rowStarts.size());
    }
    qsizetype rows() const { return m_table.d->rowStarts.size() - 1; }
    // Reads the cells of [p, end), writing their contents from `w` on in the
    // text that starts at `base`; returns where the writing ended. `w` may be
    // `p`: the writing never overtakes the reading, since delimiters, line
    // ends and quotes are left out.
    char* read(const char* p, const char* end, char* base, char* w);
    // The table of the cells read, whose contents are `text` (all that
    // read() wrote); the last line without a line end, or an unterminated
    // quoted cell, ends here.
    CsvTable finish(QByteArray text);

private:
    enum class State { StartRecord, StartField, InField, InQuoted, QuoteInQuoted };

    char m_delim[3] = {};
    int m_dlen = 0;
    int m_quote = -1;
    bool m_skipSpace = false;
    State m_state = State::StartRecord;
    CsvTable m_table;
};

CsvTableReader::CsvTableReader(const CsvDialect& dialect)
{
    // The delimiter as its UTF-8 bytes. Half of a character beyond the basic
    // plane (the sniffer may take one for a delimiter beside quoted cells)
    // separates nothing: the character stays whole in its cell.
    const char16_t d = dialect.delimiter.unicode();
    if (d < 0x80) {
        m_delim[0] = char(d);
        m_dlen = 1;
    } else if (d < 0x800) {
        m_delim[0] = char(0xC0 | (d >> 6));
        m_delim[1] = char(0x80 | (d & 0x3F));
        m_dlen = 2;
    } else if (!QChar::isSurrogate(d)) {
        m_delim[0] = char(0xE0 | (d >> 12));
        m_delim[1] = char(0x80 | ((d >> 6) & 0x3F));
        m_delim[2] = char(0x80 | (d & 0x3F));
        m_dlen = 3;
    }
    m_quote = dialect.quoteChar.unicode() < 0x80 ? int(dialect.quoteChar.unicode()) : -1;
    m_skipSpace = dialect.skipInitialSpace;
    m_table.d = std::make_shared<CsvTable::Data>();
    m_table.d->cellBounds.push_back(0);
    m_table.d->rowStarts.push_back(0);
}

namespace {

// QList::reserve (Qt 6.4) does not report an allocation that failed: it
// copies the list's elements through a null pointer. The room is taken by
// an empty list, whose capacity then tells whether it came, and the
// elements follow into it.
template <typename T>
void reserveChecked(QList<T>& list, qsizetype n)
{
    if (n <= list.capacity())
        return;
    QList<T> room;
    room.reserve(n);
    if (room.capacity() < n)
        throw std::bad_alloc();
    room.append(list);
    list.swap(room);
}

} // namespace

CsvTableReader::Counts CsvTableReader::count(const char* p, const char* end) const
{
    Counts counts;
    for (const char* q = p; q != end; ++q) {
        counts.lines += *q == '\n';
        counts.delimiters += m_dlen > 0 && *q == m_delim[0];
    }
    return counts;
}

void CsvTableReader::reserveFor(const Counts& counts, double scale, qint64 maxBytes)
{
    double cells = double(counts.lines + counts.delimiters) * scale + 2;
    double rows = double(counts.lines) * scale + 2;
    // Both lists shrink alike to what is admitted.
    const double bytes = double(sizeof(quint32)) * (cells + rows);
    if (bytes > double(std::max<qint64>(maxBytes, 0))) {
        const double share = double(std::max<qint64>(maxBytes, 0)) / bytes;
        cells *= share;
        rows *= share;
    }
    CsvTable::Data& d = *m_table.d;
    reserveChecked(d.cellBounds, d.cellBounds.size() + qsizetype(cells));
    reserveChecked(d.rowStarts, d.rowStarts.size() + qsizetype(rows));
}

char* CsvTableReader::read(const char* p, const char* const end, char* const base, char* w)
{
    CsvTable& t = m_table;
    const char* const delim = m_delim;
    const int dlen = m_dlen;
    const int quote = m_quote;
    const bool skipSpace = m_skipSpace;
    State state = m_state;
    const auto atDelim = [&](const char* q) {
        return dlen > 0 && *q == delim[0]
               && (dlen == 1 || (end - q >= dlen && std::memcmp(q, delim, std::size_t(dlen)) == 0));
    };
    const auto copy = [&](const char* from, const char* to) {
        if (w != from)
            std::memmove(w, from, std::size_t(to - from));
        w += to - from;
    };
    const auto saveField = [&] { t.d->cellBounds.push_back(quint32(w - base)); };
    const auto endRecord = [&] {
        t.d->rowStarts.push_back(quint32(t.d->cellBounds.size() - 1));
        state = State::StartRecord;
    };

    while (p != end) {
        const int c = static_cast<unsigned char>(*p);
        switch (state) {
        case State::StartRecord:
            if (c == '\n') { // a blank line: a row without cells
                endRecord();
                ++p;
                break;
            }
            state = State::StartField;
            [[fallthrough]];
        case State::StartField:
            if (c == '\n') {
                saveField();
                endRecord();
                ++p;
            } else if (c == quote) {
                state = State::InQuoted;
                ++p;
            } else if (c == ' ' && skipSpace) {
                ++p; // spaces after a delimiter are skipped
            } else if (atDelim(p)) {
                saveField();
                p += dlen;
            } else {
                // The common unquoted cell: taken up to the next delimiter or
                // line end in one step.
                // Text that stays where it is needs no copy.
                if (w == p) {
                    const char* const from = p;
                    while (p != end && *p != '\n' && !atDelim(p))
                        ++p;
                    w += p - from;
                } else {
                    while (p != end && *p != '\n' && !atDelim(p))
                        *w++ = *p++;
                }
                state = State::InField;
            }
            break;
        case State::InField:
            if (c == '\n') {
                saveField();
                endRecord();
                ++p;
            } else if (atDelim(p)) {
                saveField();
                state = State::StartField;
                p += dlen;
            } else {
                *w++ = *p++;
            }
            break;
        case State::InQuoted:
            // A quote may be the first of a doubled pair, which stands for
            // one quote: the cell ends only at a quote that is not doubled.
            // Line ends inside quotes belong to the cell.
            if (c == quote) {
                state = State::QuoteInQuoted;
                ++p;
            } else {
                const auto* q = static_cast<const char*>(std::memchr(p, quote, std::size_t(end - p)));
                if (!q)
                    q = end;
                copy(p, q);
                p = q;
            }
            break;
        case State::QuoteInQuoted:
            if (c == quote) {
                *w++ = *p++;
                state = State::InQuoted;
            } else if (atDelim(p)) {
                saveField();
                state = State::StartField;
                p += dlen;
            } else if (c == '\n') {
                saveField();
                endRecord();
                ++p;
            } else {
                *w++ = *p++;
                state = State::InField;
            }
            break;
        }
    }
    m_state = state;
    return w;
}

CsvTable CsvTableReader::finish(QByteArray text)
{
    if (m_state != State::StartRecord) {
        m_table.d->cellBounds.push_back(quint32(text.size()));
        m_table.d->rowStarts.push_back(quint32(m_table.d->cellBounds.size() - 1));
        m_state = State::StartRecord;
    }
    // Quoted files give back the room of their quotes and delimiters.
    if (text.capacity() - text.size() > text.size() / 4)
        text.squeeze();
    m_table.d->text = std::move(text);
    return std::exchange(m_table, CsvTable());
}

namespace {

// Offsets are 32 bits.
void requireOffsets(quint64 bytes)
{
    if (bytes >= quint64(std::numeric_limits<quint32>::max()))
        throw CsvError(QStringLiteral("The file is too large to be read (4 GiB or more)."));
}

} // namespace

} // namespace detail

CsvTable readCsvTable(QByteArray text, const CsvDialect& dialect)
{
    detail::requireOffsets(quint64(text.size()));
    detail::CsvTableReader reader(dialect);
    // Cell contents are written back from the start of the buffer.
    char* const base = text.data();
    reader.reserveFor(reader.count(base, base + text.size()), 1.0);
    char* const w = reader.read(base, base + text.size(), base, base);
    text.truncate(w - base);
    return reader.finish(std::move(text));
}

namespace detail {

// ---------------------------------------------------------------------------
// Decoding

namespace {

// The length of the valid UTF-8 sequence that starts at p[i] (of n bytes):
// lead byte, continuation bytes, the shortest form and the range of code
// points checked; 0 when the byte starts none.
int validSequenceLength(const unsigned char* p, qsizetype i, qsizetype n)
{
    const unsigned char b = p[i];
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        min = 0x10000;
    }
    if (len == 0 || i + len > n)
        return 0;
    for (int j = 1; j < len; ++j) {
        const unsigned char c = p[i + j];
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// UTF-16 of valid UTF-8 (no byte-order mark is dropped: the text is taken
// as it is).
} // namespace

QString utf16Of(QUtf8StringView utf8)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype n = utf8.size();
    if (n == 0)
        return QString(QLatin1StringView(""));
    // Never more UTF-16 units than bytes.
    QString out(n, Qt::Uninitialized);
    auto* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype k = 0;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            o[k++] = b;
            i += 1;
        } else if (b < 0xE0) {
            o[k++] = char16_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if (b < 0xF0) {
            o[k++] = char16_t(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
        } else {
            const char32_t cp = (char32_t(b & 0x07) << 18) | (char32_t(p[i + 1] & 0x3F) << 12)
                                | (char32_t(p[i + 2] & 0x3F) << 6) | char32_t(p[i + 3] & 0x3F);
            o[k++] = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            o[k++] = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            i += 4;
        }
    }
    out.truncate(k);
    return out;
}

// The first `count` characters (code points) of valid UTF-8 text.
QUtf8StringView utf8Prefix(const QByteArray& text, qsizetype count)
{
    qsizetype chars = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue; // inside a character
        if (chars == count)
            break;
        ++chars;
    }
    return QUtf8StringView(text.constData(), i);
}

QByteArray decodeCsvBytes(QByteArray bytes)
{
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    if (n >= 3 && bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    if (i == 0 && !bytes.contains('\r')) {
        // The common file: nothing to change when it is UTF-8 throughout.
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        qsizetype j = 0;
        while (j < n) {
            if (p[j] < 0x80) {
                ++j;
                continue;
            }
            const int len = validSequenceLength(p, j, n);
            if (len == 0)
                break;
            j += len;
        }
        if (j == n)
            return bytes;
    }

    // Decoded in the same buffer while the text does not grow (UTF-8 and line
    // ends only shrink); from the first byte read as Latin-1 on, which takes
    // two bytes, into a buffer of its own.
    QByteArray grown;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    auto* o = reinterpret_cast<unsigned char*>(bytes.data());
    p = o; // the same (detached) buffer
    qsizetype k = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b == '\r') {
                o[k++] = '\n';
                ++i;
                if (i < n && p[i] == '\n')
                    ++i;
            } else {
                o[k++] = b;
                ++i;
            }
            continue;
        }
        const int len = validSequenceLength(p, i, n);
        if (len > 0) {
            for (int j = 0; j < len; ++j)
                o[k++] = p[i + j];
            i += len;
            continue;
        }
        // Not UTF-8: the byte is a Latin-1 character.
        if (grown.isNull()) {
            grown = QByteArray(k + 2 * (n - i), Qt::Uninitialized);
            std::memcpy(grown.data(), o, std::size_t(k));
            o = reinterpret_cast<unsigned char*>(grown.data());
        }
        o[k++] = static_cast<unsigned char>(0xC0 | (b >> 6));
        o[k++] = static_cast<unsigned char>(0x80 | (b & 0x3F));
        ++i;
    }
    QByteArray& out = grown.isNull() ? bytes : grown;
    out.truncate(k);
    return std::move(out);
}

QString decodeCsvText(const QByteArray& bytes)
{
    return utf16Of(QUtf8StringView(decodeCsvBytes(bytes)));
}

QStringView csvSample(QStringView text, qsizetype count)
{
    qsizetype units = 0;
    for (qsizetype chars = 0; chars < count && units < text.size(); ++chars) {
        if (text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate())
            units += 2;
        else
            units += 1;
    }
    return text.first(units);
}

// ---------------------------------------------------------------------------
// Reading rows

QList<QStringList> readCsvRows(QStringView text, const CsvDialect& dialect)
{
    return readCsvTable(text.toUtf8(), dialect).toLists();
}

// ---------------------------------------------------------------------------
// Numbers in the header vote

namespace {

bool isDecimalDigit(QChar c)
{
    return c.category() == QChar::Number_DecimalDigit;
}

// Digits, single underscores allowed between two digits. Returns the end.
std::optional<qsizetype> scanDigits(QStringView s, qsizetype pos)
{
    if (pos >= s.size() || !isDecimalDigit(s[pos]))
        return std::nullopt;
    ++pos;
    while (pos < s.size()) {
        if (isDecimalDigit(s[pos]))
            ++pos;
        else if (s[pos] == u'_' && pos + 1 < s.size() && isDecimalDigit(s[pos + 1]))
            pos += 2;
        else
            break;
    }
    return pos;
}

// A sign as the number readers take it: "+", or a minus as documents
// write it (the minus sign, a hyphen or a dash).
bool isSign(QChar c)
{
    return c == u'+' || isMinusSign(c.unicode());
}

// The longest real number starting at `pos`: sign, digits with an optional
// point and exponent, or inf, infinity, nan. Returns the end.
std::optional<qsizetype> scanReal(QStringView s, qsizetype pos)
{
    if (pos < s.size() && isSign(s[pos]))
        ++pos;
    for (const char* word : {"infinity", "inf", "nan"}) {
        const auto w = QLatin1StringView(word);
        if (s.sliced(pos).startsWith(w, Qt::CaseInsensitive))
            return pos + w.size();
    }
    qsizetype q = pos;
    bool any = false;
    if (auto d = scanDigits(s, q)) {
        q = *d;
        any = true;
    }
    if (q < s.size() && s[q] == u'.') {
        if (auto d = scanDigits(s, q + 1)) {
            q = *d;
            any = true;
        } else {
            q = q + 1;
        }
    }
    if (!any)
        return std::nullopt;
    if (q < s.size() && (s[q] == u'e' || s[q] == u'E')) {
        qsizetype e = q + 1;
        if (e < s.size() && isSign(s[e]))
            ++e;
        if (auto d = scanDigits(s, e))
            q = *d;
    }
    return q;
}

QStringView trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].isSpace())
        ++b;
    while (e > b && s[e - 1].isSpace())
        --e;
    return s.sliced(b, e - b);
}

bool isImagUnit(QChar c)
{
    return c == u'j' || c == u'J';
}

} // namespace

bool readsAsAngle(QStringView cell)
{
    // Degrees and minutes, and seconds if any, each a run of digits (the
    // last may carry decimals), apart by the marks or blanks surveyors
    // type, with an optional sign before and hemisphere letter after:
    // 13°45'22.68"N, 100 30 6.48 E, 13:45.378, -13d45m22s. Every run of
    // digits or blanks is taken whole (possessive), and two numbers are
    // never one run of digits split, so that the time is linear in the
    // cell's length.
    static const QRegularExpression angle(QStringLiteral(
        R"(^[+-]?\d++(?:\.\d++)?+(?:\s++(?:[°ºd:]\s*+)?|[°ºd:]\s*+)\d++(?:\.\d++)?+\s*+(?:['′m:]\s*+)?)"
        R"((?:\d++(?:\.\d++)?+\s*+(?:["″s]|'')?)?\s*+[NSEWnsew]?$)"));
    QString s = trimmed(cell).toString();
    if (!s.isEmpty() && isMinusSign(s[0].unicode()))
        s[0] = u'-'; // a minus as documents write it
    return !s.isEmpty() && angle.match(s).hasMatch();
}

bool readsAsCoordinate(QStringView cell)
{
    return readsAsNumber(cell) || readsAsAngle(cell);
}

bool readsAsNumber(QStringView cell)
{
    QStringView s = trimmed(cell);
    if (s.size() >= 2 && s.front() == u'(' && s.back() == u')')
        s = trimmed(s.sliced(1, s.size() - 2));
    if (s.isEmpty())
        return false;
    const qsizetype n = s.size();
    if (auto r = scanReal(s, 0)) {
        qsizetype pos = *r;
        if (pos == n)
            return true; // a real number
        if (isImagUnit(s[pos]))
            return pos + 1 == n; // "2j"
        if (s[pos] == u'+' || s[pos] == u'-') {
            // "1+2j", "1-j"
            if (auto im = scanReal(s, pos))
                pos = *im;
            else
                pos += 1;
            return pos + 1 == n && isImagUnit(s[pos]);
        }
        return false;
    }
    // "j", "+j", "-j"
    qsizetype pos = 0;
    if (isSign(s[pos]))
        ++pos;
    return pos + 1 == n && isImagUnit(s[pos]);
}

// ---------------------------------------------------------------------------
// Dialect detection

namespace {

bool isQuoteCandidate(QChar c)
{
    return c == u'"' || c == u'\'';
}

// A character that may separate cells: no letter, digit or underscore, no
// line end and no quotation mark.
bool isDelimiterCandidate(QChar c)
{
    return c != u'\n' && !isQuoteCandidate(c) && !c.isLetterOrNumber() && c != u'_' && !c.isMark();
}

// The end of the quoted cell whose opening mark stands at `open`: the index
// of its closing mark. A doubled mark inside the cell stands for one and
// never closes it. No value when the cell is not closed within `text`.
std::optional<qsizetype> closingQuote(QStringView text, qsizetype open, bool* doubled = nullptr)
{
    const QChar quote = text[open];
    for (qsizetype j = open + 1; j < text.size(); ++j) {
        if (text[j] != quote)
            continue;
        if (j + 1 < text.size() && text[j + 1] == quote) {
            if (doubled)
                *doubled = true;
            ++j;
            continue;
        }
        return j;
    }
    return std::nullopt;
}

struct QuoteGuess {
    QChar quote;     // null: no quoted cells found
    QChar delimiter; // null: none beside the quotes
    bool doubleQuote = false;
};

// Looks for cells enclosed in quotation marks, standing between delimiters
// or at the line boundaries; the most frequent mark and the delimiter most
// often beside it win. The sample is read from its start, so a quoted cell is
// taken as a whole (line ends, delimiters and doubled marks inside it
// included) and nothing inside it is mistaken for the start of another.
QuoteGuess guessQuoteAndDelimiter(QStringView data)
{
    struct Cell {
        QChar quote;
        QChar delimiter; // null: the cell has no delimiter on either side
        bool doubled = false;
    };
    QList<Cell> cells;
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!isQuoteCandidate(data[i]))
            continue;
        // The opening mark: at the start of a line, or after a delimiter
        // (and at most one blank after it).
        QChar before;
        if (i > 0 && data[i - 1] != u'\n') {
            qsizetype b = i - 1;
            if (data[b] == u' ' && b > 0 && data[b - 1] != u' ' && isDelimiterCandidate(data[b - 1]))
                --b;
            if (!isDelimiterCandidate(data[b]))
                continue;
            before = data[b];
        }
        bool doubled = false;
        const auto close = closingQuote(data, i, &doubled);
        if (!close)
            break; // the rest of the sample is inside this cell
        const qsizetype next = *close + 1;
        QChar after;
        if (next < n && data[next] != u'\n') {
            if (!isDelimiterCandidate(data[next]))
                continue;
            after = data[next];
        }
        if (!before.isNull() && !after.isNull() && before != after)
            continue;
        cells.append({data[i], before.isNull() ? after : before, doubled});
        i = *close;
    }

    QuoteGuess guess;
    if (cells.isEmpty())
        return guess;
    // Counts in order of first appearance, so that a tie goes to the first
    // one seen.
    auto best = [](const QList<QPair<QChar, int>>& counts) {
        auto winner = counts.front();
        for (const auto& entry : counts)
            if (entry.second > winner.second)
                winner = entry;
        return winner.first;
    };
    auto add = [](QList<QPair<QChar, int>>& counts, QChar c) {
        for (auto& entry : counts)
            if (entry.first == c) {
                ++entry.second;
                return;
            }
        counts.append({c, 1});
    };
    QList<QPair<QChar, int>> quotes;
    for (const Cell& cell : cells)
        add(quotes, cell.quote);
    guess.quote = best(quotes);
    QList<QPair<QChar, int>> delims;
    for (const Cell& cell : cells) {
        if (cell.quote != guess.quote)
            continue;
        if (!cell.delimiter.isNull())
            add(delims, cell.delimiter);
        guess.doubleQuote = guess.doubleQuote || cell.doubled;
    }
    if (!delims.isEmpty())
        guess.delimiter = best(delims);
    return guess;
}

// Whether every delimiter of the sample outside quoted cells is followed by
// a blank (a delimiter that ends the sample, cut off from what followed it,
// is not counted). Decided over the whole sample, not its first line alone,
// so that one row of names that start with a blank does not take the blank
// off every cell of the file.
bool skipsInitialSpace(QStringView sample, QChar delim, QChar quote)
{
    qsizetype delimiters = 0;
    bool fieldStart = true;
    for (qsizetype i = 0; i < sample.size(); ++i) {
        const QChar c = sample[i];
        if (fieldStart && c == u' ')
            continue;
        if (fieldStart && c == quote) {
            const auto close = closingQuote(sample, i);
            if (!close)
                break;
            i = *close;
            fieldStart = false;
            continue;
        }
        fieldStart = false;
        if (c == u'\n') {
            fieldStart = true;
        } else if (c == delim) {
            fieldStart = true;
            if (i + 1 == sample.size())
                break;
            if (sample[i + 1] != u' ')
                return false;
            ++delimiters;
        }
    }
    return delimiters > 0;
}


// Looks for a character (of the 7-bit range) that occurs the same number of
// times on (nearly) all lines, taking the lines in chunks of ten until one
// qualifies.
QChar guessDelimiter(QStringView sample)
{
    QList<QStringView> lines;
    for (QStringView line : sample.tokenize(u'\n', Qt::SkipEmptyParts))
        lines.append(line);

    constexpr int chars = 127;
    const qsizetype chunkLength = std::min<qsizetype>(10, lines.size());
    // Per character: (count per line, number of lines with that count) in
    // order of first appearance.
    std::array<QList<QPair<qsizetype, qsizetype>>, chars> charFrequency;
    // Per character: its most common count per line, and how many lines show
    // it, less the lines that show another count.
    std::array<std::optional<QPair<qsizetype, qsizetype>>, chars> modes;
    std::map<char16_t, QPair<qsizetype, qsizetype>> delims;

    int iteration = 0;
    qsizetype start = 0;
    qsizetype end = chunkLength;
    while (start < lines.size()) {
        ++iteration;
        for (qsizetype l = start; l < std::min(end, lines.size()); ++l) {
            std::array<qsizetype, chars> counts{};
            for (QChar c : lines[l])
                if (c.unicode() < chars)
                    ++counts[c.unicode()];
            for (int c = 0; c < chars; ++c) {
                auto& freq = charFrequency[c];
                auto found = std::find_if(freq.begin(), freq.end(), [&](const auto& e) { return e.first == counts[c]; });
                if (found != freq.end())
                    ++found->second;
                else
                    freq.append({counts[c], 1});
            }
        }
        for (int c = 0; c < chars; ++c) {
            const auto& items = charFrequency[c];
            if (items.size() == 1 && items.front().first == 0)
                continue;
            if (items.size() > 1) {
                auto mode = items.front();
                for (const auto& item : items)
                    if (item.second > mode.second)
                        mode = item;
                qsizetype others = 0;
                bool removed = false;
                for (const auto& item : items) {
                    if (!removed && item == mode)
                        removed = true;
                    else
                        others += item.second;
                }
                modes[c] = QPair<qsizetype, qsizetype>(mode.first, mode.second - others);
            } else if (!items.isEmpty()) {
                modes[c] = items.front();
            }
        }
        if (!delims.empty())
            break; // decided by an earlier chunk
        const double total = double(std::min<qsizetype>(chunkLength * iteration, lines.size()));
        double consistency = 1.0;
        const double threshold = 0.9;
        while (delims.empty() && consistency >= threshold) {
            for (int c = 0; c < chars; ++c) {
                if (!modes[c])
                    continue;
                const auto& v = *modes[c];
                if (v.first > 0 && v.second > 0 && double(v.second) / total >= consistency)
                    delims[char16_t(c)] = v;
            }
            consistency -= 0.01;
        }
        if (delims.size() == 1)
            return QChar(delims.begin()->first);
        start = end;
        end += chunkLength;
    }
    if (delims.empty())
        return QChar();
    for (char16_t preferred : {u',', u'\t', u';', u' ', u':'})
        if (delims.count(preferred))
            return QChar(preferred);
    // No preference: the character with the highest count per line, then
    // the most lines, then the highest code.
    auto best = delims.begin();
    for (auto it = delims.begin(); it != delims.end(); ++it) {
        const auto& v = it->second;
        const auto& b = best->second;
        if (std::tie(v.first, v.second, it->first) > std::tie(b.first, b.second, best->first))
            best = it;
    }
    return QChar(best->first);
}

} // namespace

namespace {

// Why no delimiter was found, when a few rows are to blame: for the first
// usual delimiter that most rows hold equally often, the rows (numbered
// from 1, blank lines counted) that hold it another number of times.
QString oddRowsHint(QStringView sample)
{
    QList<QStringView> lines;
    for (QStringView line : sample.split(u'\n'))
        lines.append(line);
    for (const QChar delimiter : {u',', u'\t', u';', u':'}) {
        std::map<qsizetype, qsizetype> rowsWithCount;
        qsizetype filled = 0;
        for (QStringView line : lines) {
            if (line.trimmed().isEmpty())
                continue;
            ++filled;
            ++rowsWithCount[line.count(delimiter)];
        }
        auto mode = rowsWithCount.begin();
        for (auto it = rowsWithCount.begin(); it != rowsWithCount.end(); ++it)
            if (it->second > mode->second)
                mode = it;
        if (mode == rowsWithCount.end() || mode->first == 0 || 2 * mode->second <= filled)
            continue;
        QStringList odd;
        for (qsizetype i = 0; i < lines.size() && odd.size() < 5; ++i)
            if (!lines[i].trimmed().isEmpty() && lines[i].count(delimiter) != mode->first)
                odd.append(QString::number(i + 1));
        const bool one = odd.size() == 1;
        const QString name = delimiter == u'\t' ? QStringLiteral("tab") : QStringLiteral("\"%1\"").arg(delimiter);
        return QStringLiteral(": ") + (one ? QStringLiteral("row ") : QStringLiteral("rows ")) + odd.join(u", ")
            + (one ? QStringLiteral(" does") : QStringLiteral(" do")) + QStringLiteral(" not hold ")
            + QString::number(mode->first + 1) + QLatin1Char(' ') + name
            + QStringLiteral("-separated cells as the other rows do; correct or remove ")
            + (one ? QStringLiteral("it.") : QStringLiteral("them."));
    }
    return QString();
}

} // namespace

CsvDialect sniffDialect(QStringView sample)
{
    const QuoteGuess quoted = guessQuoteAndDelimiter(sample);
    QChar delimiter = quoted.delimiter;
    if (delimiter.isNull())
        delimiter = guessDelimiter(sample);
    if (delimiter.isNull())
        throw CsvError(QStringLiteral("Could not determine delimiter") + oddRowsHint(sample));
    CsvDialect dialect;
    dialect.delimiter = delimiter;
    dialect.quoteChar = quoted.quote.isNull() ? QLatin1Char('"') : quoted.quote;
    dialect.doubleQuote = quoted.doubleQuote;
    dialect.skipInitialSpace = skipsInitialSpace(sample, dialect.delimiter, dialect.quoteChar);
    return dialect;
}

bool sniffHasHeader(QStringView sample)
{
    const QList<QStringList> rows = readCsvRows(sample, sniffDialect(sample));
    if (rows.isEmpty())
        return false;
    const QStringList& header = rows.front();
    const qsizetype columns = header.size();

    // Per column: no type yet, a coordinate (a number, a DMS or a DM angle,
    // whatever its length), or a cell length; removed columns are dropped
    // from the map.
    constexpr qsizetype numeric = -1;
    std::map<qsizetype, std::optional<qsizetype>> columnTypes;
    for (qsizetype i = 0; i < columns; ++i)
        columnTypes[i] = std::nullopt;

    for (qsizetype r = 1; r < rows.size() && r <= 21; ++r) {
        const QStringList& row = rows.at(r);
        if (row.size() != columns)
            continue;
        for (auto it = columnTypes.begin(); it != columnTypes.end();) {
            const QString& cell = row.at(it->first);
            const qsizetype type = readsAsCoordinate(cell) ? numeric : cell.size();
            if (!it->second) {
                it->second = type;
                ++it;
            } else if (*it->second != type) {
                it = columnTypes.erase(it);
            } else {
                ++it;
            }
        }
    }

    int vote = 0;
    for (const auto& [col, type] : columnTypes) {
        const QString& cell = header.at(col);
        if (!type)
            vote += 1; // no row to compare with
        else if (*type == numeric)
            vote += readsAsCoordinate(cell) ? -1 : 1;
        else
            vote += cell.size() != *type ? 1 : -1;
    }
    return vote > 0;
}

} // namespace detail

namespace detail {

std::optional<QString> notCsvText(QByteArrayView piece, const QString& path)
{
    if (!piece.contains('\0'))
        return std::nullopt;
    return QStringLiteral("%1 is not a CSV text file: it holds NUL bytes.").arg(QDir::toNativeSeparators(path));
}

QByteArray CsvPieceDecoder::decode(QByteArray bytes, bool last)
{
    // A piece after the first is decoded behind a line end, dropped after,
    // so that a byte-order mark counts at the start of the file only.
    const qsizetype lead = m_first ? 0 : 1;
    QByteArray raw;
    raw.reserve(lead + m_kept.size() + bytes.size());
    if (!m_first)
        raw += '\n';
    raw += m_kept;
    raw += bytes;
    bytes.clear();
    m_kept.clear();
    if (!last) {
        // Kept for the next piece: a CR (an LF may follow it) and the start
        // of a character whose other bytes are still to come.
        const qsizetype n = raw.size();
        qsizetype cut = n;
        if (n > lead && raw[n - 1] == '\r')
            cut = n - 1;
        for (qsizetype i = std::max(lead, n - 3); i < n; ++i) {
            const auto b = static_cast<unsigned char>(raw[i]);
            const int length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
            if (length > 0 && i + length > n) {
                cut = std::min(cut, i);
                break;
            }
        }
        m_kept = raw.sliced(cut);
        raw.truncate(cut);
    }
    QByteArray text = decodeCsvBytes(std::move(raw));
    if (!m_first)
        text.remove(0, 1);
    m_first = false;
    return text;
}

} // namespace detail

namespace {

// What memory must still hold when a file's reading goes on: the most that
// the next piece can add (its bytes decoded from Latin-1 to twice as many,
// and a cell for every byte), and room for the window that shows the rows.
constexpr qint64 NEXT_PIECE_BYTES = 12 * INPUT_PIECE_BYTES;
constexpr qint64 READ_MARGIN_BYTES = qint64(16) << 20;

// Judges a file's reading against the memory left before each piece is
// read, so that a file that cannot be held is refused while the program
// still has room to say so: under a control group's limit an allocation
// succeeds and the process is ended when its pages are first used, so
// running out can only be foreseen, not caught.
class ReadBudget {
public:
    ReadBudget(QString path, qint64 size, qint64 rowBytes) : m_path(std::move(path)), m_size(size), m_rowBytes(rowBytes) {}

    // The first `read` bytes of the file were read; the table holds `held`
    // bytes for them (or will, at the start), of which `allocated` exist
    // now, and `rows` rows. What the rest of the file will add at the same
    // rate, and the caller's bytes for each of its rows, must fit in what
    // memory has left. Throws FileTooLargeError.
    void require(qint64 read, qint64 held, qint64 allocated, qint64 rows) const
    {
        const double whole = double(m_size) / double(std::max<qint64>(read, 1));
        const double reader = std::max(double(held) * whole - double(allocated), double(NEXT_PIECE_BYTES));
        const double need = reader + double(rows) * whole * double(m_rowBytes) + double(READ_MARGIN_BYTES);
        const std::optional<qint64> left = memoryLeft();
        if (left && need > double(*left))
            throw FileTooLargeError(m_path);
    }

private:
    QString m_path;
    qint64 m_size;
    qint64 m_rowBytes;
};

} // namespace

// Running out of memory anywhere in the reading gives back what was read so
// far on the way out, and names the file.
CsvContent parseCSV(const QString& filename, qint64 rowBytes, const ProgressCallback& progress)
try {
    std::optional<InputFile> opened;
    try {
        opened.emplace(filename);
    } catch (const FileReadError& e) {
        throw CsvError(e.message());
    }
    InputFile& input = *opened;
    // The cells are kept whole: a file larger than the memory left is
    // refused from its size, before any of it is read.
    input.requireRoom();
    const auto readPiece = [&] {
        try {
            return input.read(INPUT_PIECE_BYTES);
        } catch (const FileReadError& e) {
            throw CsvError(e.message());
        }
    };

    // The file is judged from its first piece (text, delimiter, header)
    // before the rest is read; the rest is read a piece at a time, so that
    // memory holds the cells kept and one piece, never the whole file.
    detail::CsvPieceDecoder decoder;
    // Every piece is text: a NUL byte anywhere refuses the file, before
    // the piece is kept.
    const auto readTextPiece = [&] {
        QByteArray piece = readPiece();
        if (const auto notText = detail::notCsvText(piece, filename))
            throw CsvError(*notText);
        return piece;
    };
    const auto tell = [&](qint64 done) {
        if (progress && !progress(done, input.size()))
            throw CancelledError();
    };
    tell(0);
    QByteArray head = readTextPiece();
    qint64 consumed = head.size();
    const double scale = double(std::max<qint64>(input.size(), 1)) / double(std::max<qsizetype>(head.size(), 1));
    bool last = input.atEnd();
    QByteArray text = decoder.decode(std::move(head), last);

    // The sample: the first 1024 characters.
    const QString sample = detail::utf16Of(detail::utf8Prefix(text, 1024));
    CsvContent content;
    content.header = detail::sniffHasHeader(sample);
    if (!content.header) {
        printDiagnosticLine(QStringLiteral("The CSV file doesn't appear to contain headers"));
    }
    const CsvDialect dialect = detail::sniffDialect(sample);

    detail::CsvTableReader reader(dialect);
    // What the first piece foretells for the whole file (its text, its
    // cells and rows, the caller's bytes for each row) is judged before
    // anything is kept; the lists of cells and rows get that room.
    const ReadBudget budget(filename, input.size(), std::max<qint64>(rowBytes, 0));
    const detail::CsvTableReader::Counts counts = reader.count(text.constData(), text.constData() + text.size());
    budget.require(consumed, text.size() + counts.listBytes(), 0, counts.lines);
    const std::optional<qint64> left = memoryLeft();
    reader.reserveFor(counts, scale, left ? *left - input.size() : std::numeric_limits<qint64>::max());
    QByteArray cells; // the cells' contents, one after the other
    for (;;) {
        detail::requireOffsets(quint64(cells.size()) + quint64(text.size()));
        const qsizetype at = cells.size();
        cells.resize(at + text.size());
        char* const w = reader.read(text.constData(), text.constData() + text.size(), cells.data(), cells.data() + at);
        cells.truncate(w - cells.data());
        if (last)
            break;
        // Judged again as the lists grow, at the rate of what was read.
        const qint64 held = cells.size() + reader.listBytes();
        budget.require(consumed, held, held, reader.rows());
        tell(consumed);
        QByteArray piece = readTextPiece();
        consumed += piece.size();
        last = piece.isEmpty() || input.atEnd();
        text = decoder.decode(std::move(piece), last);
    }
    opened.reset();
    text = QByteArray();
    content.data = reader.finish(std::move(cells));
    CsvTable& rows = content.data;
    // The column names come from the first row with cells: a blank line
    // before it is no row (and never a header row).
    qsizetype first = 0;
    while (first < rows.rowCount() && rows.cellCount(first) == 0)
        ++first;
    // Blank lines are no data rows, nor is the header row (the first row:
    // with a blank line before the names the sample votes for no header).
    // Decided before the names are made: a file of one wide row of names
    // is refused without a list of them beside its table.
    const bool hasRecords = [&] {
        for (qsizetype r = first; r < rows.rowCount(); ++r)
            if (rows.cellCount(r) > 0 && !(content.header && r == 0))
                return true;
        return false;
    }();
    if (!hasRecords)
        throw CsvError(QStringLiteral("No records found"));
    for (qsizetype i = 0; i < rows.cellCount(first); ++i) {
        // An empty header cell gets the name of an unnamed column, so
        // that every name stays above its own column.
        const QString name = QStringLiteral("Col") + QString::number(i + 1);
        content.headers.append(content.header && !rows.cellView(first, i).isEmpty() ? rows.cell(first, i) : name);
    }
    rows.keepRows([&](qsizetype r) { return rows.cellCount(r) > 0 && !(content.header && r == 0); });
    return content;
} catch (const std::bad_alloc&) {
    throw FileTooLargeError(filename);
}

} // namespace qm
