#pragma once

#include "platform/script/Script.h"
#include "shell/interfaces/IScriptStore.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class TFOFastScriptEditor;

// The compiled form of one script text, shared by the modules of different owners that ask the store
// for the same number or file. A module adopts it only when its text and its registration (object
// names, function declarations) are the same; otherwise it compiles for itself.
struct TSharedScriptProgram
{
    QString key;
    std::shared_ptr<const script::Program> program;
    script::CompileError error;
    bool compiled = false;
};

// One script module: a text, the program compiled from it and this owner's run-time instance with its
// own objects, functions and globals. Lives as long as its owner; the editor goes with it.
class TDMFastScript : public QObject, public IScriptModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFastScript)

public:
    // The script file for Name: folder + Name + user + ".pas" when the marker folder + Name + user +
    // ".skr" exists, else folder + Name + ".pas"; empty when the chosen file does not exist. Name and
    // user become plain file names first, so neither can lead out of the folder.
    static QString ScriptFileFor(const QString& Folder, const QString& Name, const QString& User);
    // Script bytes as text: UTF-8 when they are valid UTF-8, else Windows-1252 (older installations).
    static QString DecodeScriptBytes(const QByteArray& data);
    // The folder of the script files: the program setting "SKRIPT" (default: the script path).
    static QString ScriptFolder();

    static TDMFastScript* CreateFromFile(QObject* Owner, TScriptRegisterEvent OnRegister,
                                         const QString& Name);
    static TDMFastScript* CreateFromTable(QObject* Owner, TScriptRegisterEvent OnRegister, int Number);
    static TDMFastScript* CreateEmpty(QObject* Owner, TScriptRegisterEvent OnRegister);
    ~TDMFastScript() override;

    // IScriptModule
    bool Compile() override;
    bool IsCompiled() const override { return m_loaded && m_compiled; }
    QVariant CallFunction(const QString& Name, const QVariant& Params) override;
    bool HasFunction(const QString& Name) const override;
    bool Execute() override;
    void AddObject(const QString& Name, QObject* Object) override;
    bool AddFunction(const QString& Declaration, HostFunction Function) override;
    void SetScriptText(const QString& Text) override;

    void SetScriptLines(const QStringList& Lines);
    QString ScriptText() const { return m_text; }
    bool Loaded() const { return m_loaded; }
    bool Registered() const { return m_registered; }
    // The number of a module made from the table, 0 otherwise.
    int TableNumber() const { return m_tableNumber; }
    const script::CompileError& LastCompileError() const { return m_error; }
    std::shared_ptr<const script::Program> Program() const { return m_program; }
    script::Instance* Instance() const { return m_instance.get(); }
    // The editor window, only made in maintenance mode.
    TFOFastScriptEditor* Editor() const;

    // The store hands a module the shared compile of its number or name before compiling it.
    void SetSharedProgram(std::shared_ptr<TSharedScriptProgram> shared) { m_shared = std::move(shared); }

private:
    TDMFastScript(QObject* Owner, TScriptRegisterEvent OnRegister);
    // Asks the owner for its objects and functions (once per text).
    void Register();
    std::shared_ptr<script::Environment> BuildEnvironment() const;
    void BindInstance();
    void CreateEditorWhenMaintaining();
    QString RegistrationKey() const;

    TScriptRegisterEvent m_onRegister;
    QString m_text;
    bool m_loaded = false;
    bool m_registered = false;
    bool m_compiled = false;
    int m_tableNumber = 0;
    std::shared_ptr<const script::Program> m_program;
    std::unique_ptr<script::Instance> m_instance;
    script::CompileError m_error;
    std::shared_ptr<TSharedScriptProgram> m_shared;
    QStringList m_objectNames;
    QHash<QString, QPointer<QObject>> m_objects;
    QStringList m_functionDeclarations;
    QHash<QString, HostFunction> m_functions;
    TFOFastScriptEditor* m_editor = nullptr;
};
