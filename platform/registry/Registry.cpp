#include "platform/registry/Registry.h"

#include "platform/ini/IniDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                      "HKEY_USERS", "HKEY_CURRENT_CONFIG"};

std::mutex g_mutex; // guards everything below
std::map<int, std::string> g_folderOverride;
std::map<std::string, std::unique_ptr<IniDocument>> g_documents;

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string homeFolder()
{
    std::string home = env("HOME");
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    return home;
}

std::string defaultFolder(RegistryRoot root)
{
    if (root == RegistryRoot::CurrentUser) {
        std::string base = env("XDG_CONFIG_HOME");
        if (base.empty() || base.front() != '/') base = homeFolder() + "/.config";
        return base + "/ruvexa";
    }
    const std::string machine = env("RUVEXA_MACHINE_CONFIG");
    return machine.empty() ? std::string("/etc/xdg/ruvexa") : machine;
}

std::string fileOf(RegistryRoot root)
{
    // caller holds g_mutex
    const auto it = g_folderOverride.find(static_cast<int>(root));
    const std::string folder = it != g_folderOverride.end() ? it->second : defaultFolder(root);
    return folder + "/" + kRootNames[static_cast<int>(root)] + ".ini";
}

// The document of a root, brought up to date with its file. Caller holds g_mutex.
IniDocument& documentOf(const std::string& file)
{
    auto& slot = g_documents[file];
    if (!slot) {
        slot = std::make_unique<IniDocument>(file, IniDocument::Encoding::Utf8, IniDocument::LineBreak::Lf);
    } else {
        slot->reloadIfChanged();
    }
    return *slot;
}

bool makeFolders(const std::string& folder)
{
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Runs `change` on the freshest state of the root's file under the writers' lock and writes the file.
template <typename F> void modify(RegistryRoot root, F change)
{
    std::lock_guard guard(g_mutex);
    const std::string file = fileOf(root);
    const std::string folder = file.substr(0, file.rfind('/'));
    if (!makeFolders(folder))
        throw RegistryError("Registry konnte nicht geschrieben werden: " + folder + ": " +
                            std::strerror(errno));
    const std::string lockName = file + ".lock";
    const int lockFd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0)
        throw RegistryError("Registry konnte nicht geschrieben werden: " + lockName + ": " +
                            std::strerror(errno));
    while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    try {
        IniDocument& doc = documentOf(file);
        // The user's own tree holds the user's credentials: readable by the user only. The machine's
        // tree is read by every user of the installation.
        doc.SetNewFileMode(root == RegistryRoot::CurrentUser ? 0600 : 0644);
        change(doc);
        if (doc.modified()) doc.UpdateFile();
    } catch (const IniError& e) {
        g_documents.erase(file); // the in-memory state may be ahead of the file: read it again next time
        ::close(lockFd);
        throw RegistryError(std::string("Registry konnte nicht geschrieben werden: ") + e.what());
    } catch (...) {
        g_documents.erase(file);
        ::close(lockFd);
        throw;
    }
    ::close(lockFd);
}

template <typename F> auto inspect(RegistryRoot root, F read)
{
    std::lock_guard guard(g_mutex);
    try {
        return read(static_cast<const IniDocument&>(documentOf(fileOf(root))));
    } catch (const IniError&) {
        // An unreadable file reads as an empty registry, as a key without access does.
        return read(IniDocument());
    }
}

std::string fold(std::string_view s)
{
    return IniDocument::foldName(s);
}

bool isDescendantOrSelf(std::string_view foldedSection, const std::string& foldedKey)
{
    if (foldedKey.empty()) return true;
    if (foldedSection.substr(0, foldedKey.size()) != foldedKey) return false;
    return foldedSection.size() == foldedKey.size() || foldedSection[foldedKey.size()] == '\\';
}

std::string quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

struct Decoded
{
    Registry::DataType type = Registry::DataType::None;
    std::string text;
    int number = 0;
};

Decoded decode(const std::string& stored)
{
    Decoded d;
    if (stored.size() >= 2 && stored.front() == '"' && stored.back() == '"') {
        d.type = Registry::DataType::String;
        for (size_t i = 1; i + 1 < stored.size(); ++i) {
            char c = stored[i];
            if (c == '\\' && i + 2 < stored.size()) {
                const char n = stored[++i];
                c = n == 'r' ? '\r' : n == 'n' ? '\n' : n == 't' ? '\t' : n;
            }
            d.text += c;
        }
        return d;
    }
    if (stored.rfind("dword:", 0) == 0 && stored.size() > 6 && stored.size() <= 14) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(stored.c_str() + 6, &end, 16);
        if (end && *end == '\0') {
            d.type = Registry::DataType::Integer;
            d.number = static_cast<int>(static_cast<unsigned int>(v));
            return d;
        }
    }
    d.type = Registry::DataType::String;
    d.text = stored;
    return d;
}

std::string storedName(std::string_view name)
{
    if (name.empty()) return "@";
    const bool blankAtEdge =
        name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t';
    const bool marker = name.front() == ';' || name.front() == '#' || name.front() == '[' || name == "@";
    if (blankAtEdge || marker || name.find_first_of("=\r\n") != std::string_view::npos)
        throw RegistryError("Der Wertname \"" + std::string(name) + "\" kann nicht gespeichert werden.");
    return std::string(name);
}

std::string shownName(const std::string& stored)
{
    return stored == "@" ? std::string() : stored;
}

} // namespace

std::string Registry::normalizeKey(std::string_view key)
{
    std::string out;
    size_t pos = 0;
    while (pos <= key.size()) {
        size_t end = key.find('\\', pos);
        if (end == std::string_view::npos) end = key.size();
        std::string_view part = key.substr(pos, end - pos);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!part.empty()) {
            if (!out.empty()) out += '\\';
            out += part;
        }
        pos = end + 1;
    }
    return out;
}

std::string Registry::resolve(std::string_view key) const
{
    if (!key.empty() && key.front() == '\\') return normalizeKey(key);
    return normalizeKey(m_current + "\\" + std::string(key));
}

void Registry::SetRootKey(RegistryRoot root)
{
    CloseKey();
    m_root = root;
}

bool Registry::OpenKey(std::string_view key, bool canCreate)
{
    const std::string path = resolve(key);
    if (path.find_first_of("[]\r\n") != std::string::npos) return false;
    if (!KeyExists("\\" + path)) {
        if (!canCreate) return false;
        try {
            modify(m_root, [&](IniDocument& doc) { doc.AddSection(path); });
        } catch (const RegistryError&) {
            return false;
        }
    }
    m_current = path;
    m_open = true;
    m_readOnly = false;
    return true;
}

bool Registry::OpenKeyReadOnly(std::string_view key)
{
    const std::string path = resolve(key);
    if (!KeyExists("\\" + path)) return false;
    m_current = path;
    m_open = true;
    m_readOnly = true;
    return true;
}

void Registry::CloseKey()
{
    m_current.clear();
    m_open = false;
    m_readOnly = false;
}

bool Registry::KeyExists(std::string_view key) const
{
    const std::string f = fold(resolve(key));
    if (f.empty()) return true; // the root itself
    return inspect(m_root, [&](const IniDocument& doc) {
        for (const auto& s : doc.ReadSections())
            if (isDescendantOrSelf(fold(s), f)) return true;
        return false;
    });
}

bool Registry::CreateKey(std::string_view key)
{
    const std::string path = resolve(key);
    if (path.empty() || path.find_first_of("[]\r\n") != std::string::npos) return false;
    try {
        modify(m_root, [&](IniDocument& doc) { doc.AddSection(path); });
    } catch (const RegistryError&) {
        return false;
    }
    return true;
}

bool Registry::DeleteKey(std::string_view key)
{
    const std::string f = fold(resolve(key));
    if (f.empty()) return false;
    bool found = false;
    try {
        modify(m_root, [&](IniDocument& doc) {
            for (const auto& s : doc.ReadSections())
                if (isDescendantOrSelf(fold(s), f)) found = doc.EraseSection(s) || found;
        });
    } catch (const RegistryError&) {
        return false;
    }
    return found;
}

std::vector<std::string> Registry::GetKeyNames() const
{
    const std::string f = fold(m_current);
    return inspect(m_root, [&](const IniDocument& doc) {
        std::vector<std::string> names, folded;
        for (const auto& s : doc.ReadSections()) {
            // Compared in the normal form: a section written as "[A\]" is the key "A" itself.
            const std::string path = normalizeKey(s);
            const std::string fs = fold(path);
            if (fs.size() <= f.size() || !isDescendantOrSelf(fs, f)) continue;
            const size_t start = f.empty() ? 0 : f.size() + 1;
            size_t end = path.find('\\', start);
            const std::string child =
                path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const std::string fc = fold(child);
            bool seen = false;
            for (const auto& n : folded)
                if (n == fc) seen = true;
            if (seen || child.empty()) continue;
            folded.push_back(fc);
            names.push_back(child);
        }
        // Windows lists sub-keys in the order of their names, without regard to case.
        std::vector<size_t> order(names.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return folded[a] < folded[b]; });
        std::vector<std::string> sorted;
        for (size_t i : order)
            sorted.push_back(names[i]);
        return sorted;
    });
}

std::vector<std::string> Registry::GetValueNames() const
{
    if (!m_open) return {};
    return inspect(m_root, [&](const IniDocument& doc) {
        std::vector<std::string> names;
        for (const auto& n : doc.ReadSection(m_current))
            names.push_back(shownName(n));
        return names;
    });
}

Registry::DataType Registry::GetDataType(std::string_view name) const
{
    if (!m_open) return DataType::None;
    const std::string stored = name.empty() ? std::string("@") : std::string(name);
    return inspect(m_root, [&](const IniDocument& doc) {
        if (!doc.ValueExists(m_current, stored)) return DataType::None;
        return decode(doc.ReadString(m_current, stored, "")).type;
    });
}

bool Registry::ValueExists(std::string_view name) const
{
    return GetDataType(name) != DataType::None;
}

std::string Registry::ReadString(std::string_view name) const
{
    if (!m_open) return {};
    const std::string stored = name.empty() ? std::string("@") : std::string(name);
    const auto [exists, raw] = inspect(m_root, [&](const IniDocument& doc) {
        return std::pair{doc.ValueExists(m_current, stored), doc.ReadString(m_current, stored, "")};
    });
    if (!exists) return {};
    const Decoded d = decode(raw);
    if (d.type != DataType::String)
        throw RegistryError("Ungültiger Datentyp für '" + std::string(name) + "'");
    return d.text;
}

int Registry::ReadInteger(std::string_view name) const
{
    const std::string stored = name.empty() ? std::string("@") : std::string(name);
    Decoded d;
    if (m_open) {
        const auto [exists, raw] = inspect(m_root, [&](const IniDocument& doc) {
            return std::pair{doc.ValueExists(m_current, stored), doc.ReadString(m_current, stored, "")};
        });
        if (exists) d = decode(raw);
    }
    if (d.type != DataType::Integer)
        throw RegistryError("Ungültiger Datentyp für '" + std::string(name) + "'");
    return d.number;
}

void Registry::requireWritable() const
{
    if (!m_open) throw RegistryError("Registry: kein Schlüssel geöffnet");
    if (m_readOnly)
        throw RegistryError("Registry: Schlüssel \"" + m_current + "\" ist nur zum Lesen geöffnet");
}

void Registry::writeValue(std::string_view name, const std::string& encoded)
{
    requireWritable();
    const std::string stored = storedName(name);
    modify(m_root, [&](IniDocument& doc) { doc.WriteString(m_current, stored, encoded); });
}

void Registry::WriteString(std::string_view name, std::string_view value)
{
    writeValue(name, quote(value));
}

void Registry::WriteInteger(std::string_view name, int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned int>(value));
    writeValue(name, buf);
}

bool Registry::DeleteValue(std::string_view name)
{
    if (!m_open || m_readOnly) return false;
    const std::string stored = name.empty() ? std::string("@") : std::string(name);
    bool deleted = false;
    try {
        modify(m_root, [&](IniDocument& doc) { deleted = doc.DeleteKey(m_current, stored); });
    } catch (const RegistryError&) {
        return false;
    }
    return deleted;
}

std::string Registry::readString(RegistryRoot root, std::string_view key, std::string_view name,
                                 std::string_view def)
{
    try {
        Registry reg(root);
        if (!reg.OpenKeyReadOnly("\\" + std::string(key)) || reg.GetDataType(name) != DataType::String)
            return std::string(def);
        return reg.ReadString(name);
    } catch (const std::exception&) {
        return std::string(def);
    }
}

long long Registry::readInteger(RegistryRoot root, std::string_view key, std::string_view name, long long def)
{
    try {
        Registry reg(root);
        if (!reg.OpenKeyReadOnly("\\" + std::string(key)) || reg.GetDataType(name) != DataType::Integer)
            return def;
        return reg.ReadInteger(name);
    } catch (const std::exception&) {
        return def;
    }
}

bool Registry::rootFromName(std::string_view name, RegistryRoot& root)
{
    const std::string f = fold(name);
    for (int i = 0; i < 5; ++i) {
        if (fold(kRootNames[i]) == f) {
            root = static_cast<RegistryRoot>(i);
            return true;
        }
    }
    return false;
}

std::string Registry::rootName(RegistryRoot root)
{
    return kRootNames[static_cast<int>(root)];
}

std::string Registry::rootFile(RegistryRoot root)
{
    std::lock_guard guard(g_mutex);
    return fileOf(root);
}

void Registry::setRootFolder(RegistryRoot root, const std::string& folder)
{
    std::lock_guard guard(g_mutex);
    if (folder.empty())
        g_folderOverride.erase(static_cast<int>(root));
    else
        g_folderOverride[static_cast<int>(root)] = folder;
}
