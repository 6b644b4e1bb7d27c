// "Kontaktprioritäten" headless on a real database: the ranking lists, their reordering, the answer to
// the selection request and the settings kept across closing and reopening; a screenshot of the window
// goes to build/screenshots/.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/controls/ZPFormStorage.h"
#include "customers/persons/FormKontakte.h"
#include "customers/persons/FrameKontakte.h"
#include "customers/persons/PersonClasses.h"
#include "foundation/errors/MessageIds.h"
#include "platform/core/BuildPaths.h"
#include "platform/registry/Registry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class KontakteWindowTest : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        for (const char* sql : {"INSERT INTO KONTAKTART (ID, BEZEICHNUNG) VALUES (3, 'Hausverwaltung')",
                                "INSERT INTO KONTAKTART (ID, BEZEICHNUNG) VALUES (4, 'Installateur')",
                                "INSERT INTO KONTAKTART (ID, BEZEICHNUNG) VALUES (5, 'Hausmeister')",
                                "INSERT INTO KONTAKTART (ID, BEZEICHNUNG) VALUES (6, 'Eigentümer')"})
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    QTemporaryDir registryDir;
    QPointer<TFOKontakte> window;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        window = open();
    }
    void TearDown() override
    {
        delete window.data();
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        CustomerDatabaseTest::TearDown();
    }

    TFOKontakte* open()
    {
        auto* w = TFOVater::CreateForm<TFOKontakte>();
        w->ZPSource()->SetMessageHandler(bus.get());
        return w;
    }
    TFRKontakte* frame() const { return window->FRKontakte; }
    QListWidget* list(int n) const { return frame()->CLKontakte[n - 1]; }
    // "Name+" for a ticked entry, "Name" for an unticked one, from the top.
    QStringList entries(int n) const
    {
        QStringList out;
        for (int i = 0; i < list(n)->count(); ++i)
            out << list(n)->item(i)->text() + (list(n)->item(i)->checkState() == Qt::Checked ? s("+") : s(""));
        return out;
    }
    QList<int> ranking(int n) const
    {
        return {frame()->GetKontakt1(n), frame()->GetKontakt2(n), frame()->GetKontakt3(n), frame()->GetKontakt4(n),
                frame()->GetKontakt5(n)};
    }
    void tick(int n, int row, bool on = true)
    {
        list(n)->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    void pressOn(int n, int row)
    {
        QListWidget* l = list(n);
        QTest::mousePress(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
        QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    QVariant askSelection()
    {
        TZPMessage m;
        m.Msg = MSG_GET_SELECTION_SQL;
        bus->Dispatch(m);
        return m.Result == 1 ? m.Value : QVariant();
    }
};

} // namespace

TEST_F(KontakteWindowTest, ControlsAndDefaults)
{
    EXPECT_EQ(window->windowTitle(), s("Kontaktprioritäten"));
    EXPECT_EQ(frame()->LBTitel->text(), s("  Priorität der Kontaktarten:"));
    EXPECT_EQ(frame()->EDAnzahl[0]->toolTip(), s("Anzahl der Kontakte, die erstellt werden falls vorhanden"));
    EXPECT_EQ(list(2)->toolTip(), s("Priorität durch Drag&Drop festlegen! Nur angeklickte Kontakte werden verwendet"));
    // Property contacts rank the occupant first, customer contacts the customer, one of each.
    EXPECT_EQ(entries(1), (QStringList{"Objekt+", "Kunde", "Hausverwaltung", "Installateur", "Hausmeister",
                                       "Eigentümer"}));
    EXPECT_EQ(entries(2), (QStringList{"Kunde+", "Objekt", "Hausverwaltung", "Installateur", "Hausmeister",
                                       "Eigentümer"}));
    EXPECT_EQ(askSelection(), (QVariantList{1, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0}));

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + s("/fo-kontakte.png")));
}

TEST_F(KontakteWindowTest, SixTickedKindsUseTheFirstFive)
{
    for (int row = 0; row < 6; ++row) tick(1, row);
    EXPECT_EQ(ranking(1), (QList<int>{1, 2, 3, 4, 5}));
    tick(1, 2, false);
    EXPECT_EQ(ranking(1), (QList<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(ranking(2), (QList<int>{2, 0, 0, 0, 0})) << "the other list stays";
}

TEST_F(KontakteWindowTest, AVanishedKindIsNotShownAndLeavesWithTheNextTick)
{
    frame()->SetKontakte(2, 5, 99, 3, 0, 0);
    EXPECT_EQ(entries(2), (QStringList{"Hausmeister+", "Hausverwaltung+", "Objekt", "Kunde", "Installateur",
                                       "Eigentümer"}));
    EXPECT_EQ(ranking(2), (QList<int>{5, 99, 3, 0, 0})) << "kept until the list is read back";
    tick(2, 3);
    EXPECT_EQ(ranking(2), (QList<int>{5, 3, 2, 0, 0}));
}

TEST_F(KontakteWindowTest, DraggingReordersWithinTheSameListOnly)
{
    frame()->SetKontakte(1, 1, 3, 0, 0, 0);
    ASSERT_EQ(entries(1).mid(0, 3), (QStringList{"Objekt+", "Hausverwaltung+", "Kunde"}));
    EXPECT_TRUE(frame()->ListDragOver(1, list(1)));
    EXPECT_FALSE(frame()->ListDragOver(1, list(2)));
    EXPECT_FALSE(frame()->ListDragOver(1, nullptr));

    pressOn(1, 1);
    frame()->ListDragDrop(1, 0);
    EXPECT_EQ(entries(1).mid(0, 3), (QStringList{"Hausverwaltung+", "Objekt+", "Kunde"}));
    EXPECT_EQ(ranking(1), (QList<int>{3, 1, 0, 0, 0}));

    // A drop from outside the list (no drag source of its own) moves nothing.
    pressOn(1, 2);
    QMimeData mime;
    const QPoint onTop = list(1)->visualItemRect(list(1)->item(0)).center();
    QDropEvent drop(QPointF(onTop), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list(1)->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(ranking(1), (QList<int>{3, 1, 0, 0, 0}));

    // The unticked "Kunde" dragged to the top changes the order of the list, not the ranking.
    frame()->ListDragDrop(1, 0);
    EXPECT_EQ(entries(1).mid(0, 3), (QStringList{"Kunde", "Hausverwaltung+", "Objekt+"}));
    EXPECT_EQ(ranking(1), (QList<int>{3, 1, 0, 0, 0}));
}

TEST_F(KontakteWindowTest, AnswersTheSelectionRequest)
{
    frame()->SetAnzahl(1, 3);
    frame()->SetKontakte(1, 1, 4, 5, 0, 0);
    frame()->SetAnzahl(2, 2);
    frame()->SetKontakte(2, 2, 6, 0, 0, 0);
    EXPECT_EQ(askSelection(), (QVariantList{3, 1, 4, 5, 0, 0, 2, 2, 6, 0, 0, 0}));
    delete window.data();
    EXPECT_FALSE(askSelection().isValid()) << "no answer without the window";
}

TEST_F(KontakteWindowTest, RankingSurvivesClosingAndReopening)
{
    window->show();
    frame()->SetAnzahl(1, 4);
    frame()->SetKontakte(1, 3, 1, 0, 0, 0);
    frame()->SetAnzahl(2, 2);
    tick(2, 2); // "Hausverwaltung" after "Kunde"
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "closing frees the window";

    window = open();
    EXPECT_EQ(askSelection(), (QVariantList{1, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0})) << "not restored before shown";
    window->show();
    EXPECT_EQ(askSelection(), (QVariantList{4, 3, 1, 0, 0, 0, 2, 2, 3, 0, 0, 0}));
    EXPECT_EQ(entries(1).mid(0, 2), (QStringList{"Hausverwaltung+", "Objekt+"}));
    EXPECT_EQ(window->FormStorage()->StoredValue(s("KKontakt2")).toInt(), 3);
}

TEST_F(KontakteWindowTest, OpensThroughTheWindowFactory)
{
    RegisterPersonClasses();
    QWidget* w = CreateWindowOfClass(s("TFOKontakte"), nullptr);
    ASSERT_NE(qobject_cast<TFOKontakte*>(w), nullptr);
    delete w;
}
