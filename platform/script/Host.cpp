/*
 * Connects scripts to native C++ and Qt objects. An Environment keeps the registered classes,
 * functions and object names, and the four access functions at the end carry a script's reads,
 * writes and calls to them. Declarations are parsed from text into signatures, which later steer
 * argument counts and conversion. On access a value must hold a live object; then its registered
 * class is searched along the ancestor chain, and for plain members a QObject's meta-object comes
 * last. Values travel as QVariant, through toVariant on the way out and fromVariant on the way
 * back.
 */
#include "platform/script/Engine.h"
#include "platform/script/Lexer.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <QDateTime>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

namespace script {

QString ExceptionMessage(const Value& object);
void SetExceptionMessage(const Value& object, const QString& message);

namespace {

// Host declarations may name any class or type: what the language does not know takes the raw value.
TypeKind declTypeKind(const QString& lower)
{
    bool known = false;
    const TypeKind t = TypeKindFromName(lower, &known);
    return known ? t : TypeKind::Object;
}

} // namespace

// Parses one heading in a single pass over its tokens. The result is built in a local Signature
// and moved to *out only at the end, so a failed parse leaves *out as it was. error may be null,
// and then false is the only sign of failure. For example, "function Add(a, b: Integer): Integer"
// gives two parameters that share one kind and type name, plus a result type.
bool ParseDeclaration(const QString& declaration, Signature* out, QString* error)
{
    Signature sig;
    sig.declaration = declaration.trimmed();
    try {
        const std::vector<Token> toks = Tokenize(declaration);
        size_t i = 0;
        // The index is clamped, so reading past the end keeps returning the last token. That lets
        // the code below advance first and test afterwards without a bounds check at each step.
        auto cur = [&]() -> const Token& { return toks[std::min(i, toks.size() - 1)]; };
        auto fail = [&](const QString& what) -> bool {
            if (error) *error = QStringLiteral("Deklaration \"%1\": %2 erwartet").arg(declaration, what);
            return false;
        };
        if (cur().type == Tok::KwFunction)
            sig.isFunction = true;
        else if (cur().type != Tok::KwProcedure)
            return fail(QStringLiteral("\"procedure\" oder \"function\""));
        ++i;
        if (cur().type != Tok::Ident) return fail(QStringLiteral("ein Name"));
        sig.name = cur().text;
        sig.lower = cur().lower;
        ++i;
        if (cur().type == Tok::LParen) {
            ++i;
            while (cur().type != Tok::RParen) {
                // The flags start afresh for each group between semicolons: "var a, b: Integer; c:
                // String" marks a and b as var, but not c. "out" arrives as an ordinary
                // identifier, is compared by text and is treated like var, so the first parameter
                // of a group cannot itself be named "out" unless a modifier precedes it.
                bool isVar = false, isConst = false;
                if (cur().type == Tok::KwVar)
                    isVar = true, ++i;
                else if (cur().type == Tok::KwConst)
                    isConst = true, ++i;
                else if (cur().type == Tok::Ident && cur().lower == QLatin1String("out"))
                    isVar = true, ++i;
                // The names come before their type, so they are collected until the type is known.
                // The pointers lead into toks, which is const and outlives the loop.
                std::vector<const Token*> names;
                while (true) {
                    if (cur().type != Tok::Ident) return fail(QStringLiteral("ein Parametername"));
                    names.push_back(&cur());
                    ++i;
                    if (cur().type != Tok::Comma) break;
                    ++i;
                }
                // A group without a colon is untyped and accepts a Variant.
                QString typeName = QStringLiteral("Variant");
                if (cur().type == Tok::Colon) {
                    ++i;
                    if (cur().type == Tok::KwArray) {
                        ++i;
                        if (cur().type != Tok::KwOf) return fail(QStringLiteral("\"of\""));
                        ++i;
                        typeName = QStringLiteral("array of ") + cur().text;
                        ++i;
                    } else {
                        if (cur().type != Tok::Ident) return fail(QStringLiteral("ein Typ"));
                        typeName = cur().text;
                        ++i;
                    }
                }
                // Arrays have no kind of their own here: "array of Integer" keeps that text as its
                // type name for display, while its kind is Variant. Other names go through
                // declTypeKind, where an unknown one becomes Object.
                const TypeKind kind = typeName.startsWith(QLatin1String("array"))
                                          ? TypeKind::Variant
                                          : declTypeKind(typeName.toLower());
                for (const Token* n : names)
                    sig.params.push_back(ParamInfo{n->text, n->lower, kind, typeName, isVar, isConst});
                // A semicolon may also stand directly before the closing parenthesis, since the
                // loop condition then sees ")" and ends. Without a semicolon only ")" may follow a
                // group.
                if (cur().type == Tok::Semi)
                    ++i;
                else if (cur().type != Tok::RParen)
                    return fail(QStringLiteral("\";\" oder \")\""));
            }
            ++i;
        }
        // Only functions carry a result type, and for them it is mandatory. A procedure followed
        // by a colon therefore fails at the end check below.
        if (sig.isFunction) {
            if (cur().type != Tok::Colon) return fail(QStringLiteral("\":\" und der Ergebnistyp"));
            ++i;
            if (cur().type != Tok::Ident) return fail(QStringLiteral("ein Ergebnistyp"));
            sig.resultTypeName = cur().text;
            sig.resultType = declTypeKind(cur().lower);
            ++i;
        }
        // One closing semicolon is optional. Anything after it, such as a directive, makes the
        // declaration invalid.
        if (cur().type == Tok::Semi) ++i;
        if (cur().type != Tok::End) return fail(QStringLiteral("das Ende der Deklaration"));
    } catch (const SyntaxError& e) {
        // Lexical errors arrive as exceptions while grammar errors return through fail; both end
        // up as text in error, so callers handle a single form of failure.
        if (error) *error = QStringLiteral("Deklaration \"%1\": %2").arg(declaration, e.message);
        return false;
    }
    *out = std::move(sig);
    return true;
}

// --- classes

HostClass& HostClass::property(const QString& name, Getter get, Setter set)
{
    Property p;
    p.name = name;
    p.get = std::move(get);
    p.set = std::move(set);
    m_properties.insert(name.toLower(), std::move(p));
    return *this;
}

// Uses the same table as plain properties, so one class cannot hold a plain and an indexed
// property of the same name. The indexed flag decides the route: GetMember and SetMember refuse
// such a property, GetIndexed and SetIndexed require it.
HostClass& HostClass::indexedProperty(const QString& name, IndexedGetter get, IndexedSetter set)
{
    Property p;
    p.name = name;
    p.indexed = true;
    p.getIndexed = std::move(get);
    p.setIndexed = std::move(set);
    m_properties.insert(name.toLower(), std::move(p));
    return *this;
}

// A malformed declaration throws std::invalid_argument instead of returning an error as
// addFunction does, because the return value is needed for chaining. The name is taken from the
// parsed declaration, so it is not passed separately.
HostClass& HostClass::method(const QString& declaration, Method fn)
{
    MethodDef m;
    QString error;
    if (!ParseDeclaration(declaration, &m.signature, &error))
        throw std::invalid_argument(error.toStdString());
    m.fn = std::move(fn);
    m_methods.insert(m.signature.lower, std::move(m));
    return *this;
}

// The nearest class wins: a descendant's property hides one of the same name in an ancestor. lower
// must already be in lower case, as the keys are. The result points into the class's own table and
// is null if no class in the chain has the name.
const HostClass::Property* HostClass::findProperty(const QString& lower) const
{
    for (const HostClass* c = this; c; c = c->m_ancestor) {
        const auto it = c->m_properties.constFind(lower);
        if (it != c->m_properties.constEnd()) return &it.value();
    }
    return nullptr;
}

// Follows the same nearest-first rule as findProperty. GetMember asks for properties first, so a
// property hides a method of the same name even if the method sits in a closer class.
const HostClass::MethodDef* HostClass::findMethod(const QString& lower) const
{
    for (const HostClass* c = this; c; c = c->m_ancestor) {
        const auto it = c->m_methods.constFind(lower);
        if (it != c->m_methods.constEnd()) return &it.value();
    }
    return nullptr;
}

// A class counts as inheriting from itself. Comparison is by name and ignores case, and the walk
// gives up after 64 classes, so it ends even on a circular chain.
bool HostClass::inheritsFrom(const QString& lower) const
{
    int guard = 0;
    for (const HostClass* c = this; c && guard < 64; c = c->m_ancestor, ++guard)
        if (c->m_name.compare(lower, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Lists the members registered on this class itself; inherited ones are not included. Display
// spellings are used, sorted without regard to case.
QStringList HostClass::memberNames() const
{
    QStringList names;
    for (const Property& p : m_properties)
        names << p.name;
    for (const MethodDef& m : m_methods)
        names << m.signature.name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

// --- environment

namespace {

// The void pointer was stored from a QObject pointer in wrapQObject, so it has to go back through
// QObject first. Casting it straight to DataSet would be wrong wherever the QObject base does not
// sit at the same address.
data::DataSet* asDataSet(void* self)
{
    return static_cast<data::DataSet*>(static_cast<QObject*>(self));
}

// Scripts see the state as text, not as a number, so they compare it with names such as "dsEdit".
// An inactive data set has no name here; fromVariant still turns that into a text value rather
// than Null.
QString stateName(data::DataSetState s)
{
    switch (s) {
    case data::DataSetState::Inactive:
        return {};
    case data::DataSetState::Browse:
        return QStringLiteral("dsBrowse");
    case data::DataSetState::Edit:
        return QStringLiteral("dsEdit");
    case data::DataSetState::Insert:
        return QStringLiteral("dsInsert");
    case data::DataSetState::SetKey:
        return QStringLiteral("dsSetKey");
    case data::DataSetState::CalcFields:
        return QStringLiteral("dsCalcFields");
    case data::DataSetState::Filter:
        return QStringLiteral("dsFilter");
    }
    return {};
}

void addExceptionClasses(Environment& env)
{
    // Message is read and written on the exception object itself (see GetMember)
    env.addClass(QStringLiteral("Exception"), QStringLiteral("TObject"));
    // Each pair is a class and its direct ancestor. EDivByZero, for instance, leads to EIntError,
    // then Exception, then TObject, so inheritsFrom("exception") holds for it and its Message can
    // be read.
    const char* const tree[][2] = {
        {"EAbort", "Exception"},           {"EConvertError", "Exception"},
        {"EVariantError", "Exception"},    {"EVariantTypeCastError", "EVariantError"},
        {"EMathError", "Exception"},       {"EZeroDivide", "EMathError"},
        {"EInvalidOp", "EMathError"},      {"EOverflow", "EMathError"},
        {"EIntError", "Exception"},        {"EDivByZero", "EIntError"},
        {"ERangeError", "EIntError"},      {"EIntOverflow", "EIntError"},
        {"EStackOverflow", "Exception"},   {"EDatabaseError", "Exception"},
        {"EAccessViolation", "Exception"},
    };
    for (const auto& e : tree)
        env.addClass(QLatin1String(e[0]), QLatin1String(e[1]));
}

// Registers the data classes with their script members. The lambdas receive the raw object pointer
// and QVariant arguments that GetMember has already counted, coerced and padded, so they index the
// argument list without checking its length.
void addDataClasses(Environment& env)
{
    HostClass& ds = env.addClass(QStringLiteral("TDataset"), QStringLiteral("TComponent"));
    // Wraps a parameterless DataSet method as a script procedure. The inner lambda copies the
    // member pointer, since it is called long after nav has returned. Its empty result is never
    // seen by the script, because GetMember returns a default Value for procedures.
    auto nav = [](void (data::DataSet::*fn)()) {
        return [fn](void* self, QVariantList&) {
            (asDataSet(self)->*fn)();
            return QVariant();
        };
    };
    ds.method(QStringLiteral("procedure First"), nav(&data::DataSet::First))
        .method(QStringLiteral("procedure Last"), nav(&data::DataSet::Last))
        .method(QStringLiteral("procedure Next"), nav(&data::DataSet::Next))
        .method(QStringLiteral("procedure Prior"), nav(&data::DataSet::Prior))
        .method(QStringLiteral("procedure Open"), nav(&data::DataSet::Open))
        .method(QStringLiteral("procedure Close"), nav(&data::DataSet::Close))
        .method(QStringLiteral("procedure Edit"), nav(&data::DataSet::Edit))
        .method(QStringLiteral("procedure Insert"), nav(&data::DataSet::Insert))
        .method(QStringLiteral("procedure Append"), nav(&data::DataSet::Append))
        .method(QStringLiteral("procedure Post"), nav(&data::DataSet::Post))
        .method(QStringLiteral("procedure Cancel"), nav(&data::DataSet::Cancel))
        .method(QStringLiteral("procedure Delete"), nav(&data::DataSet::Delete))
        .method(QStringLiteral("procedure Refresh"), nav(&data::DataSet::Refresh))
        .method(QStringLiteral("procedure DisableControls"), nav(&data::DataSet::DisableControls))
        .method(QStringLiteral("procedure EnableControls"), nav(&data::DataSet::EnableControls))
        .method(QStringLiteral("function IsEmpty: Boolean"),
                [](void* self, QVariantList&) { return QVariant(asDataSet(self)->IsEmpty()); })
        .method(QStringLiteral("function FieldByName(const FieldName: String): TField"),
                [](void* self, QVariantList& a) {
                    data::Field* f = asDataSet(self)->FieldByName(a.value(0).toString());
                    // The class is given by name and not by pointer, because fromVariant looks it
                    // up when the call returns; TField is only registered further down.
                    return QVariant::fromValue(ObjectRef{f, nullptr, QStringLiteral("TField")});
                })
        .method(QStringLiteral("function FindField(const FieldName: String): TField"),
                [](void* self, QVariantList& a) {
                    data::Field* f = asDataSet(self)->FindField(a.value(0).toString());
                    // A field that is not found comes back as Null, so a script can test for it.
                    if (!f) return QVariant();
                    return QVariant::fromValue(ObjectRef{f, nullptr, QStringLiteral("TField")});
                })
        .method(QStringLiteral("function Locate(const KeyFields: String; const KeyValues: Variant; Options: "
                               "Integer): Boolean"),
                [](void* self, QVariantList& a) {
                    // Options is a bit set: 1 ignores case, 2 allows partial keys, and 3 does
                    // both. If the script leaves the argument out, it arrives as an invalid
                    // QVariant, toInt gives 0 and neither option is set.
                    const int o = a.value(2).toInt();
                    data::LocateOptions opts;
                    if (o & 1) opts |= data::loCaseInsensitive;
                    if (o & 2) opts |= data::loPartialKey;
                    return QVariant(asDataSet(self)->Locate(a.value(0).toString(), a.value(1), opts));
                })
        .property(QStringLiteral("Eof"), [](void* self) { return QVariant(asDataSet(self)->Eof()); })
        .property(QStringLiteral("Bof"), [](void* self) { return QVariant(asDataSet(self)->Bof()); })
        .property(QStringLiteral("State"),
                  [](void* self) { return QVariant(stateName(asDataSet(self)->State())); })
        .property(QStringLiteral("RecordCount"),
                  [](void* self) { return QVariant(asDataSet(self)->RecordCount()); })
        .property(
            QStringLiteral("RecNo"), [](void* self) { return QVariant(asDataSet(self)->RecNo()); },
            [](void* self, const QVariant& v) { asDataSet(self)->SetRecNo(v.toInt()); })
        .property(QStringLiteral("Modified"),
                  [](void* self) { return QVariant(asDataSet(self)->Modified()); })
        .property(
            QStringLiteral("Active"), [](void* self) { return QVariant(asDataSet(self)->Active()); },
            [](void* self, const QVariant& v) { asDataSet(self)->SetActive(v.toBool()); })
        .property(
            QStringLiteral("Filtered"), [](void* self) { return QVariant(asDataSet(self)->Filtered()); },
            [](void* self, const QVariant& v) { asDataSet(self)->SetFiltered(v.toBool()); })
        .property(
            QStringLiteral("Filter"), [](void* self) { return QVariant(asDataSet(self)->Filter()); },
            [](void* self, const QVariant& v) { asDataSet(self)->SetFilter(v.toString()); })
        .indexedProperty(
            QStringLiteral("FieldValues"),
            [](void* self, const QVariant& i) { return asDataSet(self)->FieldValues(i.toString()); },
            [](void* self, const QVariant& i, const QVariant& v) {
                asDataSet(self)->SetFieldValues(i.toString(), v);
            });
    // The key must match the meta-object's class name exactly, including the namespace. Subclasses
    // without an entry of their own are covered too, as classForQObject climbs to their base
    // classes.
    env.mapQtClass(QStringLiteral("data::DataSet"), QStringLiteral("TDataset"));

    // Fields travel as ObjectRef with a plain Field pointer, not a QObject pointer, so a single
    // cast is right here, unlike in asDataSet.
    auto field = [](void* self) { return static_cast<data::Field*>(self); };
    env.addClass(QStringLiteral("TField"), QStringLiteral("TObject"))
        .property(
            QStringLiteral("AsString"), [field](void* s) { return QVariant(field(s)->AsString()); },
            [field](void* s, const QVariant& v) { field(s)->SetAsString(v.toString()); })
        .property(
            QStringLiteral("AsInteger"), [field](void* s) { return QVariant(field(s)->AsInteger()); },
            [field](void* s, const QVariant& v) { field(s)->SetAsInteger(v.toInt()); })
        .property(
            QStringLiteral("AsFloat"), [field](void* s) { return QVariant(field(s)->AsFloat()); },
            [field](void* s, const QVariant& v) { field(s)->SetAsFloat(v.toDouble()); })
        .property(
            QStringLiteral("AsCurrency"),
            [field](void* s) { return QVariant::fromValue(field(s)->AsCurrency()); },
            [field](void* s, const QVariant& v) {
                // A Currency value is passed on unchanged, so it does not take a detour through
                // binary floating point. Other types, such as an integer or a double, are read as
                // double and then converted.
                field(s)->SetAsCurrency(v.canConvert<Currency>() &&
                                                v.metaType() == QMetaType::fromType<Currency>()
                                            ? v.value<Currency>()
                                            : Currency::fromDouble(v.toDouble()));
            })
        .property(
            QStringLiteral("AsDateTime"), [field](void* s) { return QVariant(field(s)->AsDateTime()); },
            [field](void* s, const QVariant& v) { field(s)->SetAsDateTime(v.toDateTime()); })
        .property(
            QStringLiteral("AsBoolean"), [field](void* s) { return QVariant(field(s)->AsBoolean()); },
            [field](void* s, const QVariant& v) { field(s)->SetAsBoolean(v.toBool()); })
        .property(
            QStringLiteral("Value"), [field](void* s) { return field(s)->Value(); },
            [field](void* s, const QVariant& v) { field(s)->SetValue(v); })
        .property(
            QStringLiteral("AsVariant"), [field](void* s) { return field(s)->Value(); },
            [field](void* s, const QVariant& v) { field(s)->SetValue(v); })
        .property(
            QStringLiteral("Text"), [field](void* s) { return QVariant(field(s)->Text()); },
            [field](void* s, const QVariant& v) { field(s)->SetText(v.toString()); })
        .property(QStringLiteral("DisplayText"),
                  [field](void* s) { return QVariant(field(s)->DisplayText()); })
        .property(QStringLiteral("IsNull"), [field](void* s) { return QVariant(field(s)->IsNull()); })
        .property(QStringLiteral("FieldName"), [field](void* s) { return QVariant(field(s)->FieldName()); })
        .method(QStringLiteral("procedure Clear"), [field](void* s, QVariantList&) {
            field(s)->Clear();
            return QVariant();
        });

    env.addClass(QStringLiteral("TDataSource"), QStringLiteral("TComponent"))
        .property(QStringLiteral("DataSet"), [](void* self) {
            auto* src = static_cast<data::DataSource*>(static_cast<QObject*>(self));
            // Returned as a QObject pointer, so fromVariant wraps it with a guard and picks the
            // script class from the actual meta-object. A source without a data set yields no
            // object.
            return QVariant::fromValue<QObject*>(src->DataSet());
        });
    env.mapQtClass(QStringLiteral("data::DataSource"), QStringLiteral("TDataSource"));
}

} // namespace

// Every environment starts with these base classes. Host code adds its own afterwards and may name
// any of them as ancestor.
Environment::Environment()
{
    addClass(QStringLiteral("TObject"), QString());
    addClass(QStringLiteral("TComponent"), QStringLiteral("TObject"));
    addExceptionClasses(*this);
    addDataClasses(*this);
}

// Turns the stored ancestor name into a pointer. An unknown name leaves the class without an
// ancestor until a later addClass links it again, and a class naming itself is left without one.
void Environment::link(HostClass* cls) const
{
    cls->m_ancestor = nullptr;
    if (cls->m_ancestorName.isEmpty()) return;
    const auto it = m_classes.constFind(cls->m_ancestorName.toLower());
    if (it != m_classes.constEnd() && it->get() != cls) cls->m_ancestor = it->get();
}

// Registering a known name again keeps the same HostClass with its members and changes only the
// ancestor, so pointers handed out earlier remain valid. The returned reference is used to add
// members and stays good while further classes are added, because the table holds shared pointers.
HostClass& Environment::addClass(const QString& name, const QString& ancestor)
{
    const QString key = name.toLower();
    auto it = m_classes.find(key);
    if (it == m_classes.end())
        it = m_classes.insert(key, std::make_shared<HostClass>(name, ancestor));
    else
        (*it)->m_ancestorName = ancestor;
    // ancestors may be registered after their descendants: link every class again
    for (const auto& c : std::as_const(m_classes))
        link(c.get());
    // a cycle of ancestor names would make every walk endless: break it at this class
    int steps = 0;
    // A chain without a cycle visits at most as many classes as are registered. With 3 classes a
    // fifth step proves a repeat, and cutting this class's link ends the loop.
    for (const HostClass* c = it->get(); c; c = c->m_ancestor)
        if (++steps > m_classes.size() + 1) {
            (*it)->m_ancestor = nullptr;
            break;
        }
    return **it;
}

void Environment::mapQtClass(const QString& qtClassName, const QString& scriptClass)
{
    m_qtClasses.insert(qtClassName, scriptClass);
}

// Adds a native function or replaces one of the same name. On a parse error nothing is registered
// and error, if given, holds the reason. A replaced function keeps its old place in
// m_functionOrder, so the order reported by functions() does not change.
bool Environment::addFunction(const QString& declaration, NativeFunction fn, QString* error)
{
    auto def = std::make_shared<NativeDef>();
    if (!ParseDeclaration(declaration, &def->signature, error)) return false;
    def->fn = std::move(fn);
    const auto old = m_functions.constFind(def->signature.lower);
    if (old == m_functions.constEnd()) m_functionOrder << def->signature.lower;
    else m_retiredFunctions.push_back(old.value()); // programs compiled before still call it
    m_functions.insert(def->signature.lower, def);
    return true;
}

// Gives each object name a fixed index, its position in m_objectNames. Adding a name again, in
// whatever case, changes nothing, so indexes already handed out stay valid.
void Environment::addObject(const QString& name)
{
    const QString key = name.toLower();
    if (m_objects.contains(key)) return;
    m_objects.insert(key, int(m_objectNames.size()));
    m_objectNames << name;
}

const HostClass* Environment::findClass(const QString& name) const
{
    const auto it = m_classes.constFind(name.toLower());
    return it == m_classes.constEnd() ? nullptr : it->get();
}

// Expects a name already in lower case, unlike findClass, which lowers it itself.
const NativeDef* Environment::findFunction(const QString& lower) const
{
    const auto it = m_functions.constFind(lower);
    return it == m_functions.constEnd() ? nullptr : it->get();
}

// Returns -1 for an unknown name; lower must already be in lower case.
int Environment::objectIndex(const QString& lower) const
{
    return m_objects.value(lower, -1);
}

QList<const HostClass*> Environment::classes() const
{
    QList<const HostClass*> list;
    for (const auto& c : m_classes)
        list << c.get();
    std::sort(list.begin(), list.end(), [](const HostClass* a, const HostClass* b) {
        return a->name().compare(b->name(), Qt::CaseInsensitive) < 0;
    });
    return list;
}

QList<const NativeDef*> Environment::functions() const
{
    QList<const NativeDef*> list;
    for (const QString& k : m_functionOrder)
        list << m_functions.value(k).get();
    return list;
}

// Climbs from the object's actual class towards QObject, so the most specific mapping wins. A
// mapping whose script class is not registered is passed over and the climb goes on. TObject is
// the fallback. object must not be null.
const HostClass* Environment::classForQObject(const QObject* object) const
{
    for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass()) {
        const auto it = m_qtClasses.constFind(QString::fromLatin1(mo->className()));
        if (it != m_qtClasses.constEnd())
            if (const HostClass* c = findClass(it.value())) return c;
    }
    return findClass(QStringLiteral("TObject"));
}

// The guard follows the QObject's life, which lets later accesses notice that it has been deleted.
// The wrapper does not own the object. Storing ptr from a QObject pointer is what asDataSet relies
// on.
Value Environment::wrapQObject(QObject* object) const
{
    if (!object) return Value();
    auto od = std::make_shared<ObjectData>();
    od->ptr = object;
    od->guard = object;
    od->guarded = true;
    od->cls = classForQObject(object);
    return Value::object(std::move(od));
}

// For objects that are not QObjects there is no guard, so whoever supplies ptr must keep the
// object alive as long as scripts can reach it. A null pointer gives a default Value, not an
// object.
Value Environment::wrapObject(void* ptr, const HostClass* cls)
{
    if (!ptr) return Value();
    auto od = std::make_shared<ObjectData>();
    od->ptr = ptr;
    od->cls = cls;
    return Value::object(std::move(od));
}

// Converts a host value into a script value. Built-in types are sorted by id in the switch;
// Currency, ObjectRef and QObject pointers are tested after it, and text is the last resort. The
// order matters, since a more specific type must be caught before the general conversion to text.
Value Environment::fromVariant(const QVariant& v) const
{
    if (!v.isValid() || v.isNull()) {
        // an empty text is a value, not Null
        if (v.metaType().id() == QMetaType::QString) return Value::string(QString());
        return Value::null();
    }
    const int id = v.metaType().id();
    switch (id) {
    case QMetaType::Bool:
        return Value::boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        // The char types of C++ count as small numbers here; only QChar becomes text.
        return Value::integer(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value::real(v.toDouble());
    case QMetaType::QString:
        return Value::string(v.toString());
    case QMetaType::QChar:
        return Value::string(QString(v.toChar()));
    case QMetaType::QDate:
        return Value::date(DateTimeToDays(v.toDate().startOfDay()));
    case QMetaType::QDateTime:
        return Value::date(DateTimeToDays(v.toDateTime()));
    case QMetaType::QTime:
        // A time is the fraction of a day: noon is 43,200,000 ms of 86,400,000, which gives 0.5.
        return Value::date(v.toTime().msecsSinceStartOfDay() / 86400000.0);
    case QMetaType::QVariantList: {
        auto a = std::make_shared<ArrayData>();
        // Elements are converted one by one with the same rules, so nested lists become nested
        // arrays.
        for (const QVariant& e : v.toList())
            a->items.push_back(fromVariant(e));
        return Value::array(std::move(a));
    }
    case QMetaType::QStringList: {
        auto a = std::make_shared<ArrayData>();
        for (const QString& e : v.toStringList())
            a->items.push_back(Value::string(e));
        return Value::array(std::move(a));
    }
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) return Value::currency(v.value<Currency>());
    if (v.metaType() == QMetaType::fromType<ObjectRef>()) {
        const ObjectRef r = v.value<ObjectRef>();
        // A class pointer takes precedence, as it is already resolved; the name is looked up only
        // when there is none. If the name is unknown too, the object carries no class and is
        // reported as TObject.
        return wrapObject(r.ptr, r.cls ? r.cls : findClass(r.className));
    }
    // The flag covers pointers to every QObject subclass, not just QObject* itself, so each type
    // need not be listed.
    if (v.metaType().flags() & QMetaType::PointerToQObject) return wrapQObject(v.value<QObject*>());
    // Any other type that can be expressed as text arrives as text, for example QByteArray. What
    // cannot becomes Null.
    if (v.canConvert<QString>()) return Value::string(v.toString());
    return Value::null();
}

// The reverse of fromVariant, though not without loss: Empty and Null both become an invalid
// QVariant, which comes back as Null. It needs no environment and is therefore called without an
// instance.
QVariant Environment::toVariant(const Value& v)
{
    switch (v.kind()) {
    case Kind::Empty:
    case Kind::Null:
        return {};
    case Kind::Boolean:
        return QVariant(v.rawBool());
    case Kind::Integer:
        return QVariant(qlonglong(v.rawInt()));
    case Kind::Double:
        return QVariant(v.rawDouble());
    case Kind::Date:
        return QVariant(DaysToDateTime(v.rawDouble()));
    case Kind::Currency:
        return QVariant::fromValue(v.rawCurrency());
    case Kind::String:
        return QVariant(v.rawString());
    case Kind::Array: {
        QVariantList list;
        for (const Value& e : v.rawArray()->items)
            list.append(toVariant(e));
        return list;
    }
    case Kind::Object: {
        const ObjectData* od = v.rawObject();
        // Guarded objects go out as QObject pointers, null if the object has been deleted
        // meanwhile. Others go out as ObjectRef with their class pointer, so fromVariant can
        // restore the same class without a lookup by name.
        if (od->guarded) return QVariant::fromValue<QObject*>(od->guard.data());
        return QVariant::fromValue(ObjectRef{od->ptr, od->cls, {}});
    }
    }
    return {};
}

// --- members of host objects

namespace {

// The entry check of all four access functions. It throws a script error for values that are not
// objects and for objects that are gone, so the code after it may use od.ptr. The reference
// belongs to the object held by the Value and must not outlive it.
const ObjectData& liveObject(const Value& object, const QString& member)
{
    if (object.kind() != Kind::Object)
        throw ScriptError(QStringLiteral("EAccessViolation"),
                          QStringLiteral("Zugriff auf \"%1\" eines Werts, der kein Objekt ist").arg(member));
    const ObjectData* od = object.rawObject();
    if (!od->alive())
        throw ScriptError(
            QStringLiteral("EAccessViolation"),
            QStringLiteral("Zugriff auf \"%1\" eines Objekts, das nicht mehr existiert").arg(member));
    return *od;
}

// Null means that the object is not a QObject, and callers then skip the search through Qt's
// meta-object.
QObject* qobjectOf(const ObjectData& od)
{
    return od.guarded ? od.guard.data() : nullptr;
}

[[noreturn]] void unknownMember(const ObjectData& od, const QString& name)
{
    throw ScriptError(QStringLiteral("Exception"),
                      QStringLiteral("Unbekanntes Element \"%1\" der Klasse %2")
                          .arg(name, od.cls ? od.cls->name() : QStringLiteral("TObject")));
}

// Qt's own lookup is case-sensitive while script names are not, so the properties are compared one
// by one. Inherited ones are included.
int qtPropertyIndex(const QMetaObject* mo, const QString& lower)
{
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (QString::fromLatin1(mo->property(i).name()).compare(lower, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Goes from the last index to the first because a class's own methods follow those of its bases,
// so the most derived match is found first. Only public slots and invokable methods with exactly
// argc parameters count; signals are left out. Overloads with the same number of parameters are
// not told apart by type.
int qtMethodIndex(const QMetaObject* mo, const QString& lower, int argc)
{
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.access() != QMetaMethod::Public) continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
        if (m.parameterCount() != argc) continue;
        if (QString::fromLatin1(m.name()).compare(lower, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QVariant invokeQt(QObject* obj, const QMetaMethod& m, const QVariantList& args)
{
    // gargs holds bare pointers into conv, so conv has to live until invoke returns. Ten is the
    // number of arguments that invoke accepts.
    std::array<QVariant, 10> conv;
    std::array<QGenericArgument, 10> gargs;
    for (int i = 0; i < m.parameterCount() && i < 10; ++i) {
        conv[size_t(i)] = args.value(i);
        const QMetaType t = m.parameterMetaType(i);
        if (t.id() != QMetaType::QVariant && !conv[size_t(i)].convert(t))
            throw ScriptError(QStringLiteral("EConvertError"),
                              QStringLiteral("Parameter %1 von \"%2\" hat den falschen Typ")
                                  .arg(i + 1)
                                  .arg(QString::fromLatin1(m.name())));
        // A parameter declared as QVariant needs the address of the variant itself; any other type
        // needs the address of the converted value inside it.
        gargs[size_t(i)] = t.id() == QMetaType::QVariant
                               ? QGenericArgument("QVariant", &conv[size_t(i)])
                               : QGenericArgument(t.name(), conv[size_t(i)].constData());
    }
    QVariant ret;
    QGenericReturnArgument rarg;
    if (m.returnMetaType().isValid() && m.returnMetaType().id() != QMetaType::Void) {
        if (m.returnMetaType().id() == QMetaType::QVariant)
            rarg = QGenericReturnArgument("QVariant", &ret);
        else {
            // The variant is created with the return type in advance, so that the call has proper
            // storage to write its result into.
            ret = QVariant(m.returnMetaType());
            rarg = QGenericReturnArgument(m.returnMetaType().name(), ret.data());
        }
    }
    // A direct connection runs the method in the current thread before invoke returns. The local
    // argument and result buffers depend on that.
    if (!m.invoke(obj, Qt::DirectConnection, rarg, gargs[0], gargs[1], gargs[2], gargs[3], gargs[4], gargs[5],
                  gargs[6], gargs[7], gargs[8], gargs[9]))
        throw ScriptError(
            QStringLiteral("Exception"),
            QStringLiteral("\"%1\" konnte nicht aufgerufen werden").arg(QString::fromLatin1(m.name())));
    return ret;
}

} // namespace

// Reads a property or calls a method. The order is fixed: ClassName, Message of exceptions,
// registered property, registered method, Qt property, object name, Qt method. Registered members
// thus hide Qt members of the same name. args may be null when there are none. written, if given,
// needs an entry for each argument and is set to 1 where a var parameter was written back.
Value GetMember(Ctx& ctx, const Value& object, const QString& lower, const QString& name,
                std::vector<Value>* args, bool hasParens, std::vector<char>* written)
{
    const Environment& env = *ctx.inst->program->env;
    const ObjectData& od = liveObject(object, name);
    const size_t argc = args ? args->size() : 0;
    if (lower == QLatin1String("classname") && argc == 0)
        return Value::string(od.cls ? od.cls->name() : QStringLiteral("TObject"));
    if (od.cls && lower == QLatin1String("message") && argc == 0 &&
        od.cls->inheritsFrom(QStringLiteral("exception")))
        return Value::string(ExceptionMessage(object));
    if (od.cls) {
        if (const HostClass::Property* p = od.cls->findProperty(lower)) {
            if (p->indexed)
                throw ScriptError(
                    QStringLiteral("Exception"),
                    QStringLiteral("Die Eigenschaft \"%1\" braucht einen Index [..]").arg(name));
            if (argc > 0) unknownMember(od, name);
            try {
                return env.fromVariant(p->get(od.ptr));
            } catch (...) {
                // Turns whatever the host threw into a script error. It must be called inside the
                // catch block, as it works on the exception being handled.
                throw ErrorFromCurrent();
            }
        }
        if (const HostClass::MethodDef* m = od.cls->findMethod(lower)) {
            const auto& params = m->signature.params;
            if (argc > params.size())
                throw ScriptError(QStringLiteral("Exception"),
                                  QStringLiteral("Zu viele Parameter für \"%1\"").arg(name));
            QVariantList q;
            // The list always gets one entry per declared parameter. Arguments left out become
            // invalid QVariants, so with three parameters and one argument the native code still
            // receives three entries.
            for (size_t i = 0; i < params.size(); ++i) {
                if (i < argc) {
                    Value v = (*args)[i];
                    // Null and empty values skip the coercion, so a native method can tell a
                    // missing value from 0 or an empty text.
                    if (!v.isNull() && !v.isEmpty()) v = Coerce(v, params[i].type);
                    q.append(Environment::toVariant(v));
                } else {
                    q.append(QVariant());
                }
            }
            QVariant r;
            try {
                r = m->fn(od.ptr, q);
            } catch (...) {
                throw ErrorFromCurrent();
            }
            // Only arguments the script really passed are copied back, and only for var
            // parameters. The native method returns such a value by changing its entry in q, and
            // the flag in written tells the caller which arguments to store again.
            for (size_t i = 0; i < argc; ++i)
                if (params[i].isVar) {
                    (*args)[i] = env.fromVariant(q.at(qsizetype(i)));
                    if (written) written->at(i) = 1;
                }
            return m->signature.isFunction ? env.fromVariant(r) : Value();
        }
    }
    if (QObject* qo = qobjectOf(od)) {
        const QMetaObject* mo = qo->metaObject();
        // Parentheses ask for a call, so properties are skipped then. Without them a property is
        // tried first, but a method without parameters can still be called by its bare name.
        if (!hasParens) {
            const int pi = qtPropertyIndex(mo, lower);
            if (pi >= 0) return env.fromVariant(mo->property(pi).read(qo));
            if (lower == QLatin1String("name")) return Value::string(qo->objectName());
        }
        const int mi = qtMethodIndex(mo, lower, int(argc));
        if (mi >= 0) {
            QVariantList q;
            for (size_t i = 0; i < argc; ++i)
                q.append(Environment::toVariant((*args)[i]));
            try {
                return env.fromVariant(invokeQt(qo, mo->method(mi), q));
            } catch (...) {
                throw ErrorFromCurrent();
            }
        }
    }
    unknownMember(od, name);
}

// Writes a property in the same order as GetMember reads it. A registered property without a
// setter raises an error at once and does not fall through to a Qt property of the same name.
void SetMember(Ctx& ctx, const Value& object, const QString& lower, const QString& name, const Value& v)
{
    Q_UNUSED(ctx);
    const ObjectData& od = liveObject(object, name);
    // The message belongs to the script's exception object, so it is set through the Value and not
    // through a host setter. This comes before the property search, so a registered "Message" on
    // an exception class would not be asked.
    if (od.cls && od.cls->inheritsFrom(QStringLiteral("exception")) && lower == QLatin1String("message")) {
        SetExceptionMessage(object, v.toString());
        return;
    }
    if (od.cls) {
        if (const HostClass::Property* p = od.cls->findProperty(lower)) {
            if (p->indexed || !p->set)
                throw ScriptError(QStringLiteral("Exception"),
                                  QStringLiteral("Die Eigenschaft \"%1\" ist schreibgeschützt").arg(name));
            try {
                p->set(od.ptr, Environment::toVariant(v));
            } catch (...) {
                throw ErrorFromCurrent();
            }
            return;
        }
    }
    if (QObject* qo = qobjectOf(od)) {
        const QMetaObject* mo = qo->metaObject();
        const int pi = qtPropertyIndex(mo, lower);
        if (pi >= 0) {
            const QMetaProperty p = mo->property(pi);
            if (!p.isWritable())
                throw ScriptError(QStringLiteral("Exception"),
                                  QStringLiteral("Die Eigenschaft \"%1\" ist schreibgeschützt").arg(name));
            QVariant q = Environment::toVariant(v);
            if (!p.write(qo, q))
                throw ScriptError(QStringLiteral("EConvertError"),
                                  QStringLiteral("Der Wert passt nicht zur Eigenschaft \"%1\"").arg(name));
            return;
        }
        // Reached only if the class has no Qt property called "name" itself; Qt calls this one
        // objectName, which the search above would not match.
        if (lower == QLatin1String("name")) {
            qo->setObjectName(v.toString());
            return;
        }
    }
    unknownMember(od, name);
}

// Indexed access exists only for registered properties; there is no attempt to find one through
// Qt. unknownMember does not return, so p is valid below it.
Value GetIndexed(Ctx& ctx, const Value& object, const QString& lower, const QString& name, const Value& index)
{
    const ObjectData& od = liveObject(object, name);
    const HostClass::Property* p = od.cls ? od.cls->findProperty(lower) : nullptr;
    if (!p || !p->indexed) unknownMember(od, name);
    try {
        return ctx.inst->program->env->fromVariant(p->getIndexed(od.ptr, Environment::toVariant(index)));
    } catch (...) {
        throw ErrorFromCurrent();
    }
}

void SetIndexed(Ctx& ctx, const Value& object, const QString& lower, const QString& name, const Value& index,
                const Value& v)
{
    Q_UNUSED(ctx);
    const ObjectData& od = liveObject(object, name);
    const HostClass::Property* p = od.cls ? od.cls->findProperty(lower) : nullptr;
    if (!p || !p->indexed) unknownMember(od, name);
    // An indexed property without a setter is read-only, as with plain properties. The test has to
    // come before the call, since calling an empty std::function would throw.
    if (!p->setIndexed)
        throw ScriptError(QStringLiteral("Exception"),
                          QStringLiteral("Die Eigenschaft \"%1\" ist schreibgeschützt").arg(name));
    try {
        p->setIndexed(od.ptr, Environment::toVariant(index), Environment::toVariant(v));
    } catch (...) {
        throw ErrorFromCurrent();
    }
}

} // namespace script
