/*
 * Turns ini text into a list of classified lines, answers lookups on it and rebuilds the text from
 * it. Loading settles encoding and line break, converts to UTF-8 and hands over to parse, which
 * keeps each line verbatim in raw beside the trimmed name and value. Reads use name and value,
 * while text() joins raw alone, so an edit must keep them in step. Lookups scan the list anew, so
 * no index has to follow insertions. Edits change memory and set m_modified; UpdateFile writes the
 * file and renews m_stamp, which reloadIfChanged compares with the disk.
 */
#include "platform/ini/IniDocument.h"

#include "platform/ini/Windows1252.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Narrows the view without copying, so the result is valid only as long as the text behind s.
std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A missing file or directory counts as success with exists left false, so that load can start
// with an empty document. Other failures to open and failed reads return false.
bool readWholeFile(const std::string& fileName, std::string& out, bool& exists)
{
    exists = false;
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
    exists = true;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// write may take fewer bytes than offered, so the loop goes on at done: if 6 of 10 bytes are
// taken, the next call offers the last 4.
bool writeAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A break left in a value would split the entry into two lines at the next parse. CR LF becomes
// two blanks.
std::string withoutLineBreaks(std::string_view v)
{
    std::string s(v);
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

} // namespace

// Encoding and line break are starting values that load replaces when the file's content shows
// others. An IniError from load leaves the constructor, so no object exists then.
IniDocument::IniDocument(std::string fileName, Encoding defaultEncoding, LineBreak defaultLineBreak)
    : m_fileName(std::move(fileName)), m_encoding(defaultEncoding), m_lineBreak(defaultLineBreak)
{
    load();
}

IniDocument IniDocument::fromText(std::string_view utf8Text)
{
    IniDocument doc;
    doc.m_encoding = Encoding::Utf8;
    doc.parse(utf8Text);
    return doc;
}

// The lines in memory are UTF-8 whatever is set here; the encoding matters for the bytes written.
// A change therefore counts as a modification although no line differs.
void IniDocument::setEncoding(Encoding e)
{
    if (e != m_encoding) m_modified = true;
    m_encoding = e;
}

void IniDocument::setLineBreak(LineBreak b)
{
    if (b != m_lineBreak) m_modified = true;
    m_lineBreak = b;
}

void IniDocument::load()
{
    std::string bytes;
    bool exists = false;
    if (!readWholeFile(m_fileName, bytes, exists))
        throw IniError("Die Datei \"" + m_fileName + "\" kann nicht gelesen werden: " + std::strerror(errno));
    // For a missing file all fields of the stamp are -1, so that its later creation is noticed as
    // a change.
    m_stamp = stampOf();
    m_modified = false;
    m_lines.clear();
    m_bom = false;
    if (!exists) return;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        m_bom = true;
        m_encoding = Encoding::Utf8;
        bytes.erase(0, 3);
    } else {
        // ASCII is told apart first because it is valid UTF-8 too: the check below would switch
        // such a file to UTF-8 instead of keeping the encoding already set.
        bool ascii = true;
        for (char c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (!ascii) m_encoding = Windows1252::isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
    }
    // The first LF decides for the whole file, so a file with mixed breaks is written back with
    // one kind. Without an LF the current setting stays.
    const size_t lf = bytes.find('\n');
    if (lf != std::string::npos)
        m_lineBreak = (lf > 0 && bytes[lf - 1] == '\r') ? LineBreak::CrLf : LineBreak::Lf;
    parse(m_encoding == Encoding::Utf8 ? bytes : Windows1252::toUtf8(bytes));
}

void IniDocument::parse(std::string_view utf8)
{
    m_lines.clear();
    // Lets text() reproduce a last line that had no break.
    m_finalLineBreak = utf8.empty() || utf8.back() == '\n';
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t end = utf8.find('\n', pos);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view raw = utf8.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        pos = end + 1;

        Line line;
        line.raw = std::string(raw);
        const std::string_view t = trim(raw);
        // Text behind the first "]" survives in raw only. A line such as "[x=1" stays Other: it is
        // written back, but lookups pass over it.
        if (!t.empty() && t.front() == '[') {
            const size_t close = t.find(']');
            if (close != std::string_view::npos) {
                line.kind = Line::Section;
                line.name = std::string(trim(t.substr(1, close - 1)));
            }
        } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
            // Only the first "=" separates, so "a = b=c" gives the name "a" and the value "b=c".
            const size_t eq = t.find('=');
            if (eq != std::string_view::npos) {
                line.kind = Line::Entry;
                line.name = std::string(trim(t.substr(0, eq)));
                line.value = std::string(trim(t.substr(eq + 1)));
            }
        }
        m_lines.push_back(std::move(line));
    }
}

// Gives a key for comparing, not for display: trimmed and in lower case, with the length in bytes
// kept. "Ä" is C3 84 and becomes C3 A4, which is "ä".
std::string IniDocument::foldName(std::string_view name)
{
    std::string s(trim(name));
    for (size_t i = 0; i < s.size(); ++i) {
        auto& c = s[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        } else if (static_cast<unsigned char>(c) == 0xC3 && i + 1 < s.size()) {
            // Latin-1 capitals U+00C0..U+00DE (without U+00D7) are C3 80..C3 9E in UTF-8.
            auto b = static_cast<unsigned char>(s[i + 1]);
            if (b >= 0x80 && b <= 0x9E && b != 0x97) s[i + 1] = static_cast<char>(b + 0x20);
            ++i;
        }
    }
    return s;
}

bool IniDocument::sameName(std::string_view a, std::string_view b)
{
    return foldName(a) == foldName(b);
}

int IniDocument::findSection(std::string_view section) const
{
    const std::string f = foldName(section);
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && foldName(m_lines[i].name) == f) return static_cast<int>(i);
    return -1;
}

int IniDocument::sectionEnd(int header) const
{
    size_t i = static_cast<size_t>(header) + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return static_cast<int>(i);
}

// Searches the body of the first section with that name. Entries above the first header belong to
// no section and are not found.
int IniDocument::findEntry(std::string_view section, std::string_view key) const
{
    const int header = findSection(section);
    if (header < 0) return -1;
    const std::string f = foldName(key);
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Entry && foldName(m_lines[i].name) == f) return i;
    return -1;
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const
{
    const int i = findEntry(section, key);
    return i < 0 ? std::string(def) : m_lines[i].value;
}

long long IniDocument::ReadInteger(std::string_view section, std::string_view key, long long def) const
{
    const std::string v = ReadString(section, key, "");
    if (v.empty()) return def;
    std::string_view s = v;
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The sign is already gone here, so "-$1F" reads as -31. A leading zero alone does not change
    // the base: "010" is 10.
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return def;
    // Collects the magnitude, which may reach 9223372036854775807. For one more, the last digit 8
    // lowers the limit to 922337203685477579, n is 922337203685477580, and the default is
    // returned.
    unsigned long long n = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return def;
        // Checked before the step: a wrapped product would pass for a small number.
        if (n > (0x7FFFFFFFFFFFFFFFULL - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) return def;
        n = n * base + d;
    }
    return negative ? -static_cast<long long>(n) : static_cast<long long>(n);
}

// The default travels as 1 or 0 through ReadInteger. "2" and "-1" read as true, whereas the word
// "true" is not a number and gives def.
bool IniDocument::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniDocument::AddSection(std::string_view section)
{
    if (findSection(section) >= 0) return;
    // Sets the new header off with a blank line, unless the document is empty or already ends in
    // one.
    if (!m_lines.empty() && !trim(m_lines.back().raw).empty()) m_lines.push_back(Line{});
    Line header;
    header.kind = Line::Section;
    header.name = std::string(trim(section));
    header.raw = "[" + header.name + "]";
    m_lines.push_back(std::move(header));
    m_modified = true;
}

void IniDocument::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Trimmed as parse would do it, so that the value in memory equals the one read back later.
    // The copy is needed because trim returns a view into a temporary string.
    const std::string v(trim(withoutLineBreaks(value)));
    const int i = findEntry(section, key);
    if (i >= 0) {
        Line& line = m_lines[i];
        // An equal value leaves m_modified alone, which spares IniFile a write to disk.
        if (line.value == v) return;
        line.value = v;
        // Keeps the file's spelling of the key but not the blanks around "=": "Size = 5" set to 7
        // becomes "Size=7".
        line.raw = line.name + "=" + v;
        m_modified = true;
        return;
    }
    AddSection(section);
    const int header = findSection(section);
    const int end = sectionEnd(header);
    // Goes behind the last entry, so blank lines and comments at the section's end stay below it.
    // With "[A]", "x=1", "" and "[B]" the new line gets index 2; without entries it follows the
    // header.
    int insertAt = header + 1;
    for (int k = header + 1; k < end; ++k)
        if (m_lines[k].kind == Line::Entry) insertAt = k + 1;
    Line line;
    line.kind = Line::Entry;
    line.name = std::string(trim(withoutLineBreaks(key)));
    line.value = v;
    line.raw = line.name + "=" + v;
    m_lines.insert(m_lines.begin() + insertAt, std::move(line));
    m_modified = true;
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, long long value)
{
    WriteString(section, key, std::to_string(value));
}

void IniDocument::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

bool IniDocument::SectionExists(std::string_view section) const
{
    return findSection(section) >= 0;
}

bool IniDocument::ValueExists(std::string_view section, std::string_view key) const
{
    return findEntry(section, key) >= 0;
}

std::vector<std::string> IniDocument::ReadSection(std::string_view section) const
{
    std::vector<std::string> keys;
    for (const auto& [k, v] : ReadSectionValues(section))
        keys.push_back(k);
    return keys;
}

// Covers the first section of that name. Of repeated keys the first is kept, which agrees with
// what ReadString returns.
std::vector<std::pair<std::string, std::string>>
IniDocument::ReadSectionValues(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> result;
    const int header = findSection(section);
    if (header < 0) return result;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind != Line::Entry) continue;
        bool seen = false;
        for (const auto& [k, v] : result)
            if (sameName(k, line.name)) seen = true;
        if (!seen) result.emplace_back(line.name, line.value);
    }
    return result;
}

std::vector<std::string> IniDocument::ReadSections() const
{
    std::vector<std::string> names;
    // Runs parallel to names: comparison uses the folded form, while the caller gets the spelling
    // of the first header.
    std::vector<std::string> folded;
    for (const Line& line : m_lines) {
        if (line.kind != Line::Section) continue;
        std::string f = foldName(line.name);
        bool seen = false;
        for (const auto& s : folded)
            if (s == f) seen = true;
        if (seen) continue;
        folded.push_back(std::move(f));
        names.push_back(line.name);
    }
    return names;
}

bool IniDocument::EraseSection(std::string_view section)
{
    bool erased = false;
    // Searches again after each removal because erasing shifts the indices behind it.
    for (int header = findSection(section); header >= 0; header = findSection(section)) {
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
        erased = true;
    }
    if (erased) m_modified = true;
    return erased;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key)
{
    const int i = findEntry(section, key);
    if (i < 0) return false;
    m_lines.erase(m_lines.begin() + i);
    m_modified = true;
    return true;
}

std::string IniDocument::text() const
{
    const char* br = m_lineBreak == LineBreak::CrLf ? "\r\n" : "\n";
    std::string out;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].raw;
        if (i + 1 < m_lines.size() || m_finalLineBreak) out += br;
    }
    return out;
}

// The byte order mark is written only with UTF-8, so m_bom has no effect while the encoding is
// Windows-1252.
std::string IniDocument::encodedText() const
{
    if (m_encoding == Encoding::Utf8) return (m_bom ? "\xEF\xBB\xBF" : "") + text();
    return Windows1252::fromUtf8(text());
}

// The inode helps where time and size agree: a file replaced by renaming, as UpdateFile does it,
// has another inode than the one it displaced.
IniDocument::FileStamp IniDocument::stampOf() const
{
    struct stat st
    {
    };
    if (m_fileName.empty() || ::stat(m_fileName.c_str(), &st) != 0) return {};
    return {static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
            static_cast<long long>(st.st_size), static_cast<long long>(st.st_ino)};
}

void IniDocument::saveAs(const std::string& fileName)
{
    m_fileName = fileName;
    UpdateFile();
}

void IniDocument::UpdateFile()
{
    if (m_fileName.empty()) throw IniError("Die Ini-Datei hat keinen Namen.");
    // Must come before encodedText, which reads the flag through text(): a saved file with lines
    // ends in a break even if it was read without one.
    m_finalLineBreak = true;
    const std::string data = encodedText();
    // Lies in the same directory as the target, because rename cannot cross file systems. mkstemp
    // puts the real name into tmp, which rename and unlink need below.
    std::string tmp = m_fileName + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        throw IniError("Die Datei \"" + m_fileName +
                       "\" kann nicht geschrieben werden: " + std::strerror(errno));
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st
    {
    };
    // mkstemp creates the file for its owner alone, so the mode has to be set explicitly. The mask
    // drops the file type bits from st_mode.
    const mode_t mode = ::stat(m_fileName.c_str(), &st) == 0 ? (st.st_mode & 07777) : m_newFileMode;
    ::fchmod(fd, mode);
    // The data is flushed before the rename, so that the name does not come to stand for contents
    // that have not reached the disk.
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // Saved at once because close may overwrite errno; likewise the error of rename is picked up
    // below before unlink runs.
    const int err = errno;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), m_fileName.c_str()) != 0) {
        const int e = ok ? errno : err;
        ::unlink(tmp.c_str());
        throw IniError("Die Datei \"" + m_fileName + "\" kann nicht geschrieben werden: " + std::strerror(e));
    }
    // Takes the stamp of the file just written, or the next reloadIfChanged would take the
    // document's own write for a foreign one.
    m_stamp = stampOf();
    m_modified = false;
}

// A file deleted meanwhile also counts as changed and leaves an empty document. Without a file
// name there is nothing to compare.
bool IniDocument::reloadIfChanged()
{
    if (m_fileName.empty() || stampOf() == m_stamp) return false;
    load();
    return true;
}
