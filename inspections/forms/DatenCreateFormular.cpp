/*
 * Turns a form name into a window class, and opens that window or brings back the one already
 * made. ShowFormular creates windows by class name through the window factory, so the form classes
 * have to be registered first; RegisterInspectionFormsClasses does this and also offers the forms
 * to the print window through an adapter. A new window's data module is given the caller's
 * transaction and data set before the window is shown.
 */
#include "inspections/forms/DatenCreateFormular.h"

#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/TDMModuleVater.h"
#include "inspections/forms/DatenFormularBasis.h"
#include "inspections/forms/FormBasisFormular.h"
#include "inspections/forms/FormFormularNiederschrift.h"
#include "inspections/forms/FormFormularNotiz.h"
#include "inspections/forms/FormFormularPB2015.h"
#include "inspections/forms/FormFormularPruefbericht.h"
#include "inspections/forms/FormFormularSichtpruefung.h"
#include "inspections/forms/FormImportDigmaPen.h"
#include "reports/druck/DruckSeams.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"

#include <utility>

namespace {

// Several names may lead to one class, such as "PB2015" and "Prüfbericht 2015", and they then
// share one window. A name offered by FormularNamenFuerLand needs an entry here, or ShowFormular
// shows nothing for it.
const std::pair<const char*, const char*> kFormularKlassen[] = {
    {"Prüfbericht", "TFOFormularPruefbericht"},
    {"Notizen", "TFOFormularNotiz"},
    {"Niederschrift", "TFOFormularNiederschrift"},
    {"Feuerbeschau", "TFOFormularFeuerbeschau"},
    {"Sichtpruefung", "TFOFormularSichtpruefung"},
    {"PB2015", "TFOFormularPB2015"},
    {"Prüfbericht 2015", "TFOFormularPB2015"},
    {"PBOOE", "TFOFormularPBOOE"},
    {"Prüfbericht OÖ", "TFOFormularPBOOE"},
    {"Prüfbericht 2016", "TFOFormularPB2016"},
    {"Prüfbericht 2.0", "TFOFormularPB2016"},
    {"Pruefbericht 2.0", "TFOFormularPB2016"},
    {"Bgld. Feuerstättenbeschau", "TFOFormularFstBeschau"},
};

// Offers the paper forms through the IPaperForms interface. It has its own TDMCreateFormular, so
// it reuses only windows opened through this same adapter.
class TPaperFormsAdapter : public QObject, public IPaperForms
{
public:
    // m_create is both a member and a child of the adapter. Members are destroyed before the
    // QObject base, so it has left the child list by the time the base deletes the children.
    explicit TPaperFormsAdapter(QObject* owner) : QObject(owner), m_create(this) {}

    QStringList GetFormularNamen() override
    {
        QStringList names;
        TDMCreateFormular::GetFormularNamen(names);
        return names;
    }
    void ShowFormular(const QString& Name, QObject* Module) override
    {
        // A Module of another type still serves as owner of the window, but brings no transaction
        // and no data set.
        auto* module = qobject_cast<TDMModuleVater*>(Module);
        m_create.ShowFormular(Name, Module, module ? module->Transaction() : nullptr,
                              module ? module->GetMainDataSet() : nullptr);
    }

private:
    TDMCreateFormular m_create;
};

} // namespace

TDMCreateFormular::TDMCreateFormular(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMCreateFormular"));
}

TDMCreateFormular::~TDMCreateFormular() = default;

QString TDMCreateFormular::GetFormularClass(const QString& FormName)
{
    // The names in the table contain umlauts and are read as UTF-8; reading them as Latin-1 would
    // make "Prüfbericht" match nothing.
    for (const auto& [name, klasse] : kFormularKlassen)
        if (FormName.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(klasse);
    return QString();
}

QStringList TDMCreateFormular::FormularNamenFuerLand(int Land)
{
    // This form is offered everywhere, and the states only add to it: 6 gives three names, and a
    // number without a case gives just this one.
    QStringList names{QStringLiteral("Prüfbericht 2015")};
    switch (Land) {
    case 1:
        names << QStringLiteral("Prüfbericht") << QStringLiteral("Niederschrift")
              << QStringLiteral("Prüfbericht 2016");
        break;
    case 2:
        names << QStringLiteral("Prüfbericht OÖ");
        break;
    case 6:
        names << QStringLiteral("Bgld. Feuerstättenbeschau") << QStringLiteral("Prüfbericht 2016");
        break;
    case 8:
        names << QStringLiteral("Sichtpruefung") << QStringLiteral("Feuerbeschau");
        break;
    default:
        break;
    }
    return names;
}

void TDMCreateFormular::GetFormularNamen(QStringList& List)
{
    // Replaces whatever the caller's list held before.
    List = FormularNamenFuerLand(GetConfiguredLand());
}

void TDMCreateFormular::ShowFormular(const QString& FormName, QObject* Owner, TZPTransaction* Transaction,
                                     data::DataSet* DataSet)
{
    const QString klasse = GetFormularClass(FormName);
    if (klasse.isEmpty()) return;
    // Windows are matched by class, not by form name. The QPointer turns null when a window is
    // freed, so a closed and deleted window is skipped here and a new one is made.
    for (const TFormularFenster& f : std::as_const(m_windows))
        if (f.Fenster && f.Klasse == klasse) {
            f.Fenster->ShowForm();
            return;
        }
    // A window cannot be the child of a data module: it is freed with its owner instead.
    auto* window = qobject_cast<TFOBasisFormular*>(
        CreateWindowOfClass(klasse, Owner && Owner->isWidgetType() ? static_cast<QWidget*>(Owner) : nullptr));
    // Null when the class is not registered or the window is not a TFOBasisFormular.
    if (!window) return;
    // A widget owner frees the window as its child; for other owners this connection does it.
    if (Owner && !Owner->isWidgetType()) connect(Owner, &QObject::destroyed, window, &QObject::deleteLater);
    if (TDMFormularBasis* module = window->FormularModule()) {
        // The data sets are closed before the transaction changes, so that none stays open on the
        // old one. Without a Transaction the module keeps its own.
        if (Transaction) {
            module->CloseDataSets();
            module->SetTransaction(Transaction);
        }
        module->MSMaster->SetDataSet(DataSet);
    }
    // Entered before ShowForm, so that Windows and a further ShowFormular call already find it
    // while it is being shown.
    m_windows.append({klasse, window});
    window->ShowForm();
}

QList<TFOBasisFormular*> TDMCreateFormular::Windows() const
{
    QList<TFOBasisFormular*> windows;
    // Entries of freed windows stay in the list with a null pointer and are left out here.
    for (const TFormularFenster& f : m_windows)
        if (f.Fenster) windows.append(f.Fenster);
    return windows;
}

void RegisterInspectionFormsClasses()
{
    // Only the factory is registered here; an adapter is made when one is asked for, as a child of
    // the owner passed in.
    RegisterPaperForms([](QObject* owner) -> IPaperForms* { return new TPaperFormsAdapter(owner); });
    RegisterFormularPruefberichtClasses();
    RegisterFormularPB2015Classes();
    RegisterImportDigmaPenClasses();
    RegisterFormularNiederschriftClasses();
    RegisterFormularNotizClasses();
    RegisterFormularSichtpruefungClasses();
}
