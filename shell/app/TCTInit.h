#pragma once

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

// The start-up container of a program: created first by the program block, it decides in a fixed
// order which global modules and windows exist. The module phase (connection, login, options, database
// update scripts) runs under a named mutex, so that two programs of one installation (one program folder)
// never run it at the same time; the windows are created only when the database connection is up.
//
// Modules and windows of higher subsystems are created by class name through the start-up factory
// below, where the program registers them; a name nobody registered is left out.

using TStartupFactory = std::function<QObject*(QObject* owner)>;
void RegisterStartupClass(const QString& className, TStartupFactory factory);
void UnregisterStartupClass(const QString& className);
// The new object, nullptr when the name is not registered.
QObject* CreateStartupClass(const QString& className, QObject* owner);

class TCTInit : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TCTInit)

public:
    explicit TCTInit(QObject* owner = nullptr);
    // Frees what the container created, in reverse order of creation.
    ~TCTInit() override;

    // The mutex of the module phase; none here.
    virtual QString GetMutexName() const { return {}; }
    virtual void CreateForms() = 0;
    virtual void CreateModules() = 0;
    virtual bool CanCreateForms() { return true; }
    bool CanStart() const { return true; }

    // With a mutex name: takes the mutex (a program that finds it held ends without anything created),
    // runs CreateModules and releases the mutex, also when that fails; then the windows when
    // CanCreateForms allows them.
    void Start();

    // Whether the mutex was found held at start.
    bool MutexWasHeld() const { return m_mutexHeld; }
    // Whether CreateForms ran.
    bool FormsPhaseRan() const { return m_formsPhase; }

protected:
    // Takes a created module or window into the container's ownership.
    template <class T> T* Own(T* object)
    {
        if (object) m_components.append(object);
        return object;
    }
    void Free(QObject* object);

private:
    QList<QPointer<QObject>> m_components;
    bool m_mutexHeld = false;
    bool m_formsPhase = false;
};

// The containers of the programs that share the database: the configuration name from the command
// line, the German formats, the mutex "RuvexaUpdate", and windows only with the global connection up.
class TCTBasis : public TCTInit
{
    Q_OBJECT
    Q_DISABLE_COPY(TCTBasis)

public:
    // `arguments` as the program got them (program name first).
    explicit TCTBasis(QObject* owner = nullptr, const QStringList& arguments = QCoreApplication::arguments());

    QString GetMutexName() const override { return QStringLiteral("RuvexaUpdate"); }
    // The message module, the error handler and the connection module.
    void CreateModules() override;
    // True only when the global connection exists and is connected.
    bool CanCreateForms() override;

    // The first argument, blanks removed, becomes the configuration name; none leaves it empty.
    static void ReadConfigName(const QStringList& arguments);
    // The command line the program's container was made with (the process's own before one exists):
    // what the program hands on to the programs it starts.
    static QStringList ProgramArguments();
    // The German formats for the whole process (FormatSettings.h).
    static void SetFormatSettings();
    static void ConnectFoundationReaders();
};
