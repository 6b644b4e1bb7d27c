/*
 * Builds the list of field migrations and looks them up by task name. Nothing here touches a
 * database: the result only describes rows, moves and markers. The small helpers make the common
 * steps, buildMigrations assembles them into tasks, and FieldMigrations keeps the one list that
 * FindFieldMigration searches. The order of steps within a task matters, because later steps fill
 * columns that earlier ones have emptied.
 */
#include "admin/DBTaskMigrations.h"

namespace {

TMoveStep toColumn(const char* source, const char* target, TMoveWhen when)
{
    return {TMoveKind::MoveToColumn, QString::fromUtf8(source), QString::fromUtf8(target), when, {}, {}};
}
TMoveStep toEntry(const char* source, const char* entry, TMoveWhen when)
{
    return {TMoveKind::MoveToEntry, QString::fromUtf8(source), QString::fromUtf8(entry), when, {}, {}};
}
// The step leaves its source column alone, so several of them can test the same column in turn.
TMoveStep setWhen(const char* source, const char* match, const char* target, const char* value)
{
    return {TMoveKind::SetWhenColumn, QString::fromUtf8(source), QString::fromUtf8(target), TMoveWhen::Always,
            QString::fromUtf8(value), {QString::fromUtf8(match)}};
}
// The empty source is what makes the step unconditional.
TMoveStep setAlways(const char* target, const char* value)
{
    return {TMoveKind::SetWhenColumn, {}, QString::fromUtf8(target), TMoveWhen::Always, QString::fromUtf8(value), {}};
}

QList<TMigration> buildMigrations()
{
    using W = TMoveWhen;
    QList<TMigration> all;

    all.append({QStringLiteral("KORRFELD_KÄRNTEN"),
                TMigrationTable::Feuerstaette,
                QStringLiteral("WHERE COALESCE(Frei1, Frei2, Frei3, Frei4, Frei5, Frei6) IS NOT NULL\n"
                               "AND (Frei1='J' OR FREI1='N' OR Frei2='J' OR FREI2='N')"),
                {toColumn("FREI1", "B08", W::JaNein), toColumn("FREI2", "B14", W::JaNein),
                 toColumn("FREI3", "FREI16", W::NotNull), toEntry("FREI4", "VBOK", W::JaNein),
                 toEntry("FREI5", "SP Jahr", W::NotNull), toEntry("FREI6", "Anzahl Abgasanlagen", W::NotNull),
                 toEntry("FREI7", "Anzahl Feuerstätten", W::NotNull)},
                QStringLiteral("KORRFELD_KÄRNTEN"),
                QStringLiteral("1")});

    // Second stage of the migration above, which fills B14 from FREI2. Both use the same marker
    // name, with value 1 for the first stage and 2 for this one.
    all.append({QStringLiteral("KORRFELD_KÄRNTEN2"),
                TMigrationTable::Feuerstaette,
                QStringLiteral("WHERE B14 IS NOT NULL AND B11 IS NULL"),
                {{TMoveKind::CopyToColumn, QStringLiteral("B14"), QStringLiteral("B11"), W::JaNein, {}, {}}},
                QStringLiteral("KORRFELD_KÄRNTEN"),
                QStringLiteral("2")});

    // 'AGA RÖ' is the common start of both entry names, so one condition finds rows holding
    // either.
    all.append({QStringLiteral("KORRFELD_STMK"),
                TMigrationTable::Rauchfang,
                QStringLiteral("WHERE (StringFeld CONTAINING 'AGA RÖ')\n"
                               "AND (LageKehrtuer IS NULL OR LagePutztuer IS NULL )"),
                {{TMoveKind::ColumnFromEntry, QStringLiteral("AGA RÖoben"), QStringLiteral("LAGEKEHRTUER"), W::Always, {}, {}},
                 {TMoveKind::ColumnFromEntry, QStringLiteral("AGA RÖunten"), QStringLiteral("LAGEPUTZTUER"), W::Always, {}, {}}},
                QStringLiteral("KORRFELD_STMK"),
                QStringLiteral("1")});

    // A column is emptied into its entry before another value moves in. With FREI3 = "x" and FREI9
    // = "y", "y" goes to the entry "Heizungskreislauf Anmerkung" first, then FREI9 becomes "x" and
    // FREI3 null; in reverse order "y" would be lost. The same holds for B14 to B11 and FREI4 to
    // FREI10, and for B02, B06 and B07, whose old contents must be gone before the status steps
    // write "J" there.
    QList<TMoveStep> ooe{
        toEntry("B01", "Lagerbehälter dicht", W::NotEmpty), toEntry("B02", "Auffangwanne dicht", W::NotEmpty),
        toEntry("B03", "Leitung dicht", W::NotEmpty), toEntry("B04", "Leitung doppelwandig", W::NotEmpty),
        toEntry("B05", "Brenner OK", W::NotEmpty), toEntry("B06", "Kessel OK", W::NotEmpty),
        toEntry("B07", "Brennstoffzuführung OK", W::NotEmpty), toEntry("B08", "Brennstofflagerung OK", W::NotEmpty),
        toEntry("B09", "Heizungskreislauf OK", W::NotEmpty), toEntry("B10", "Aufstellungsraum OK", W::NotEmpty),
        toEntry("B11", "Feuerstätte OK", W::NotEmpty),
        toColumn("B14", "B11", W::NotEmpty),
        toEntry("FREI1", "Einheit Lagermenge", W::NotEmpty), toEntry("FREI9", "Heizungskreislauf Anmerkung", W::NotEmpty),
        toColumn("FREI3", "FREI9", W::NotEmpty), toEntry("FREI10", "Aufstellungsraum Anmerkung", W::NotEmpty),
        toColumn("FREI4", "FREI10", W::NotEmpty), toEntry("FREI5", "Brenner Anmerkung", W::NotEmpty),
        toEntry("FREI6", "Kessel Anmerkung", W::NotEmpty), toEntry("FREI7", "Brennstoffzuführung Anmerkung", W::NotEmpty),
        toEntry("FREI8", "Brennstofflagerung Anmerkung", W::NotEmpty), toEntry("FREI11", "Feuerstätte Anmerkung", W::NotEmpty),
        toColumn("FREI14", "FREI16", W::NotEmpty), toColumn("FREI15", "FREI17", W::NotEmpty),
        toEntry("FREI12", "Behörde", W::NotEmpty), toEntry("FREI13", "Geschäftszahl", W::NotEmpty),
        setWhen("ANLAGENSTATUS", "1", "B06", "J"), setWhen("ANLAGENSTATUS", "2", "B07", "J"),
        setWhen("ANLAGENSTATUS", "3", "B02", "J")};
    const char* const heating[] = {"Außenkonvektoren", "Selche", "Nicht benutzt", "Erdwärme", "Fernwärme"};
    // The position in the array gives the status: i = 3 makes "7", which sets B08 to "J" and FREI4
    // to "Erdwärme". The bound must match the array's length, and a new name at the end takes
    // status 9.
    for (int i = 0; i < 5; ++i) {
        const QByteArray status = QByteArray::number(4 + i);
        ooe.append(setWhen("ANLAGENSTATUS", status.constData(), "B08", "J"));
        ooe.append(setWhen("ANLAGENSTATUS", status.constData(), "FREI4", heating[i]));
    }
    // This move sets ANLAGENSTATUS to null, so it has to follow all the steps that test it.
    ooe.append(toEntry("ANLAGENSTATUS", "Weitere Heizsysteme", W::NotEmpty));
    // Marks the row as converted: with WASSERGEHALT at 1 it no longer meets the task's condition.
    // A second pass over the same row would push the new B11 into the entry meant for the old one.
    ooe.append(setAlways("WASSERGEHALT", "1"));
    all.append({QStringLiteral("KORRFELD_OOE"), TMigrationTable::Feuerstaette,
                QStringLiteral("WHERE COALESCE(Wassergehalt, 0)=0"), ooe, QStringLiteral("KORRFELD_OOE"),
                QStringLiteral("1")});

    // Uses the same WASSERGEHALT mark as the task above, so a row converted by either is skipped
    // by both. An entry text outside the two match lists leaves B11 unchanged.
    all.append({QStringLiteral("KORRFELD_BGLD"),
                TMigrationTable::Feuerstaette,
                QStringLiteral("WHERE COALESCE(Wassergehalt, 0)=0"),
                {toEntry("Z06", "Nutzfläche", W::NotNull),
                 {TMoveKind::SetWhenEntry, QStringLiteral("Typenschild ok"), QStringLiteral("B11"), W::Always,
                  QStringLiteral("J"), {QStringLiteral("Ja"), QStringLiteral("J")}},
                 {TMoveKind::SetWhenEntry, QStringLiteral("Typenschild ok"), QStringLiteral("B11"), W::Always,
                  QStringLiteral("N"), {QStringLiteral("Nein"), QStringLiteral("N")}},
                 setAlways("WASSERGEHALT", "1")},
                QStringLiteral("KORRFELD_BGLD"),
                QStringLiteral("1")});
    return all;
}

} // namespace

const QList<TMigration>& FieldMigrations()
{
    // Built on the first call and kept until the program ends, which keeps the pointers from
    // FindFieldMigration valid; callers must not delete them.
    static const QList<TMigration> all = buildMigrations();
    return all;
}

const TMigration* FindFieldMigration(const QString& Task)
{
    for (const TMigration& m : FieldMigrations())
        if (m.Task == Task) return &m;
    return nullptr;
}
