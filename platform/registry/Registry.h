#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The Windows registry as the programs use it, kept in ini files (plain C++, so that the server function
// library reads the same values as the programs).
//
// Each root is one file: HKEY_CURRENT_USER is "$XDG_CONFIG_HOME/ruvexa/HKEY_CURRENT_USER.ini" (default
// "~/.config/ruvexa"), HKEY_LOCAL_MACHINE and the other roots lie in the machine folder
// ("$RUVEXA_MACHINE_CONFIG", default "/etc/xdg/ruvexa") as "HKEY_LOCAL_MACHINE.ini" and so on. A key is
// one section named by its whole path as the programs write it ("SOFTWARE\Ruvexa\Version\2.0"); key and
// value names compare without regard to case, as on Windows. Values are texts (written "\"text\"" with the
// escapes \\ \" \r \n \t) or 32-bit integers (written "dword:0000002a"); the default value is named "@".
// A value written by hand without quotes reads as a text.
//
// Writers hold a lock file beside the root's file and replace the file in one rename, so that readers in
// other processes (the database server among them) always see a whole file. Every read takes in what
// another process wrote meanwhile.
enum class RegistryRoot
{
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
    CurrentConfig
};

class RegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Registry
{
public:
    enum class DataType
    {
        None,
        String,
        Integer
    };

    explicit Registry(RegistryRoot root = RegistryRoot::CurrentUser) : m_root(root) {}

    RegistryRoot RootKey() const { return m_root; }
    void SetRootKey(RegistryRoot root);
    // The path of the open key without leading or trailing backslash; empty when none is open.
    const std::string& CurrentPath() const { return m_current; }
    bool ReadOnly() const { return m_readOnly; }

    // A key beginning with "\" is taken from the root, any other from the open key. Returns false when
    // the key does not exist and may not be created, or when it cannot be created.
    bool OpenKey(std::string_view key, bool canCreate);
    bool OpenKeyReadOnly(std::string_view key);
    void CloseKey();

    bool KeyExists(std::string_view key) const;
    bool CreateKey(std::string_view key);
    // Deletes the key with all its sub-keys and values.
    bool DeleteKey(std::string_view key);
    bool HasSubKeys() const { return !GetKeyNames().empty(); }
    // Direct sub-keys of the open key in the spelling first written, ordered by name without regard to case.
    std::vector<std::string> GetKeyNames() const;
    std::vector<std::string> GetValueNames() const;

    bool ValueExists(std::string_view name) const;
    DataType GetDataType(std::string_view name) const;
    // Empty text for a missing value; RegistryError for an integer value (wrong data type).
    std::string ReadString(std::string_view name) const;
    // RegistryError for a missing value or one that is not an integer.
    int ReadInteger(std::string_view name) const;
    // RegistryError when no key is open, the key is read-only, the name cannot be stored or the file
    // cannot be written.
    void WriteString(std::string_view name, std::string_view value);
    void WriteInteger(std::string_view name, int value);
    bool DeleteValue(std::string_view name);

    // One-call reads that never raise: the default when the key or value is missing or unreadable.
    static std::string readString(RegistryRoot root, std::string_view key, std::string_view name,
                                  std::string_view def);
    static long long readInteger(RegistryRoot root, std::string_view key, std::string_view name,
                                 long long def);

    // "HKEY_LOCAL_MACHINE" and so on, letters compared without regard to case; false for other texts.
    static bool rootFromName(std::string_view name, RegistryRoot& root);
    static std::string rootName(RegistryRoot root);
    // The file that holds a root, and a folder that replaces the default one (tests, tools; empty
    // text restores the default).
    static std::string rootFile(RegistryRoot root);
    static void setRootFolder(RegistryRoot root, const std::string& folder);

    // "a\\b\" and "\a\b" both become "a\b".
    static std::string normalizeKey(std::string_view key);

private:
    std::string resolve(std::string_view key) const;
    void requireWritable() const;
    void writeValue(std::string_view name, const std::string& encoded);

    RegistryRoot m_root;
    std::string m_current;
    bool m_open = false;
    bool m_readOnly = false;
};
