/*
 * Shows, adds and deletes the notes of one record through the notes module that is bound to the
 * window. ShowNotes and AddNote first store the caller and hand the keys to the module, then open
 * the dataset if it is closed and show the window, modeless for browsing and application-modal for
 * a new note. The date edit and the memo work on the module's current record, and the buttons
 * move, post or delete there. Closing cancels edits that are still open, so "OK" has to post
 * first; after that the caller is refreshed and the window is hidden for later use.
 */
#include "documents/windows/BemerkungBasis.h"

#include "components/controls/ZPDragButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "documents/modules/DatenNotizBasis.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TBEMBasis::TBEMBasis(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Notiz"));
    PATop = new QWidget(this);
    PATop->setObjectName(QStringLiteral("PATop"));
    auto* top = new QHBoxLayout(PATop);
    top->setContentsMargins(0, 0, 0, 0);
    LblWarnung = new QLabel(QStringLiteral("Warnung am: "), PATop);
    LblWarnung->setObjectName(QStringLiteral("LblWarnung"));
    DBDatum = new TZPDBDateEdit(PATop);
    DBDatum->setObjectName(QStringLiteral("DBDatum"));
    DBDatum->SetDataField(QStringLiteral("WARNDATUM"));
    LblWarnung->setBuddy(DBDatum);
    LblCnt = new QLabel(PATop);
    LblCnt->setObjectName(QStringLiteral("LblCnt"));
    top->addWidget(LblWarnung);
    top->addWidget(DBDatum);
    top->addStretch(1);
    top->addWidget(LblCnt);

    m_zusatz = new QWidget(this);
    m_zusatz->setObjectName(QStringLiteral("PAZusatz"));

    DBInhalt = new TZPDBMemo(this);
    DBInhalt->setObjectName(QStringLiteral("DBInhalt"));
    DBInhalt->SetDataField(QStringLiteral("INHALT"));

    auto* buttons = new QHBoxLayout;
    BtnBack = new QPushButton(QStringLiteral("<"), this);
    BtnBack->setObjectName(QStringLiteral("BtnBack"));
    BtnBack->setToolTip(QStringLiteral("Letzter Datensatz"));
    BtnNext = new QPushButton(QStringLiteral(">"), this);
    BtnNext->setObjectName(QStringLiteral("BtnNext"));
    BtnNext->setToolTip(QStringLiteral("Nächster Datensatz"));
    BtnDelete = new QPushButton(QStringLiteral("Löschen"), this);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
    BtnSpeichern = new QPushButton(QStringLiteral("OK"), this);
    BtnSpeichern->setObjectName(QStringLiteral("BtnSpeichern"));
    BtnSpeichern->setDefault(true);
    buttons->addWidget(BtnBack);
    buttons->addWidget(BtnNext);
    buttons->addStretch(1);
    buttons->addWidget(BtnDelete);
    buttons->addWidget(BtnSpeichern);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PATop);
    layout->addWidget(m_zusatz);
    layout->addWidget(DBInhalt, 1);
    layout->addLayout(buttons);

    connect(BtnBack, &QPushButton::clicked, this, [this] { BtnBackClick(); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { BtnNextClick(); });
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { BtnSpeichernClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    resize(460, 360);
}

TBEMBasis::~TBEMBasis() = default;

TDMNotizBasis* TBEMBasis::Notiz() const
{
    return dynamic_cast<TDMNotizBasis*>(GetDataModule());
}

void TBEMBasis::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    // Without a notes module both controls get nullptr, so they do not stay attached to the source
    // of a module that was bound before.
    data::DataSource* quelle = Notiz() ? Notiz()->SRMaster : nullptr;
    DBInhalt->SetDataSource(quelle);
    DBDatum->SetDataSource(quelle);
}

void TBEMBasis::Remember(QObject* Caller, const QVariant& MasterId, int Typ, const QVariant& DetailId)
{
    // Stored before the module is checked, so FormClose knows the caller even when nothing is
    // bound. The pointer is a QPointer and turns null by itself if the caller is destroyed while
    // the window is open.
    m_caller = Caller;
    TDMNotizBasis* notiz = Notiz();
    if (!notiz) return;
    notiz->SetObjekt(MasterId);
    notiz->Datensatz = DetailId;
    notiz->Tabelle = Typ;
}

void TBEMBasis::ShowNotes(QObject* Caller, const QVariant& MasterId, int Typ, const QVariant& DetailId)
{
    Remember(Caller, MasterId, Typ, DetailId);
    // A window opened beside its owner shows the notes it was asked for, also before any was added.
    if (TDMNotizBasis* notiz = Notiz(); notiz && !notiz->TAMaster->Active()) notiz->TAMaster->Open();
    setWindowModality(Qt::NonModal);
    show();
    raise();
}

void TBEMBasis::AddNote(QObject* Caller, const QVariant& MasterId, int Typ, const QVariant& DetailId)
{
    Remember(Caller, MasterId, Typ, DetailId);
    TDMNotizBasis* notiz = Notiz();
    if (!notiz) return;
    // The flag is set only for the open and the insert. Both ways out reset it, the catch branch
    // before it rethrows, so a failed insert does not leave it on for later work with the module.
    notiz->AssignKeys = true;
    try {
        if (!notiz->TAMaster->Active()) notiz->TAMaster->Open();
        notiz->TAMaster->Insert();
    } catch (...) {
        notiz->AssignKeys = false;
        throw;
    }
    notiz->AssignKeys = false;
    // Qt takes up a changed modality only when the window is shown the next time, so this has to
    // come before ShowAndWait.
    setWindowModality(Qt::ApplicationModal);
    ShowAndWait();
    setWindowModality(Qt::NonModal);
}

void TBEMBasis::ShowCounter()
{
    TDMNotizBasis* notiz = Notiz();
    if (!notiz || !notiz->TAMaster->Active()) {
        LblCnt->clear();
        return;
    }
    // With RecNo 2 and RecordCount 5 the label reads "Notiz 2 von 5". A closed dataset has cleared
    // it above, so no old count stays visible.
    LblCnt->setText(
        QStringLiteral("Notiz %1 von %2").arg(notiz->TAMaster->RecNo()).arg(notiz->TAMaster->RecordCount()));
}

// Qt also sends show events when a minimized window is restored, so FormShow can run several times
// for one opening and has to tolerate that.
void TBEMBasis::showEvent(QShowEvent* event)
{
    TFOBasis::showEvent(event);
    FormShow();
}

void TBEMBasis::FormShow()
{
    ShowCounter();
    DBInhalt->setFocus();
}

void TBEMBasis::BtnBackClick()
{
    if (TDMNotizBasis* notiz = Notiz(); notiz && notiz->TAMaster->Active()) notiz->TAMaster->Prior();
    ShowCounter();
}

void TBEMBasis::BtnNextClick()
{
    if (TDMNotizBasis* notiz = Notiz(); notiz && notiz->TAMaster->Active()) notiz->TAMaster->Next();
    ShowCounter();
}

void TBEMBasis::BtnSpeichernClick()
{
    // Leaving the memo hands its pending text to the field before the post.
    BtnSpeichern->setFocus();
    // Has to come before close(), because both close handlers cancel open edits. An exception from
    // here skips close() and leaves the window open.
    if (TDMNotizBasis* notiz = Notiz()) notiz->PostEdits();
    close();
}

void TBEMBasis::BtnDeleteClick()
{
    if (TDMNotizBasis* notiz = Notiz()) {
        notiz->DeleteRecord();
        notiz->SetModified(true);
    }
    close();
}

void TBEMBasis::FormCloseQuery(bool& CanClose)
{
    // The base decides first. Edits are cancelled only once the close is agreed, so a refused
    // close keeps the text being written.
    TFOBasis::FormCloseQuery(CanClose);
    // "OK" has posted before it closes; any other close drops the note being written, so that the base
    // has nothing left to post.
    if (CanClose)
        if (TDMNotizBasis* notiz = Notiz()) notiz->CancelEdits();
}

void TBEMBasis::FormClose(TCloseAction& Action)
{
    // Only "OK" stores: closing otherwise drops the note being written, before the base would post it.
    if (TDMNotizBasis* notiz = Notiz()) notiz->CancelEdits();
    TFOBasis::FormClose(Action);
    BtnSpeichern->setFocus();
    // A remark button recomputes its state and repaints, while a caller that is a top-level window
    // is shown again. Any other caller, or one destroyed in the meantime, fails both casts or the
    // isWindow test and nothing happens.
    if (auto* knopf = qobject_cast<TZPBemerkButton*>(m_caller.data())) {
        knopf->UpdateState();
        knopf->update();
    } else if (auto* fenster = qobject_cast<QWidget*>(m_caller.data()); fenster && fenster->isWindow()) {
        fenster->show();
    }
    // Set after the base call so that it overrides the base's choice: the window object survives
    // and can be opened again.
    Action = TCloseAction::Hide;
}
