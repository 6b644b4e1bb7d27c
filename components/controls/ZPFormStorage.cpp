/*
 * Keeps window settings in the registry. TZPAppStorage maps a path and name to a value below its
 * root key and converts between text, integer and boolean; TZPFormStorage uses it to save and
 * restore a window's geometry, component properties and named values under one path. Names and
 * properties have to be registered before RestorePlacement, since only registered ones are read.
 * SavePlacement does nothing until a restore has been attempted.
 */
#include "components/controls/ZPFormStorage.h"

#include <QWidget>

TZPAppStorage::TZPAppStorage(QObject* owner) : QObject(owner) {}

QString TZPAppStorage::KeyOf(const QString& Path) const
{
    // With the default root, the path "Main" gives "\Ruvexa\FormStorage\Main"; an empty path gives
    // the root key without a trailing backslash.
    return u'\\' + m_root + (Path.isEmpty() ? QString() : u'\\' + Path);
}

Registry TZPAppStorage::openForWriting(const QString& Path) const
{
    Registry reg(m_branch);
    // The true flag lets the key be created, so failure here means that nothing can be written,
    // and it is raised instead of ignored.
    if (!reg.OpenKey(KeyOf(Path).toStdString(), true))
        throw RegistryError("der Schlüssel lässt sich nicht anlegen");
    return reg;
}

bool TZPAppStorage::ValueStored(const QString& Path, const QString& Name) const
{
    Registry reg(m_branch);
    return reg.OpenKeyReadOnly(KeyOf(Path).toStdString()) && reg.ValueExists(Name.toStdString());
}

QString TZPAppStorage::ReadString(const QString& Path, const QString& Name, const QString& Default) const
{
    Registry reg(m_branch);
    if (!reg.OpenKeyReadOnly(KeyOf(Path).toStdString())) return Default;
    const std::string name = Name.toStdString();
    // Integers come back as decimal text, which lets ReadInteger and ReadBoolean build on this
    // method for both kinds. A missing value or another type gives the default.
    switch (reg.GetDataType(name)) {
    case Registry::DataType::String:
        return QString::fromStdString(reg.ReadString(name));
    case Registry::DataType::Integer:
        return QString::number(reg.ReadInteger(name));
    default:
        return Default;
    }
}

void TZPAppStorage::WriteString(const QString& Path, const QString& Name, const QString& Value)
{
    openForWriting(Path).WriteString(Name.toStdString(), Value.toStdString());
}

int TZPAppStorage::ReadInteger(const QString& Path, const QString& Name, int Default) const
{
    bool ok = false;
    // No default is passed on, so a missing value fails the conversion and ends in Default. " 12 "
    // gives 12, while "12.5" is no whole number and gives Default.
    const int value = ReadString(Path, Name).trimmed().toInt(&ok);
    return ok ? value : Default;
}

void TZPAppStorage::WriteInteger(const QString& Path, const QString& Name, int Value)
{
    openForWriting(Path).WriteInteger(Name.toStdString(), Value);
}

bool TZPAppStorage::ReadBoolean(const QString& Path, const QString& Name, bool Default) const
{
    const QString text = ReadString(Path, Name).trimmed().toUpper();
    // The text was put in upper case, so list entries must be upper case to match. "j" becomes "J"
    // and is true; "0" is in neither list and is false as a number; "2" is true; "abc" gives
    // Default.
    if (m_trueTexts.contains(text)) return true;
    if (m_falseTexts.contains(text)) return false;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number != 0 : Default;
}

void TZPAppStorage::WriteBoolean(const QString& Path, const QString& Name, bool Value)
{
    // The first entry of each list is the written form, so the order of the lists matters: "TRUE"
    // or "FALSE".
    WriteString(Path, Name, Value ? m_trueTexts.value(0) : m_falseTexts.value(0));
}

void TZPAppStorage::DeleteSubTree(const QString& Path)
{
    Registry reg(m_branch);
    // An empty Path names the root key, so the call then targets the whole storage.
    reg.DeleteKey(KeyOf(Path).toStdString());
}

// ---------------------------------------------------------------------------------------------------

TZPFormStorage::TZPFormStorage(QWidget* form) : QObject(form), m_form(form) {}

QString TZPFormStorage::AppStoragePath() const
{
    // Without a set path the window needs an object name, as windows with the same name share
    // their stored values.
    return m_path.isEmpty() ? m_form->objectName() : m_path;
}

namespace {

// "Component.Property": the component among the window's children (the window itself when the name is
// its own) and the property name.
QObject* storedObject(QWidget* form, const QString& prop, QByteArray& property)
{
    // The last dot separates the property: "Box.Edit.Text" means property "Text" of the object
    // "Box.Edit". The test below rejects both a missing dot (-1) and an empty object name (0).
    const qsizetype dot = prop.lastIndexOf(u'.');
    if (dot <= 0) return nullptr;
    property = prop.mid(dot + 1).toLatin1();
    const QString name = prop.left(dot);
    if (name == form->objectName()) return form;
    // Searches nested children too and gives null for an unknown name, so callers have to check.
    return form->findChild<QObject*>(name);
}

} // namespace

bool TZPFormStorage::RestorePlacement()
{
    // Set before reading and even when nothing is stored; otherwise a window opened for the first
    // time could never save its placement.
    m_restored = true;
    if (BeforeRestorePlacement) BeforeRestorePlacement();
    const bool stored = restoreValues();
    if (AfterRestorePlacement) AfterRestorePlacement();
    return stored;
}

void TZPFormStorage::AddStoredValue(const QString& name, const QVariant& defaultValue)
{
    // Adding a name again does not list it twice, but resets its value to the default.
    if (!m_valueNames.contains(name)) m_valueNames << name;
    m_values.insert(name, defaultValue);
}

QVariant TZPFormStorage::StoredValue(const QString& name) const
{
    return m_values.value(name);
}

bool TZPFormStorage::SetStoredValue(const QString& name, const QVariant& value)
{
    if (!m_values.contains(name)) return false;
    m_values.insert(name, value);
    return true;
}

QStringList TZPFormStorage::StoredValueNames() const
{
    return m_valueNames;
}

bool TZPFormStorage::restoreValues()
{
    if (!m_appStorage) return false;
    const QString path = AppStoragePath();
    // A restored value is text whatever type its default had: a default of 5 can come back as the
    // string "7", so readers must convert it.
    for (const QString& name : std::as_const(m_valueNames))
        if (m_appStorage->ValueStored(path, name)) m_values.insert(name, m_appStorage->ReadString(path, name));
    // The stored text is handed to setProperty, which converts it to the property's type where Qt
    // can. Entries whose component no longer exists are skipped.
    for (const QString& prop : std::as_const(m_storedProps)) {
        QByteArray property;
        QObject* object = storedObject(m_form, prop, property);
        if (object && m_appStorage->ValueStored(path, prop))
            object->setProperty(property.constData(), m_appStorage->ReadString(path, prop));
    }
    // "Width" marks a stored placement. It is tested last, so values and properties are restored
    // even when this returns false.
    if (!m_appStorage->ValueStored(path, QStringLiteral("Width"))) return false;
    const QRect r(m_appStorage->ReadInteger(path, QStringLiteral("Left")),
                  m_appStorage->ReadInteger(path, QStringLiteral("Top")),
                  m_appStorage->ReadInteger(path, QStringLiteral("Width")),
                  m_appStorage->ReadInteger(path, QStringLiteral("Height")));
    const int state = m_appStorage->ReadInteger(path, QStringLiteral("State"));
    // The geometry is set before the state so that a maximized window has its normal size to
    // return to.
    m_form->setGeometry(r);
    if (state == 2)
        m_form->setWindowState(m_form->windowState() | Qt::WindowMaximized);
    else if (state == 1)
        m_form->setWindowState(m_form->windowState() | Qt::WindowMinimized);
    return true;
}

void TZPFormStorage::SavePlacement()
{
    if (!m_restored || !m_appStorage) return;
    // Must run before the values are written below, as the handler may still change them through
    // SetStoredValue.
    if (BeforeSavePlacement) BeforeSavePlacement();
    const QString path = AppStoragePath();
    // A maximized or minimized window saves its normal rectangle, not the one it currently
    // occupies.
    const QRect r = m_form->isMaximized() || m_form->isMinimized() ? m_form->normalGeometry() : m_form->geometry();
    m_appStorage->WriteInteger(path, QStringLiteral("Left"), r.left());
    m_appStorage->WriteInteger(path, QStringLiteral("Top"), r.top());
    m_appStorage->WriteInteger(path, QStringLiteral("Width"), r.width());
    m_appStorage->WriteInteger(path, QStringLiteral("Height"), r.height());
    // 2 is maximized, 1 minimized, 0 normal; restoreValues relies on the same numbers.
    m_appStorage->WriteInteger(path, QStringLiteral("State"),
                               m_form->isMaximized() ? 2 : m_form->isMinimized() ? 1 : 0);
    for (const QString& prop : std::as_const(m_storedProps)) {
        QByteArray property;
        if (QObject* object = storedObject(m_form, prop, property))
            m_appStorage->WriteString(path, prop, object->property(property.constData()).toString());
    }
    for (const QString& name : std::as_const(m_valueNames))
        m_appStorage->WriteString(path, name, m_values.value(name).toString());
}
