// "Neue Rechnung erstellen" as the order billing gets it from the template windows' registration: the real
// dialog, preset by the order module, fitting the smallest screen, and read back after OK.
#include "tariffs/documentwindows/FormSchema.h"

#include "billing/windows/DlgRechnung.h"
#include "components/controls/ZPButton.h"
#include "platform/data/MemTable.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "tariffs/documents/IAuftragFenster.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

TEST(AuftragRechnungDialog, TheRegisteredDialogIsPresetFitsTheScreenAndGivesBackTheChoice)
{
    TMM mm;
    SetOption(1, QStringLiteral("2024"), true);
    data::MemTable firmen;
    firmen.FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
    firmen.FieldDefs().Add(QStringLiteral("BEZEICHNUNG"), data::FieldType::SmallInt);
    firmen.FieldDefs().Add(QStringLiteral("TITELNAME"), data::FieldType::String, 40);
    firmen.FieldDefs().Add(QStringLiteral("NAME2"), data::FieldType::String, 40);
    // The fields are defined first, and each AppendRecord below lists its values in that same
    // order.
    firmen.CreateDataSet();
    // a firm's key is not its number: the dialog deals in numbers
    firmen.AppendRecord({1151, 1, QStringLiteral("Hans Huber"), QVariant()});
    firmen.AppendRecord({1152, 2, QStringLiteral("Eva Berger"), QVariant()});

    RegisterTariffDocumentWindowsClasses();
    std::unique_ptr<IAuftragRechnungDialog> dialog = CreateAuftragRechnungDialog(nullptr);
    ASSERT_NE(dialog, nullptr);
    dialog->SetFirmen(&firmen);
    dialog->SetDatum(QDate(2024, 5, 17));
    // Firm 2 is Eva Berger, whose key is 1152. A mix-up of key and number would show when the firm
    // is read back as 2 at the end.
    dialog->SetFirma(2);
    dialog->SetKreis(5);

    bool gesehen = false;
    // Queued before ShowModal, because that call returns only once the dialog is closed; the step
    // runs inside its event loop. A failed ASSERT leaves just the lambda, so gesehen tells the
    // test body whether the step got past the lookup.
    QTimer::singleShot(0, qApp, [&gesehen] {
        auto* d = qobject_cast<TDlgRechnung*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        gesehen = true;
        layouttest::Settle();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Neue Rechnung erstellen"));
        EXPECT_EQ(layouttest::LayoutFaults(d), QStringList());
        EXPECT_EQ(d->LblRechnungsnummer->text(),
                  TDlgRechnung::Vorschau(QStringLiteral("2024"), QStringLiteral("2"), 5));
        // A date other than the preset 17 May, so that reading back 3 June proves the value comes
        // from the dialog and not from the preset.
        d->SetDatum(QDate(2024, 6, 3));
        d->BtnSpeichernClick();
    });
    EXPECT_EQ(dialog->ShowModal(), int(mrOk));
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(dialog->Datum(), QDate(2024, 6, 3));
    EXPECT_EQ(dialog->Firma(), QVariant(2));
    EXPECT_EQ(dialog->Kreis(), 5);
    // Takes back what this test set outside its own objects, so that later tests in the same
    // process do not start with it.
    RegisterAuftragRechnungDialog(nullptr);
    ClearOptions();
}
