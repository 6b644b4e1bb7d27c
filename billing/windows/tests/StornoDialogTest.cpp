// "Angaben zum Storno" as the invoices of a property make it by class name: offscreen through its widgets.
#include "billing/core/DatenRechnungObjekt.h"
#include "billing/windows/BillingWindowsClasses.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageStorno.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the dialog twice through its interface, once confirmed and once cancelled, and checks which
// values the caller gets back. Vorbereiten comes before Execute, which blocks until a button is
// clicked, and the getters are read after it.
struct StornoAntwort
{
    bool ok;
    const char* grund;
};

} // namespace

TEST(StornoDialog, TheClerkTypesTheReasonAndAnswers)
{
    // The class has to be registered before it can be made by its name.
    RegisterBillingWindowsClasses();
    std::unique_ptr<QWidget> fenster(CreateWindowOfClass(QStringLiteral("TMSStorno"), nullptr));
    auto* dialog = dynamic_cast<IStornoDialog*>(fenster.get());
    ASSERT_NE(dialog, nullptr);
    auto* storno = qobject_cast<TMSStorno*>(fenster.get());
    ASSERT_NE(storno, nullptr);
    EXPECT_EQ(storno->windowTitle(), QStringLiteral("Angaben zum Storno"));
    for (const StornoAntwort& a : {StornoAntwort{true, "Doppelt verrechnet"}, StornoAntwort{false, "egal"}}) {
        SCOPED_TRACE(a.ok);
        dialog->Vorbereiten(QDate(2025, 3, 20));
        // In the second round this proves that Vorbereiten removes the reason typed in the first.
        EXPECT_TRUE(storno->EDGrund()->toPlainText().isEmpty());
        QStringList faults;
        // Queued before Execute, because the steps must run inside its event loop; one of them
        // clicks the button that ends it.
        QTimer::singleShot(0, [&] {
            layouttest::Settle();
            faults = layouttest::LayoutFaults(storno);
            layouttest::SaveScreenshot(storno, QStringLiteral("MSStorno"));
            QTest::keyClicks(storno->EDGrund(), QString::fromUtf8(a.grund));
            (a.ok ? storno->BtnOK() : storno->BtnCancel())->click();
        });
        EXPECT_EQ(dialog->Execute(), a.ok);
        EXPECT_EQ(faults, QStringList());
        EXPECT_EQ(dialog->Datum(), QDate(2025, 3, 20));
        // The reason is returned after Cancel too, so a caller must go by the result of Execute.
        EXPECT_EQ(dialog->Grund(), QString::fromUtf8(a.grund));
    }
}
