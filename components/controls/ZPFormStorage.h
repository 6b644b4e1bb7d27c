#pragma once

#include "platform/registry/Registry.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

// The registry storage behind the windows' placements and grid layouts: values under the root key
// (default "Ruvexa\FormStorage" in the user's branch) + a path. Texts read as true or false are the
// program's ("TRUE, YES, J, T" and "FALSE, NO, N, F", case ignored); a write that cannot be stored
// raises RegistryError.
class TZPAppStorage : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPAppStorage)

public:
    explicit TZPAppStorage(QObject* owner = nullptr);

    const QString& Root() const { return m_root; }
    void SetRoot(const QString& root) { m_root = root; }
    RegistryRoot Branch() const { return m_branch; }
    void SetBranch(RegistryRoot branch) { m_branch = branch; }
    const QStringList& TrueTexts() const { return m_trueTexts; }
    const QStringList& FalseTexts() const { return m_falseTexts; }

    // "\" + root + "\" + path.
    QString KeyOf(const QString& Path) const;
    bool ValueStored(const QString& Path, const QString& Name) const;
    QString ReadString(const QString& Path, const QString& Name, const QString& Default = {}) const;
    void WriteString(const QString& Path, const QString& Name, const QString& Value);
    // An integer value, or a text that is a whole number; the default otherwise.
    int ReadInteger(const QString& Path, const QString& Name, int Default = 0) const;
    void WriteInteger(const QString& Path, const QString& Name, int Value);
    // A text of the true or false lists, or an integer (not 0 is true); the default otherwise.
    bool ReadBoolean(const QString& Path, const QString& Name, bool Default = false) const;
    void WriteBoolean(const QString& Path, const QString& Name, bool Value);
    void DeleteSubTree(const QString& Path);

private:
    Registry openForWriting(const QString& Path) const;

    QString m_root = QStringLiteral("Ruvexa\\FormStorage");
    RegistryRoot m_branch = RegistryRoot::CurrentUser;
    QStringList m_trueTexts = {QStringLiteral("TRUE"), QStringLiteral("YES"), QStringLiteral("J"),
                               QStringLiteral("T")};
    QStringList m_falseTexts = {QStringLiteral("FALSE"), QStringLiteral("NO"), QStringLiteral("N"),
                                QStringLiteral("F")};
};

// A window's placement (position, size and state) and chosen properties of its components
// ("Component.Property" in StoredProps), stored under the window's path of an app storage. The stored
// state is written only after it was restored, so that a window closed before its placement was ever
// restored leaves the stored placement as it was.
class TZPFormStorage : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPFormStorage)

public:
    explicit TZPFormStorage(QWidget* form);

    TZPAppStorage* AppStorage() const { return m_appStorage.data(); }
    void SetAppStorage(TZPAppStorage* storage) { m_appStorage = storage; }
    // The window's object name unless set.
    QString AppStoragePath() const;
    void SetAppStoragePath(const QString& path) { m_path = path; }
    const QStringList& StoredProps() const { return m_storedProps; }
    void SetStoredProps(const QStringList& props) { m_storedProps = props; }
    bool Restored() const { return m_restored; }

    std::function<void()> BeforeRestorePlacement;
    std::function<void()> AfterRestorePlacement;
    // Runs before anything is written, so that the window can hand over its stored values.
    std::function<void()> BeforeSavePlacement;

    // Named settings of the window, stored beside the placement under their own names. Until a
    // restore finds one stored, it keeps its default.
    void AddStoredValue(const QString& name, const QVariant& defaultValue);
    QVariant StoredValue(const QString& name) const;
    // A name not added is refused (false), so that a typing error does not go unnoticed.
    bool SetStoredValue(const QString& name, const QVariant& value);
    QStringList StoredValueNames() const;

    // Sets the restored flag and reads what is stored between the two events; false when no placement
    // was stored under the path.
    bool RestorePlacement();
    // Nothing before the first restore.
    void SavePlacement();

private:
    bool restoreValues();

    QWidget* m_form;
    QPointer<TZPAppStorage> m_appStorage;
    QString m_path;
    QStringList m_storedProps;
    QStringList m_valueNames;
    QHash<QString, QVariant> m_values;
    bool m_restored = false;
};
