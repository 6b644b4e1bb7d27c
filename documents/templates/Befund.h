#pragma once

#include "foundation/errors/ERuVexaError.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// An index outside a list ("Index out of range").
class ERangeError : public ERuVexaError
{
public:
    using ERuVexaError::ERuVexaError;
};

// One field entered or written while a template was filled.
struct TBefundFeld
{
    QString Name;      // field name (for a string-field entry its caption)
    QString Caption;   // label shown to the user
    QString Value;     // entered value as text
    QString Qualifier; // label of the record the field belongs to; empty for free fields
    int Position = 0;  // index of the template tag that asked it
    // 1 text, 2 number, 3 list, 4 yes/no, 5 date, 6 database field, 0 written without kind
    quint8 Kind = 0;
};

// The fields of one template run, in the order they were entered.
class TBefund : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TBefund)

public:
    explicit TBefund(QObject* owner = nullptr);
    ~TBefund() override;

    // Replaces the entry of exactly this name and qualifier (case-sensitive), else appends it and makes
    // it current.
    void SetFeld(const TBefundFeld& Feld);
    // The first entry of that name and qualifier, ignoring case; it becomes current.
    bool Find(const QString& Name, const QString& Qualifier);
    // A copy of the entry, which becomes current; ERangeError "Index out of range" outside the list.
    void GetFeld(int Index, TBefundFeld& Feld);
    void Delete(int Index);
    void Clear();
    // The value of a number entry (kind 2), else 0; a value that is no number raises.
    double GetFloat(const QString& Name, const QString& Qualifier);
    int GetInteger(const QString& Name, const QString& Qualifier);
    // The value of a date entry (kind 5) as a date, else Null; also Null when it does not read as one.
    QVariant GetDate(const QString& Name, const QString& Qualifier);
    // One line per entry: caption (or name) [" (" qualifier ")"] "=" value.
    void GetDisplayList(QStringList& Lines) const;

    int Count() const { return int(m_felder.size()); }
    int Current() const { return m_current; }
    bool Modified() const { return m_modified; }
    void ResetModified() { m_modified = false; }

protected:
    virtual void SetModified();

private:
    // The current entry after Find, or nullptr.
    const TBefundFeld* found(const QString& Name, const QString& Qualifier);

    QList<TBefundFeld> m_felder;
    int m_current = -1;
    bool m_modified = false;
};
