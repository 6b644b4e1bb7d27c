// The office week's master data: an employee and a tariff for services, each made through its window as
// a clerk makes it and checked in the database.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace clerk;

namespace officeweek {

// F5 opens the address dialog with the proposed code; the clerk takes it and types the name; in the
// window the employment type and the weekly hours; F2.
void employee(OfficeWeek& week)
{
    QWidget* window = week.openFromMenu("MENMitarbeiter", "TFOMitarbeiter");
    ASSERT_NE(window, nullptr);
    QString code;
    {
        ModalAnswer address([&](QWidget* modal) {
            auto* dialog = qobject_cast<TEINPersonBezeichnung*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            code = dialog->FRNummer->EDNummer->text();
            typeInto(dialog->FRPerson->EDName1, QStringLiteral("Leitner"));
            typeInto(dialog->FRPerson->EDVorname, QStringLiteral("Josef"));
            week.screenshot(QStringLiteral("mitarbeiter-adresse"));
            click(dialog->FRPerson->BtnSpeichern);
        });
        press(Qt::Key_F5);
        ASSERT_TRUE(address.Given()) << "no address dialog";
    }
    bringToFront(window);
    EXPECT_EQ(code.size(), 1) << code.toStdString();
    EXPECT_NE(code, QStringLiteral("?"));
    // A new installation has no employment types: the one typed becomes the first.
    click(window->findChild<QWidget*>(QStringLiteral("CBAnstellungstyp")));
    typeHere(QStringLiteral("Geselle"));
    press(Qt::Key_Tab);
    auto* stunden = window->findChild<QLineEdit*>(QStringLiteral("EDWochenstunden"));
    ASSERT_NE(stunden, nullptr);
    click(stunden);
    stunden->selectAll();
    typeHere(QStringLiteral("38"));
    press(Qt::Key_Tab);
    week.screenshot(QStringLiteral("mitarbeiter"));
    press(Qt::Key_F2);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    const QString where =
        QStringLiteral(" FROM MITARBEITER M JOIN PERSON P ON P.ID = M.PERSON WHERE M.BEZEICHNUNG = '%1'")
            .arg(code);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT P.NAME1") + where).toString(), QStringLiteral("Leitner"));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT P.VORNAME") + where).toString(), QStringLiteral("Josef"));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT M.WOCHENSTUNDEN") + where).toInt(), 38);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT M.AKTIV") + where).toString(), QStringLiteral("J"));
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT F.NAME FROM MITARBEITER M JOIN FIX F ON F.TYP = 14 AND F.WERT = "
                                   "M.ANSTELLUNGSTYP WHERE M.BEZEICHNUNG = '%1'")
                        .arg(code))
            .toString(),
        QStringLiteral("Geselle"));
    week.employee = code;
    closeWindow(window);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
}

// F5, the number typed where the "?" stands, the name, "für Leistungen verw." seen ticked; on "Preise" a
// row (F6) with the main amount typed into the grid; F2.
void tariff(OfficeWeek& week)
{
    QWidget* window = week.openFromMenu("MENTarifVerwaltung", "TFOTarifArtikel");
    ASSERT_NE(window, nullptr);
    press(Qt::Key_F5);
    typeHere(QStringLiteral("KW1"));
    typeInto(window->findChild<QWidget*>(QStringLiteral("EDNAME")), QStringLiteral("Kehrung Wohnhaus"));
    auto* fuerLeistung = window->findChild<TZPDBCheckBox*>(QStringLiteral("CBFUERLEISTUNG"));
    ASSERT_NE(fuerLeistung, nullptr);
    // A tariff made here is for services from the start; the clerk sees the box ticked and leaves it.
    EXPECT_TRUE(fuerLeistung->isVisible() && fuerLeistung->isEnabled()) << "für Leistungen verw.";
    EXPECT_EQ(fuerLeistung->checkState(), Qt::Checked) << "für Leistungen verw.";
    week.screenshot(QStringLiteral("tarif-stamm"));
    EXPECT_TRUE(clickTab(window, QStringLiteral("Preise")));
    press(Qt::Key_F6);
    typeHere(QStringLiteral("52"));
    press(Qt::Key_Return);
    week.screenshot(QStringLiteral("tarif-preise"));
    press(Qt::Key_F2);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_EQ(week.stored("SELECT NAME FROM TARIF WHERE TARIFNR = 'KW1'").toString(),
              QStringLiteral("Kehrung Wohnhaus"));
    EXPECT_EQ(week.stored("SELECT FUERLEISTUNG FROM TARIF WHERE TARIFNR = 'KW1'").toString(),
              QStringLiteral("J"));
    EXPECT_EQ(week.stored("SELECT AKTIVIERT FROM TARIF WHERE TARIFNR = 'KW1'").toString(),
              QStringLiteral("J"));
    EXPECT_EQ(week.stored("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF = 'KW1' AND HAUPTBETRAG = 52").toInt(),
              1);
    week.tariff = QStringLiteral("KW1");

    // The clerk looks the tariff up by its number in the window's own search line: it is found, and no
    // message comes up.
    auto* search = window->findChild<QWidget*>(QStringLiteral("DBIdent1"));
    ASSERT_NE(search, nullptr);
    click(search);
    typeHere(week.tariff);
    press(Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_EQ(week.stored("SELECT COUNT(*) FROM TARIF WHERE TARIFNR = 'KW1'").toInt(), 1);
    closeWindow(window);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
}

} // namespace officeweek
