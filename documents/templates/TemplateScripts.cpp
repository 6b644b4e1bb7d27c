// The template scripts: a script of the script store loaded by the template, its functions run by
// execscript, the template commands it runs through ExecuteFunction, and its OnPost and CleanUp
// procedures.
#include "documents/templates/SourcesRTF.h"

#include "appliances/data/DatenAnlage.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "reports/engine/TRTFReport.h"
#include "shell/interfaces/IScriptStore.h"

// m_script counts only while m_scriptObject is set, so other methods ask here instead of using
// m_script directly.
IScriptModule* TSRCRtf::LoadedScript() const
{
    return m_scriptObject ? m_script : nullptr;
}

void TSRCRtf::cmdLadeScript()
{
    IScriptStore* store = ScriptStore();
    if (!store) return;
    // The store gets this callback along with the request, so that registerScript can give the
    // module the template's functions and data sources.
    const TScriptRegisterEvent onRegister = [this](IScriptModule& Module) { registerScript(Module); };
    bool isNumber = false;
    const int number = Command.Name.toInt(&isNumber);
    // "12" is looked up by number; "0" and text that is not a number are looked up by name.
    IScriptModule* module = isNumber && number != 0
                                ? store->GetScriptModule(this, number, onRegister)
                                : store->GetScriptModuleByName(this, Command.Name, onRegister);
    m_script = module;
    // A module that is not a QObject gives null here, and LoadedScript then reports no script.
    m_scriptObject = dynamic_cast<QObject*>(module);
}

void TSRCRtf::registerScript(IScriptModule& Module)
{
    Module.AddFunction(
        QStringLiteral(
            "function ExecuteFunction(const MethodName: String; var Params, Val: Variant): Boolean"),
        [this](QVariantList& Args) {
            // value() gives an invalid QVariant for a missing argument, where at() would require
            // it to exist.
            TArgList args{Args.value(1), Args.value(2)};
            // the script's command runs inside the template's: the template's own command is kept
            const TCommandParams outer = Command;
            const QVariant value = ExecuteTag(Args.value(0).toString(), args, 2);
            Command = outer;
            return value;
        });
    // Only direct children are offered, under their object names, so these names are what a script
    // refers to.
    for (TZPDataSource* source : findChildren<TZPDataSource*>(Qt::FindDirectChildrenOnly))
        Module.AddObject(source->objectName(), source);
}

QVariant TSRCRtf::cmdExecScript(const TArgList& Args)
{
    IScriptModule* script = LoadedScript();
    if (!script) return QVariant();
    const QString function = Command.Name;
    // The function is always called with four parameters. Args holds the function name at 0, so
    // they start at 1: with a Count of 3, arguments 1 and 2 are passed on and two empty values
    // follow.
    QVariantList params;
    for (int i = 1; i <= 4; ++i)
        params << (i < Command.Count && i < Args.size() ? Args.at(i) : QVariant());
    const QVariant result = script->CallFunction(function, params);
    const QString answer = TRTFReport::ValueText(result);
    // An empty result alone is no error, since a function may return nothing; it is reported only
    // if the script is not compiled either. "ERROR" is matched in any case, "CANCEL" only in
    // capitals.
    if ((!result.isValid() || result.isNull()) && !script->IsCompiled()) {
        MessageDlg(QStringLiteral("ACHTUNG:\r\nFehler beim Compilieren des Scripts"), TMsgDlgType::Error,
                   mbOK);
    } else if (answer.compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0) {
        MessageDlg(QStringLiteral("ACHTUNG:\r\nFehler beim Ausführen der Funktion ") + function,
                   TMsgDlgType::Error, mbOK);
    } else if (answer == u"CANCEL") {
        Cancel();
    }
    return result;
}

// Gives null when the calling window's module is not a TDMObjektEingabe or has no TDMAnlage, so
// callers have to check.
TDMAnlage* TSRCRtf::anlageModule()
{
    auto* eingabe = qobject_cast<TDMObjektEingabe*>(objektEingabe());
    return eingabe ? qobject_cast<TDMAnlage*>(eingabe->GetAnlage()) : nullptr;
}

void TSRCRtf::cmdRegisterDsPost()
{
    if (TDMAnlage* anlage = anlageModule()) {
        // The handler captures this source, so it must be taken off the module before the source
        // goes away. m_hookedAnlage remembers where unhookAnlage has to do that.
        anlage->TemplateBeforePost = [this](data::DataSet& DataSet) { DataSetPosted(DataSet); };
        m_hookedAnlage = anlage;
    }
}

void TSRCRtf::DataSetPosted(data::DataSet& DataSet)
{
    IScriptModule* script = LoadedScript();
    if (!script) return;
    // The position in this array is the number OnPost receives, from 0 for SRObjekt to 6 for
    // SRFeuerAufgabe. Scripts rely on it, so the order must stay, and the loop bound must match
    // the length.
    const TZPDataSource* sources[] = {SRObjekt, SRFang,        SRFeuer,       SREmission,
                                      SRMangel, SRFangAufgabe, SRFeuerAufgabe};
    for (int i = 0; i < 7; ++i)
        if (sources[i]->DataSet() == &DataSet) {
            script->CallFunction(QStringLiteral("OnPost"), i);
            return;
        }
}

void TSRCRtf::finishScript()
{
    // CleanUp runs while the hook is still in place, so a record posted inside it can still reach
    // OnPost.
    if (IScriptModule* script = LoadedScript()) script->CallFunction(QStringLiteral("CleanUp"), QVariant());
    unhookAnlage();
}

void TSRCRtf::unhookAnlage()
{
    if (m_hookedAnlage) m_hookedAnlage->TemplateBeforePost = nullptr;
    // Clearing the pointer makes a second call do nothing.
    m_hookedAnlage = nullptr;
}
