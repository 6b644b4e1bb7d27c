/*
 * Lists filed findings and, on a double click, has a document store fetch and open the selected
 * one. The creator must supply two things after construction: the data set for SRBefunde and,
 * through SetBlobdata, an object that implements IBlobdata. If either is absent, GridDblClick
 * returns without doing anything. Showing or activating the window switches the source on, and
 * hiding it closes the data set as well.
 */
#include "inspections/windows/FormFBBefunde.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objects/ObjektEingabeSeams.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"

#include <QDir>
#include <QEvent>
#include <QVBoxLayout>

TFOFBBefunde::TFOFBBefunde(QWidget* owner) : TFOVater(owner, QStringLiteral("FOFBBefunde"))
{
    setWindowTitle(QStringLiteral("Befunde zur Feuerbschau"));
    SRBefunde = new TZPDataSource(this);
    SRBefunde->setObjectName(QStringLiteral("SRBefunde"));
    Grid = new TZPXDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(SRBefunde);
    Grid->SetColumns({{QStringLiteral("DATUM"), 80, {}, QStringLiteral("Datum")},
                      {QStringLiteral("NAME"), 220, {}, QStringLiteral("Name")},
                      {QStringLiteral("ART"), 120, {}, QStringLiteral("Art")},
                      {QStringLiteral("LETZTEAENDERUNG"), 80, {}, QString::fromUtf8("Änderung")},
                      {QStringLiteral("FORMULARTYP"), 40, {}, QStringLiteral("Typ")}});
    Grid->OnDblClick = [this] { GridDblClick(); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Grid);
    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(QStringLiteral("FOFBBefund\\"));
    resize(620, 300);
}

TFOFBBefunde::~TFOFBBefunde()
{
    // The links are cut from the grid inwards while both objects still exist; Qt deletes the child
    // widgets and objects only after this body.
    Grid->SetDataSource(nullptr);
    SRBefunde->SetDataSet(nullptr);
}

void TFOFBBefunde::SetBlobdata(QObject* Module)
{
    // A QPointer: the store's module may go before this window.
    m_blobdata = dynamic_cast<IBlobdata*>(Module) ? Module : nullptr;
}

IBlobdata* TFOFBBefunde::Blobdata() const
{
    // The QPointer can track only the QObject, so the interface is cast anew at each call; once
    // the module is gone the result is null.
    return m_blobdata ? dynamic_cast<IBlobdata*>(m_blobdata.data()) : nullptr;
}

void TFOFBBefunde::GridDblClick()
{
    IBlobdata* store = Blobdata();
    data::DataSet* ds = SRBefunde->DataSet();
    if (!store || !ds || !ds->Active() || ds->IsEmpty()) return;
    // FORMULARTYP decides the key: with ID 17 and REFERENZID 5, a null type opens 17 and any other
    // type opens 5.
    const QVariant formulartyp = NamedValue(*ds, "FORMULARTYP");
    const QVariant archivID = NamedValue(*ds, "ARCHIVID");
    // A paper form lies in the store under the inspection it was filled for.
    const int id = NamedValue(*ds, formulartyp.isNull() ? "ID" : "REFERENZID").toInt();
    QString folder = GetProgramSettingStr(QStringLiteral("BEFUNDE"));
    // "D:/Befunde" becomes "D:/Befunde/". An empty setting stays empty, because a lone slash would
    // mean the root directory.
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(QDir::separator())) folder += u'/';
    store->OpenDocument(folder, NamedText(*ds, "OBJEKT"), this, formulartyp, NamedValue(*ds, "DATEINAME"),
                        archivID, id);
    // The document now lies in the current findings database.
    if (!archivID.isNull() && formulartyp.isNull()) {
        // This comes after OpenDocument, which still needed the old ARCHIVID; if that call throws,
        // the record keeps it. The next double click then passes a null archive key.
        ds->Edit();
        SetNamed(ds, "ARCHIVID", QVariant());
        ds->Post();
    }
}

void TFOFBBefunde::changeEvent(QEvent* event)
{
    TFOVater::changeEvent(event);
    // Qt sends this event on losing activation too, so isActiveWindow() picks out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) SRBefunde->SetActive(true);
}

void TFOFBBefunde::showEvent(QShowEvent* event)
{
    TFOVater::showEvent(event);
    // Offscreen and on some window managers a shown window is never activated.
    SRBefunde->SetActive(true);
}

void TFOFBBefunde::hideEvent(QHideEvent* event)
{
    if (data::DataSet* ds = SRBefunde->DataSet()) ds->Close();
    SRBefunde->SetActive(false);
    TFOVater::hideEvent(event);
}
