#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One part of a script: the declarations before the first routine (kind 0, "Declaration"), a procedure
// (1) or function (2) under its name, or the main block (3, "Main").
struct TScriptPart
{
    short Kind = 0;
    QString Name;
    QStringList Lines;
};

// Cuts a Pascal script into declarations, routines and main block by lines and keywords only, and
// merges further scripts into those parts by name: a later script overrides routines of an earlier
// one, adds declarations and replaces the main block. Templates inheriting from a base template and
// their background template run as one script this way.
class TPasScript
{
public:
    TPasScript();
    ~TPasScript();
    TPasScript(const TPasScript&) = delete;
    TPasScript& operator=(const TPasScript&) = delete;

    // False for no part; declarations go to the front, everything else to the end. Takes ownership.
    bool Add(TScriptPart* Part);
    // No part: nothing. Takes ownership.
    void Insert(int Position, TScriptPart* Part);
    void Clear();
    // nullptr outside 0 .. Count() - 1.
    TScriptPart* Get(int Position) const;
    // The first part of that name without regard to case; -1 for an empty name or none.
    int IndexOf(const QString& Name) const;
    void Split(const QStringList& Lines);
    void Merge(const QStringList& Lines);
    // Every part that is no main block in order, then the last main block.
    void GetMergedScript(QStringList& Lines) const;

    int Count() const { return m_count; }
    int Capacity() const { return int(m_parts.size()); }

private:
    void Cut(const QStringList& Lines, bool merging);
    void ClosePart(short Kind, const QString& Name, QStringList& Lines, bool merging);
    void Grow();

    std::vector<std::unique_ptr<TScriptPart>> m_parts; // size is the capacity
    int m_count = 0;
};
