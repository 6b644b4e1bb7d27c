// The actions behind the buttons, dialogs and answers of the property layer of the object window.
#include "customers/FormObjekt.h"

#include <QAbstractButton>

void TFOObjekt::EditPartei() {}

void TFOObjekt::EditKontakt() {}

// Returns a null pointer, so a caller has to test the result before using it as a widget.
QWidget* TFOObjekt::GetParteiDialog()
{
    return nullptr;
}

void TFOObjekt::BtnParteiAlsObjektClick() {}

void TFOObjekt::BtnChangeKundeClick() {}

void TFOObjekt::TBRechNeuClick(QObject* Sender)
{
    // Counts as a use of the parameter, so the compiler gives no warning about it.
    Q_UNUSED(Sender);
}

void TFOObjekt::TBOffenAusgleichenClick() {}

void TFOObjekt::SBObjektadresseClick() {}

void TFOObjekt::CopyRecord()
{
    // The class name in front is needed: a plain CopyRecord() would call this same method again
    // and recurse until the stack is exhausted. The other forwarding methods here depend on the
    // same qualification.
    TFOObjektLeistung::CopyRecord();
}

void TFOObjekt::PasteRecord()
{
    TFOObjektLeistung::PasteRecord();
}

QVariant TFOObjekt::LocatePartei(const QVariant& ParteiID)
{
    // The answer of the base class goes back unchanged, so what counts as found is decided there
    // alone.
    return TFOObjektLeistung::LocatePartei(ParteiID);
}

void TFOObjekt::CallAladin(QAbstractButton* Button)
{
    TFOObjektLeistung::CallAladin(Button);
}

void TFOObjekt::CallEuroKAM(QAbstractButton* Button)
{
    TFOObjektLeistung::CallEuroKAM(Button);
}

// Kind and Requester are handed on untouched; a kind that this class should answer itself has to
// be caught before the forwarded call.
void TFOObjekt::ProvideRecordData(int Kind, QObject* Requester)
{
    TFOObjektLeistung::ProvideRecordData(Kind, Requester);
}

QString TFOObjekt::GetTextFallback()
{
    // The braces build a null QString, for which isEmpty() is true.
    return {};
}

void TFOObjekt::OpenDocument(bool New)
{
    Q_UNUSED(New);
}

QString TFOObjekt::ChooseDocumentFile()
{
    return {};
}

void TFOObjekt::CreateDocumentFile(const QString& Name)
{
    Q_UNUSED(Name);
}

void TFOObjekt::GridDokumenteDropFile(const QStringList& Files)
{
    Q_UNUSED(Files);
}

void TFOObjekt::GridBefundDropFile(const QStringList& Files)
{
    Q_UNUSED(Files);
}

void TFOObjekt::GridOLEDropFile(const QStringList& Files)
{
    Q_UNUSED(Files);
}

void TFOObjekt::SPInsert1Click() {}

void TFOObjekt::SPInsertDeleteClick() {}

void TFOObjekt::SBCopy1Click() {}

void TFOObjekt::SBPaste1Click() {}

void TFOObjekt::BtnPfadClick() {}

void TFOObjekt::BtnObjVerzClick() {}

void TFOObjekt::BtnFotoClick() {}

void TFOObjekt::BtnRequestBefundClick() {}

void TFOObjekt::BtnSketchClick() {}

void TFOObjekt::BtnFeuerbeschauClick() {}

void TFOObjekt::BtnEStatusClick() {}

void TFOObjekt::FRInputEvidenzDBDurchDatumDblClick() {}

void TFOObjekt::FREvidenzenRBEAClick() {}

void TFOObjekt::BtnKPTextVorhClick() {}

QWidget* TFOObjekt::GetTermineWindow()
{
    return nullptr;
}

void TFOObjekt::ShowTermineWindow() {}

// Answers false at all times, which agrees with GetTermineWindow handing out no window.
bool TFOObjekt::IsTermineWindowVisible()
{
    return false;
}

QWidget* TFOObjekt::GetPreiseWindow()
{
    return nullptr;
}

void TFOObjekt::ShowPreiseWindow() {}

QWidget* TFOObjekt::GetKehrplanTextWindow()
{
    return nullptr;
}
