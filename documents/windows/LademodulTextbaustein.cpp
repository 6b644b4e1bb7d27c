/*
 * Answers text-block requests from the message bus by driving the picker window. Each request
 * first sets the picker's category, because the picker lists one category at a time, and then
 * takes a text from it or writes a block through its dataset. The answer travels back in the
 * message itself: Value carries the text, Result the outcome. Writing requests discard their
 * changes and raise the error again when filling the record fails, and commit otherwise.
 */
#include "documents/windows/LademodulTextbaustein.h"

#include "documents/windows/FormTextbaustein.h"
#include "documents/windows/MessageTextNeu.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "shell/app/TCTInit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVariantList>

TLMTextbaustein::TLMTextbaustein(QObject* owner, TFOTextBaustein* Picker) : QObject(owner), m_picker(Picker)
{
    setObjectName(QStringLiteral("LMTextbaustein"));
    ZPSource = new TZPMessageSource(this, ProgramMessageHandler());
    ZPSource->SetOnMessage(this, &TLMTextbaustein::ZPSourceMessage);
}

TLMTextbaustein::~TLMTextbaustein() = default;

// Looked up on each call, so the loader may be made before the picker. The QPointer turns null
// when the given window is destroyed, and the one made at start is used from then on.
TFOTextBaustein* TLMTextbaustein::Picker() const
{
    return m_picker ? m_picker.data() : TFOTextBaustein::instance();
}

void TLMTextbaustein::ZPSourceMessage(TZPMessage& Mess)
{
    // A receiver before this one may have answered already.
    if (Mess.Result != 0 || !Picker()) return;
    switch (Mess.Msg) {
    case MSG_TEXTBAUSTEIN_INSERT:
        Insert(Mess);
        break;
    case MSG_TEXTBAUSTEIN_STORE:
        Store(Mess);
        break;
    case MSG_TEXTBAUSTEIN_SHOW:
        Show(Mess);
        break;
    case MSG_TEXTBAUSTEIN_CONTEXT:
        Context(Mess);
        break;
    default:
        break;
    }
}

void TLMTextbaustein::Insert(TZPMessage& Mess)
{
    TFOTextBaustein* picker = Picker();
    picker->SetKategorie(Mess.Value.toString());
    picker->OpenData();
    // The incoming Value was the category. It is emptied and Result set to 2 before the window
    // opens, so a cancelled choice returns an empty text and a result that differs from the 0 of
    // an unanswered request.
    Mess.Value = QString();
    Mess.Result = 2;
    if (picker->ShowModal() == mrOk) {
        Mess.Result = 1;
        Mess.Value = picker->Text();
    }
    Mess.Handled = true;
}

// Value is a list of category and text; value() yields an empty string for an entry that is
// lacking. Cancelling the name dialog leaves the message unanswered.
void TLMTextbaustein::Store(TZPMessage& Mess)
{
    const QVariantList values = Mess.Value.toList();
    TMSTextNeu dialog;
    if (dialog.exec() != mrOk) return;
    TFOTextBaustein* picker = Picker();
    picker->SetKategorie(values.value(0).toString());
    try {
        picker->AppendBlock(dialog.EDBezeichnung->text(), dialog.CBAlle->isChecked(),
                            values.value(1).toString());
    } catch (...) {
        picker->Discard();
        throw;
    }
    // Stands outside the try block because PostAndCommit cancels and rolls back by itself when it
    // fails.
    picker->PostAndCommit();
    Mess.Result = 1;
    Mess.Handled = true;
}

void TLMTextbaustein::Show(TZPMessage& Mess)
{
    const QVariantList values = Mess.Value.toList();
    TFOTextBaustein* picker = Picker();
    const QString kategorie = values.value(0).toString();
    // The picker lists one category (and the blocks for all fields) at a time: the asked one.
    picker->SetKategorie(kategorie);
    // No block of that title leaves Result at 0, so the sender can tell it from a block with an
    // empty text.
    if (!picker->LocateBlock(kategorie, values.value(1).toString())) return;
    Mess.Value = NamedText(picker->TAMaster, "INHALT");
    Mess.Result = 1;
    Mess.Handled = true;
}

// Value is a list of category, title and text. An existing block of that category and title is
// overwritten, otherwise one is appended, so repeating a request changes the block instead of
// doubling it.
void TLMTextbaustein::Context(TZPMessage& Mess)
{
    const QVariantList values = Mess.Value.toList();
    TFOTextBaustein* picker = Picker();
    const QString kategorie = values.value(0).toString();
    const QString titel = values.value(1).toString();
    picker->SetKategorie(kategorie);
    try {
        if (picker->LocateBlock(kategorie, titel))
            picker->TAMaster->Edit();
        else
            picker->TAMaster->Append();
        SetNamed(picker->TAMaster, "KATEGORIE", kategorie);
        SetNamed(picker->TAMaster, "TITEL", titel);
        SetNamed(picker->TAMaster, "INHALT", values.value(2).toString());
    } catch (...) {
        picker->Discard();
        throw;
    }
    picker->PostAndCommit();
    Mess.Result = 1;
    Mess.Handled = true;
}

void RegisterTLMTextbaustein()
{
    RegisterStartupClass(QStringLiteral("TLMTextbaustein"),
                         [](QObject* owner) -> QObject* { return new TLMTextbaustein(owner); });
}
