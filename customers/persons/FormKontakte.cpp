/*
 * Keeps the rankings of two contact lists in the window's stored settings and hands them out on
 * request. The constructor registers every setting with its default and fills the frame from
 * these; once the base class has restored the placement, the frame is filled again from the stored
 * values. Before a placement is saved, the frame's current choices go back into the settings. A
 * selection request is answered from the frame itself, so choices that are not yet saved count
 * too.
 */
#include "customers/persons/FormKontakte.h"

#include "components/controls/ZPFormStorage.h"
#include "customers/persons/FrameKontakte.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "shell/interfaces/WindowFactory.h"

#include <QVBoxLayout>

namespace {

// The settings of one list: the prefix "O" (property contacts, list 1) or "K" (customer contacts,
// list 2), then "Kontakt1".."Kontakt5" and "KontaktAnzahl".
QString kontaktSetting(int List, const QString& Suffix)
{
    // Any list number other than 1 gets the "K" prefix: list 2 with suffix "3" gives "KKontakt3".
    return (List == 1 ? QStringLiteral("O") : QStringLiteral("K")) + QStringLiteral("Kontakt") + Suffix;
}

} // namespace

TFOKontakte::TFOKontakte(QWidget* owner) : TFOBasis(owner, QStringLiteral("FOKontakte"))
{
    setWindowTitle(QStringLiteral("Kontaktprioritäten"));
    SetToolButtons(0);
    SetEnabledToolButtons(0);
    auto* layout = new QVBoxLayout(this);
    FRKontakte = new TFRKontakte(this);
    layout->addWidget(FRKontakte);
    resize(320, 360);

    SetFormStorageActive(true);
    TZPFormStorage* storage = FormStorage();
    for (int list = 1; list <= 2; ++list) {
        // Rank 1 defaults to the list's own number (1 or 2), ranks 2 to 5 to 0, and the number of
        // contacts to 1.
        for (int i = 1; i <= 5; ++i)
            storage->AddStoredValue(kontaktSetting(list, QString::number(i)), i == 1 ? list : 0);
        storage->AddStoredValue(kontaktSetting(list, QStringLiteral("Anzahl")), 1);
    }
    storage->BeforeSavePlacement = [this] { FormStorageBeforeSavePlacement(); };
    // Until the placement is restored the defaults rule.
    applySettings();
}

TFOKontakte::~TFOKontakte() = default;

void TFOKontakte::FormStorageAfterRestorePlacement()
{
    TFOBasis::FormStorageAfterRestorePlacement();
    applySettings();
}

void TFOKontakte::applySettings()
{
    const TZPFormStorage* storage = FormStorage();
    for (int list = 1; list <= 2; ++list) {
        int k[5];
        // The settings count from 1 and the array from 0, hence i + 1.
        for (int i = 0; i < 5; ++i) k[i] = storage->StoredValue(kontaktSetting(list, QString::number(i + 1))).toInt();
        FRKontakte->SetAnzahl(list, storage->StoredValue(kontaktSetting(list, QStringLiteral("Anzahl"))).toInt());
        FRKontakte->SetKontakte(list, k[0], k[1], k[2], k[3], k[4]);
    }
}

void TFOKontakte::FormStorageBeforeSavePlacement()
{
    TZPFormStorage* storage = FormStorage();
    for (int list = 1; list <= 2; ++list) {
        const int k[] = {FRKontakte->GetKontakt1(list), FRKontakte->GetKontakt2(list), FRKontakte->GetKontakt3(list),
                         FRKontakte->GetKontakt4(list), FRKontakte->GetKontakt5(list)};
        for (int i = 0; i < 5; ++i) storage->SetStoredValue(kontaktSetting(list, QString::number(i + 1)), k[i]);
        storage->SetStoredValue(kontaktSetting(list, QStringLiteral("Anzahl")), FRKontakte->GetAnzahl(list));
    }
}

QVariantList TFOKontakte::SelectionValues() const
{
    QVariantList values;
    for (int list = 1; list <= 2; ++list)
        values << FRKontakte->GetAnzahl(list) << FRKontakte->GetKontakt1(list) << FRKontakte->GetKontakt2(list)
               << FRKontakte->GetKontakt3(list) << FRKontakte->GetKontakt4(list) << FRKontakte->GetKontakt5(list);
    return values;
}

void TFOKontakte::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasis::ZPSourceMessage(Mess);
    // Other messages keep whatever answer the base class gave them.
    if (Mess.Msg != MSG_GET_SELECTION_SQL) return;
    Mess.Value = SelectionValues();
    Mess.Result = 1;
}

void TFOKontakte::FormClose(TCloseAction& Action)
{
    TFOBasis::FormClose(Action);
    // Set after the base call, so that its choice is overridden and closing frees the window
    // instead of keeping it.
    Action = TCloseAction::Free;
}

void RegisterKontakteWindow()
{
    RegisterWindowClass(QStringLiteral("TFOKontakte"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOKontakte>(owner); });
}
