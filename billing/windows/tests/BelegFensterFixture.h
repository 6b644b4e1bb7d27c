#pragma once

// The ledger windows on a fresh database per test: the program's message module, connection and error
// module, message boxes that note their texts and give the test's answer, a registry of the test's own
// (grid layouts, tips), the windows registered as the program registers them, and committed bookings of
// the customer account (2000 "Kunden"):
//   10.01.2024 firm 1  2000 an 4010  120,00 (20,00 VAT)  "Jänner"
//   15.02.2024 firm 1  2000 an 4010   60,00 (10,00 VAT)  "Kehrung"         customer K1
//   15.02.2024 firm 2  2700 an 2000   30,00              "Zahlung O'Brien"
//   20.02.2024 firm 1  2000 an 4010   12,00 (2,00 VAT)   "Messung"
#include "billing/core/DatenBuchkonto.h"
#include "billing/windows/BillingWindowsClasses.h"
#include "components/controls/ZPDBComponent.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class BelegFensterFixture : public ::testing::Test
{
public:
    std::unique_ptr<schema::testing::SchemaTestDatabase> temp;
    QTemporaryDir logDir;
    QTemporaryDir registryDir;
    std::unique_ptr<TMM> mm;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TDMErrorHandling> errors;
    QStringList boxes;
    int answer = mrYes;

    void SetUp() override
    {
        temp = std::make_unique<schema::testing::SchemaTestDatabase>();
        buche("10.01.2024", 1, 159, 164, 100, 20, "S", "Jänner", "");
        buche("15.02.2024", 1, 159, 164, 50, 10, "S", "Kehrung", "K1");
        buche("15.02.2024", 2, 153, 159, 30, 0, "H", "Zahlung O''Brien", "");
        buche("20.02.2024", 1, 159, 164, 10, 2, "S", "Messung", "");
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        mm = std::make_unique<TMM>();
        TDMErrorHandling::SetLogFolderFunction([this] { return logDir.path(); });
        errors.reset(CreateDataModule<TDMErrorHandling>());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        errors->SetTransaction(&connection->Transaction());
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answer;
        });
        RegisterBillingWindowsClasses();
    }
    void TearDown() override
    {
        UnregisterWindowClass(QStringLiteral("TFOBuchKonto"));
        UnregisterWindowClass(QStringLiteral("TDLGKontenEinstellen"));
        UnregisterWindowClass(QStringLiteral("TFOBeleg"));
        // Windows closed with Free go in the event loop.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetMessageDlgFunction(nullptr);
        errors.reset();
        connection.reset();
        TDMErrorHandling::SetLogFolderFunction(nullptr);
        mm.reset();
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        temp.reset();
    }

    // A booking as the programs make it, committed.
    void buche(const char* datum, int firma, int soll, int haben, double netto, double ust, const char* art,
               const char* text, const char* kunde)
    {
        temp->db().executeImmediate(
            QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('bk', %1, %2, '%3', %4, %5, %6, 'B', '%7', '', "
                           "'%8', NULL, NULL, '%9')")
                .arg(soll)
                .arg(haben)
                .arg(QString::fromLatin1(datum))
                .arg(firma)
                .arg(netto)
                .arg(ust)
                .arg(QString::fromUtf8(text), QString::fromLatin1(kunde), QString::fromLatin1(art)));
    }
    // What another user sees: only committed work.
    QVariantList committed(const QString& sql)
    {
        auto reader = temp->attachAnother();
        return fb::testing::firstColumn(*reader, sql);
    }

    // Runs the event loop until the ledger's timer has ticked (at most five seconds).
    static bool geladen(TDMBuchkonto* dm)
    {
        return QTest::qWaitFor([dm] { return !dm->ZPTimer->Enabled(); }, 5000);
    }
    // The TEXT of every row the ledger shows.
    static QStringList texte(TDMBuchkonto* dm)
    {
        QStringList list;
        data::DataSet* ds = dm->TABuchung;
        if (!ds->Active()) return list;
        const QVariant id = NamedValue(ds, "ID");
        for (ds->First(); !ds->Eof(); ds->Next())
            list << NamedText(ds, "TEXT");
        ds->Locate(QStringLiteral("ID"), id);
        return list;
    }

    // The first shown top-level window of the class.
    template <class W> static W* shown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
        return nullptr;
    }
    // Runs Step in the event loop of the modal window of class W that the caller is about to show.
    template <class W> static void whenShown(std::function<void(W*)> Step)
    {
        QTimer::singleShot(0, [Step] {
            W* w = shown<W>();
            if (w) {
                QApplication::setActiveWindow(w);
                Step(w);
            } else {
                ADD_FAILURE() << "kein Fenster " << W::staticMetaObject.className();
                if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            }
        });
    }
    // The layout faults of a shown window, and its picture under build/screenshots/.
    static QStringList faultsAndScreenshot(QWidget* window, const QString& name)
    {
        const QString dir = ruvexa::BuiltFile("screenshots");
        QDir().mkpath(dir);
        window->grab().save(dir + u'/' + name + QStringLiteral(".png"));
        return layouttest::LayoutFaults(window);
    }
};
