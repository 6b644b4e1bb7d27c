#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A Windows ini file held in memory, line by line, so that writing it back keeps every line the program
// did not change (comments, blank lines, unknown lines, the spelling of names). Plain C++ with UTF-8
// texts, so that the server function library can read the registry files built on it.
//
// Windows rules: section and key names compare without regard to case; a key is the text before the
// first "=", its value the text behind it, both with surrounding blanks and tabs removed and otherwise
// kept verbatim (no quote stripping, no escapes, no inline comments); lines beginning with ";" or "#"
// are comments; the first occurrence of a section or key wins when a file repeats it.
class IniError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class IniDocument
{
public:
    enum class Encoding
    {
        Windows1252,
        Utf8
    };
    enum class LineBreak
    {
        CrLf,
        Lf
    };

    IniDocument() = default;

    // Reads the file when it exists (a missing file is an empty document; an unreadable one raises
    // IniError). A file with a UTF-8 byte order mark or with non-ASCII bytes that are valid UTF-8 is
    // read as UTF-8; any other file with non-ASCII bytes as Windows-1252; a file of ASCII only (or a new
    // one) keeps `defaultEncoding` for writing.
    explicit IniDocument(std::string fileName, Encoding defaultEncoding = Encoding::Windows1252,
                         LineBreak defaultLineBreak = LineBreak::CrLf);

    static IniDocument fromText(std::string_view utf8Text);

    const std::string& fileName() const { return m_fileName; }
    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding e);
    LineBreak lineBreak() const { return m_lineBreak; }
    void setLineBreak(LineBreak b);
    bool modified() const { return m_modified; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // The run time's integer reading: decimal, or hexadecimal with "$" or "0x"; else the default.
    long long ReadInteger(std::string_view section, std::string_view key, long long def) const;
    // As the run time: the integer value is not 0; a missing or non-numeric value gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Line breaks in a value cannot be kept in an ini line: they are written as blanks.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, long long value);
    void WriteBool(std::string_view section, std::string_view key, bool value); // "1" / "0"

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSection(std::string_view section) const; // key names, file order
    std::vector<std::string> ReadSections() const;                        // each section once
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;

    // Removes every occurrence of the section with all its lines. Returns whether one existed.
    bool EraseSection(std::string_view section);
    bool DeleteKey(std::string_view section, std::string_view key);
    // Adds an empty section when it does not exist yet.
    void AddSection(std::string_view section);

    // Writes the document to its file (to a temporary name first, then renamed, so a failure leaves the
    // old file whole). Raises IniError when that fails. Clears the modified flag.
    void UpdateFile();
    // The permissions of a file that UpdateFile creates (0644 by default; 0600 for files that hold
    // passwords). A file being replaced keeps its own.
    void SetNewFileMode(unsigned mode) { m_newFileMode = mode; }
    void saveAs(const std::string& fileName);
    // Reads the file again when it changed on disk since it was read or written; unsaved changes are lost.
    bool reloadIfChanged();

    // The whole document as UTF-8 text with the document's line breaks.
    std::string text() const;

    // The comparison of section and key names: ASCII and Latin-1 letters without regard to case.
    static bool sameName(std::string_view a, std::string_view b);
    static std::string foldName(std::string_view name);

private:
    struct Line
    {
        enum Kind
        {
            Other,
            Section,
            Entry
        } kind = Other;
        std::string raw;   // the line as read or written, UTF-8, without line break
        std::string name;  // section name or key, trimmed
        std::string value; // entry value, trimmed
    };

    void parse(std::string_view utf8);
    void load();
    // First header line of the section, -1 when missing.
    int findSection(std::string_view section) const;
    // Range of the body lines [first, last) of the section starting at `header`.
    int sectionEnd(int header) const;
    int findEntry(std::string_view section, std::string_view key) const;
    std::string encodedText() const;
    struct FileStamp
    {
        long long mtimeNs = -1, size = -1, inode = -1;
        bool operator==(const FileStamp&) const = default;
    };
    FileStamp stampOf() const;

    std::string m_fileName;
    std::vector<Line> m_lines;
    Encoding m_encoding = Encoding::Windows1252;
    LineBreak m_lineBreak = LineBreak::CrLf;
    bool m_bom = false;
    bool m_finalLineBreak = true;
    unsigned m_newFileMode = 0644;
    bool m_modified = false;
    FileStamp m_stamp;
};
