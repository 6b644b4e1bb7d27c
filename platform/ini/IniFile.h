#pragma once

#include "platform/ini/IniDocument.h"

#include <QString>
#include <QStringList>

// The ini file as the Qt code of the programs uses it: QString names and values, and every write goes
// to the file at once (as the Windows ini routines do), after taking in changes that another program
// wrote meanwhile. UpdateFile() is kept for code that calls it; it writes pending changes, if any.
// Header-only so that the plain-C++ library below needs no Qt.
class IniFile
{
public:
    explicit IniFile(const QString& fileName,
                     IniDocument::Encoding defaultEncoding = IniDocument::Encoding::Windows1252)
        : m_doc(fileName.toStdString(), defaultEncoding)
    {
    }

    QString FileName() const { return QString::fromStdString(m_doc.fileName()); }

    QString ReadString(const QString& section, const QString& key, const QString& def) const
    {
        return QString::fromStdString(m_doc.ReadString(s(section), s(key), s(def)));
    }
    long long ReadInteger(const QString& section, const QString& key, long long def) const
    {
        return m_doc.ReadInteger(s(section), s(key), def);
    }
    bool ReadBool(const QString& section, const QString& key, bool def) const
    {
        return m_doc.ReadBool(s(section), s(key), def);
    }
    bool SectionExists(const QString& section) const { return m_doc.SectionExists(s(section)); }
    bool ValueExists(const QString& section, const QString& key) const
    {
        return m_doc.ValueExists(s(section), s(key));
    }
    QStringList ReadSection(const QString& section) const { return list(m_doc.ReadSection(s(section))); }
    QStringList ReadSections() const { return list(m_doc.ReadSections()); }
    // "name=value" lines of the section, as the run time's ReadSectionValues gives them.
    QStringList ReadSectionValues(const QString& section) const
    {
        QStringList out;
        for (const auto& [k, v] : m_doc.ReadSectionValues(s(section)))
            out << QString::fromStdString(k) + QLatin1Char('=') + QString::fromStdString(v);
        return out;
    }

    void WriteString(const QString& section, const QString& key, const QString& value)
    {
        edit([&] { m_doc.WriteString(s(section), s(key), s(value)); });
    }
    void WriteInteger(const QString& section, const QString& key, long long value)
    {
        edit([&] { m_doc.WriteInteger(s(section), s(key), value); });
    }
    void WriteBool(const QString& section, const QString& key, bool value)
    {
        edit([&] { m_doc.WriteBool(s(section), s(key), value); });
    }
    void EraseSection(const QString& section)
    {
        edit([&] { m_doc.EraseSection(s(section)); });
    }
    void DeleteKey(const QString& section, const QString& key)
    {
        edit([&] { m_doc.DeleteKey(s(section), s(key)); });
    }
    void UpdateFile()
    {
        if (m_doc.modified()) m_doc.UpdateFile();
    }

    IniDocument& document() { return m_doc; }

private:
    static std::string s(const QString& t) { return t.toStdString(); }
    static QStringList list(const std::vector<std::string>& v)
    {
        QStringList out;
        for (const auto& e : v)
            out << QString::fromStdString(e);
        return out;
    }
    template <typename F> void edit(F change)
    {
        m_doc.reloadIfChanged();
        change();
        UpdateFile();
    }

    IniDocument m_doc;
};
