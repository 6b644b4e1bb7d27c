#include "planning/appointments/FormObjektTermine.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "planning/appointments/DatenTerminChangeObjekt.h"
#include "planning/appointments/FormTerminChangeBasis.h"
#include "planning/appointments/TerminCodes.h"
#include "platform/data/Field.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFOObjektTermine::TFOObjektTermine(QWidget* owner) : TFOBasis(owner, QStringLiteral("FOObjektTermine"))
{
    setWindowTitle(QStringLiteral("Termine"));
    SRTermine = new TZPDataSource(this);
    SRTermine->setObjectName(QStringLiteral("SRTermine"));
    auto* leiste = new QHBoxLayout;
    const auto knopf = [&](const char* name, const char* hinweis, const char* symbol) {
        TZPBitBtn* b = ThemeGlyphButton(name, hinweis, symbol, this, 22, QSize(36, 34));
        leiste->addWidget(b);
        return b;
    };
    TBNeu = knopf("TBNeu", "Neuen Termin anlegen", "document-new");
    TBEdit = knopf("TBEdit", "Termin bearbeiten", "document-edit");
    TBDelete = knopf("TBDelete", "Termin löschen", "edit-delete");
    TBErledigt = knopf("TBErledigt", "Termin als Erledigt abspeichern", "dialog-ok-apply");
    TBZuordnen = knopf("TBZuordnen", "Termin dem Auftrag zuordnen", "mail-attachment");
    leiste->addStretch(1);
    TBZuordnen->setEnabled(false);

    GridTermine = new TZPXDBGrid(this);
    GridTermine->setObjectName(QStringLiteral("GridTermine"));
    GridTermine->SetDataSource(SRTermine);
    GridTermine->SetLocalSorting(true);
    GridTermine->SetLayoutSection(QStringLiteral("FOObjektTermine\\"));
    const auto spalte = [](const char* feld, const char* titel, int breite) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(feld);
        c.Title = QString::fromUtf8(titel);
        c.Width = breite;
        return c;
    };
    GridTermine->SetColumns({spalte("ERLEDIGTID", " ", 24), spalte("DATUM", "Datum", 150),
                             spalte("MITARBEITER", "Mitarbeiter", 70), spalte("AUFTRAGSNR", "Auftrag", 70),
                             spalte("BEZEICHNUNG", "Bezeichnung", 200), spalte("KATEGORIE", "Termintyp", 120),
                             spalte("AnzeigeDatumDurchfuehrung", "Durchführungsdatum", 120),
                             spalte("DURCHGEFUEHRTVON", "Von", 40)});
    // The first column shows whether the appointment is done, not the key of its done record.
    GridTermine->OnCellText = [this](int column, int, QString& text) {
        if (column != 0) return;
        text = NamedIsNull(SRTermine->DataSet(), "ERLEDIGTID") ? QString() : QStringLiteral("✔");
    };
    GridTermine->OnPaintColumnCell = [this](int, QColor& background, QColor&) {
        data::DataSet* ds = SRTermine->DataSet();
        if (!ds || !ds->Active() || ds->IsEmpty()) return;
        background = TerminFarbe(NamedValue(ds, "AnzeigeFarbe"));
    };
    GridTermine->OnDblClick = [this] { EditClick(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(leiste);
    layout->addWidget(GridTermine, 1);
    resize(860, 420);

    connect(TBNeu, &QAbstractButton::clicked, this, [this] { NeuClick(); });
    connect(TBEdit, &QAbstractButton::clicked, this, [this] { EditClick(); });
    connect(TBDelete, &QAbstractButton::clicked, this, [this] { DeleteClick(); });
    connect(TBErledigt, &QAbstractButton::clicked, this, [this] { ErledigtClick(); });
    connect(TBZuordnen, &QAbstractButton::clicked, this, [this] { ZuordnenClick(); });
}

TFOObjektTermine::~TFOObjektTermine() = default;

void TFOObjektTermine::Binden(QObject* Module, data::DataSet*)
{
    SetDataModule(qobject_cast<TDMTerminChangeObjekt*>(Module));
}

TDMTerminChangeObjekt* TFOObjektTermine::Modul() const
{
    return qobject_cast<TDMTerminChangeObjekt*>(GetDataModule());
}

void TFOObjektTermine::DataModuleChanged()
{
    TDMTerminChangeObjekt* dm = Modul();
    SRTermine->SetDataSet(dm ? dm->TATermine : nullptr);
    if (m_editor) m_editor->SetDataModule(dm);
}

TFOTerminChangeSingle* TFOObjektTermine::Editor()
{
    if (!m_editor) {
        m_editor = TFOVater::CreateForm<TFOTerminChangeSingle>(this);
        m_editor->setWindowFlag(Qt::Window);
        m_editor->SetDataModule(Modul());
    }
    return m_editor;
}

void TFOObjektTermine::showEvent(QShowEvent* event)
{
    TFOBasis::showEvent(event);
    if (TDMTerminChangeObjekt* dm = Modul()) {
        if (dm->MSMaster) dm->MSMaster->SetEnabled(true);
        try {
            dm->OpenTermine();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
}

void TFOObjektTermine::hideEvent(QHideEvent* event)
{
    if (TDMTerminChangeObjekt* dm = Modul()) {
        dm->TATermine->Close();
        if (dm->MSMaster) dm->MSMaster->SetEnabled(false);
    }
    TFOBasis::hideEvent(event);
}

void TFOObjektTermine::NeuClick()
{
    TDMTerminChangeObjekt* dm = Modul();
    if (!dm) return;
    try {
        TFOTerminChangeSingle* editor = Editor();
        editor->NewForObject(dm->TATermine, NamedValue(dm->GetMasterDataSet(), "NUMMER"));
        if (editor->ShowModal() == mrOk) StoreAndAnnounce();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektTermine::EditClick()
{
    TDMTerminChangeObjekt* dm = Modul();
    if (!dm || !dm->TATermine->Active() || dm->TATermine->IsEmpty()) return;
    try {
        TFOTerminChangeSingle* editor = Editor();
        editor->LoadFromDataSet(dm->TATermine);
        if (editor->ShowModal() == mrOk) StoreAndAnnounce();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektTermine::DeleteClick()
{
    DeleteLine();
}

void TFOObjektTermine::DeleteLine()
{
    TDMTerminChangeObjekt* dm = Modul();
    if (!dm || !dm->TATermine->Active() || dm->TATermine->IsEmpty()) return;
    TFOBasis::DeleteLine();
    if (!DeleteLineConfirmed()) return;
    try {
        dm->DeleteTermin();
        StoreAndAnnounce();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// The editor's OK ends the appointment for the user: it is saved at once, as F2 saves it, so that the
// calendar and the day list, which read in their own transactions, show it without the property being
// saved first.
void TFOObjektTermine::StoreAndAnnounce()
{
    SaveChanges();
    if (LastSaveSucceeded()) SendProgramMessage(MSG_TERMINE_RELOADED, 0, this);
}

void TFOObjektTermine::ErledigtClick()
{
    TDMTerminChangeObjekt* dm = Modul();
    if (!dm) return;
    try {
        dm->MarkDone();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektTermine::ZuordnenClick()
{
    TDMTerminChangeObjekt* dm = Modul();
    if (!dm || !dm->TATermine->Active() || dm->TATermine->IsEmpty()) return;
    SendProgramMessage(MSG_TERMIN_ZUORDNEN, NamedValue(dm->TATermine, "ID"), this);
}

void TFOObjektTermine::SaveChanges()
{
    TDMTerminChangeObjekt* dm = Modul();
    if (!dm) return;
    try {
        dm->PostEdits();
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    TFOBasis::SaveChanges();
}

void TFOObjektTermine::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F2) {
        SaveChanges();
        return;
    }
    TFOBasis::FormKeyDown(Key, Shift);
}

void TFOObjektTermine::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasis::ZPSourceMessage(Mess);
    if (!isVisible()) return;
    TDMTerminChangeObjekt* dm = Modul();
    switch (Mess.Msg) {
    case MSG_AFTER_SAVE:
    case MSG_TERMINE_UPDATE:
        if (dm) {
            try {
                dm->OpenTermine();
            } catch (const std::exception& e) {
                ShowError(e);
            }
        }
        break;
    case MSG_FANG_CHANGED:
        TBZuordnen->setEnabled(Mess.Value.isValid() && !Mess.Value.isNull());
        break;
    default:
        break;
    }
}

void RegisterTFOObjektTermine()
{
    RegisterNeighbour<IObjektHilfsfenster>(QStringLiteral("TFOObjektTermine"),
                                           [](QWidget* parent) -> IObjektHilfsfenster* {
                                               return TFOVater::CreateForm<TFOObjektTermine>(parent);
                                           });
}
