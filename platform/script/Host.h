#pragma once

#include "platform/script/Value.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace script {

struct ParamInfo
{
    QString name;
    QString lower;
    TypeKind type = TypeKind::Variant;
    QString typeName;
    bool isVar = false;
    bool isConst = false;
};

// A routine header: "function AddDays(const DT: TDateTime; const Days: Extended): TDateTime".
struct Signature
{
    QString name;
    QString lower;
    bool isFunction = false;
    std::vector<ParamInfo> params;
    TypeKind resultType = TypeKind::Variant;
    QString resultTypeName;
    QString declaration; // as registered, shown by the editor
};

// Reads a host declaration. Accepts what the host modules write: a trailing ";", no blank before the
// result type, letters beyond ASCII in parameter names. False with a German message otherwise.
bool ParseDeclaration(const QString& declaration, Signature* out, QString* error = nullptr);

// A non-QObject host object inside a QVariant (a field of a data set, for one). QObjects travel as
// QObject* and find their class through the environment.
struct ObjectRef
{
    void* ptr = nullptr;
    const HostClass* cls = nullptr;
    QString className; // used when cls is null: the environment finds the class by name
};

// A class the script sees: its script name, its ancestor's name, and the members the host gives it.
// Members are looked up without regard to case along the ancestor chain; for QObjects, members not
// found there come from Qt's meta-object system (Q_PROPERTY, Q_INVOKABLE and slots).
class HostClass
{
public:
    using Getter = std::function<QVariant(void* self)>;
    using Setter = std::function<void(void* self, const QVariant& value)>;
    using IndexedGetter = std::function<QVariant(void* self, const QVariant& index)>;
    using IndexedSetter = std::function<void(void* self, const QVariant& index, const QVariant& value)>;
    // Arguments arrive converted to the declared parameter types, missing trailing ones as null;
    // what the method leaves in a var parameter's slot is written back.
    using Method = std::function<QVariant(void* self, QVariantList& args)>;

    struct Property
    {
        QString name;
        Getter get;
        Setter set;
        IndexedGetter getIndexed;
        IndexedSetter setIndexed;
        bool indexed = false;
    };
    struct MethodDef
    {
        Signature signature;
        Method fn;
    };

    HostClass(QString name, QString ancestor) : m_name(std::move(name)), m_ancestorName(std::move(ancestor))
    {
    }

    HostClass& property(const QString& name, Getter get, Setter set = {});
    HostClass& indexedProperty(const QString& name, IndexedGetter get, IndexedSetter set = {});
    // A later declaration of the same name replaces the earlier one.
    HostClass& method(const QString& declaration, Method fn);

    const QString& name() const { return m_name; }
    const QString& ancestorName() const { return m_ancestorName; }
    const HostClass* ancestor() const { return m_ancestor; }
    const Property* findProperty(const QString& lower) const;
    const MethodDef* findMethod(const QString& lower) const;
    bool inheritsFrom(const QString& lower) const;
    QStringList memberNames() const;

private:
    friend class Environment;
    QString m_name;
    QString m_ancestorName;
    const HostClass* m_ancestor = nullptr;
    QHash<QString, Property> m_properties;
    QHash<QString, MethodDef> m_methods;
};

using NativeFunction = std::function<QVariant(QVariantList& args)>;

struct NativeDef
{
    Signature signature;
    NativeFunction fn;
};

// What a host offers every script compiled against it: classes, native functions and the names of the
// objects each run-time instance binds. Register everything before compiling; programs keep the
// environment they were compiled against.
class Environment
{
public:
    // Knows the exception classes, TObject (any QObject), TComponent, TDataset, TDataSource and TField.
    Environment();
    // Classes are shared by pointer with the programs compiled against an environment: no copies.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Adds a class or replaces the members of one of the same name. Ancestors may be added later.
    HostClass& addClass(const QString& name, const QString& ancestor = QStringLiteral("TObject"));
    // QObjects of this Qt class (or a subclass, when no closer mapping exists) get the script class.
    void mapQtClass(const QString& qtClassName, const QString& scriptClass);
    // False (and nothing registered) when the declaration cannot be read.
    bool addFunction(const QString& declaration, NativeFunction fn, QString* error = nullptr);
    // Makes an object name known to the compiler; each instance binds its own object to it.
    void addObject(const QString& name);

    const HostClass* findClass(const QString& name) const;
    const NativeDef* findFunction(const QString& lower) const;
    int objectIndex(const QString& lower) const;
    int objectCount() const { return int(m_objectNames.size()); }
    const QStringList& objectNames() const { return m_objectNames; }
    QList<const HostClass*> classes() const;
    QList<const NativeDef*> functions() const;
    const HostClass* classForQObject(const QObject* object) const;

    // Host values and script values.
    Value fromVariant(const QVariant& v) const;
    static QVariant toVariant(const Value& v);
    Value wrapQObject(QObject* object) const;
    static Value wrapObject(void* ptr, const HostClass* cls);

private:
    void link(HostClass* cls) const;
    QHash<QString, std::shared_ptr<HostClass>> m_classes;
    QHash<QString, QString> m_qtClasses;
    QHash<QString, std::shared_ptr<NativeDef>> m_functions;
    std::vector<std::shared_ptr<NativeDef>> m_retiredFunctions;
    QStringList m_functionOrder;
    QHash<QString, int> m_objects;
    QStringList m_objectNames;
};

} // namespace script

Q_DECLARE_METATYPE(script::ObjectRef)
