/*
 * Checks fields added at run time and the texts with which fields refuse a value. Each test
 * defines the columns of its own MemTable, opens it with CreateDataSet, appends one record and
 * then drives the fields through edits. A refusal arrives as an exception whose what() text is
 * compared in full, so German wording, number format and quoted field name are all under test. The
 * range tests list their inputs as ValueCase entries for expectRefusals, which cancels each edit
 * so that no case depends on the one before.
 */
#include "platform/data/FieldHelpers.h"
#include "platform/data/MemTable.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace data;

namespace {

TEST(FieldHelpers, FieldsAddedAtRunTimeReadAndWriteTheirColumns)
{
    MemTable t;
    // The object name has to be set before the fields are added, because it becomes the front part
    // of their component names: "TAPosten" and "NR" give "TAPostenNR".
    t.setObjectName(QStringLiteral("TAPosten"));
    t.FieldDefs().Add(QStringLiteral("NR"), FieldType::Integer);
    t.FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 30);
    t.FieldDefs().Add(QStringLiteral("BEZAHLT"), FieldType::Boolean);
    t.FieldDefs().Add(QStringLiteral("BETRAG"), FieldType::Currency);
    t.FieldDefs().Add(QStringLiteral("DATUM"), FieldType::Date);
    t.FieldDefs().Add(QStringLiteral("ZEIT"), FieldType::Time);

    IntegerField* nr = AddIntegerField(t, QStringLiteral("NR"), FieldKind::Data);
    StringField* name = AddStringField(t, QStringLiteral("NAME"), 30, FieldKind::Data);
    BooleanField* bezahlt = AddBooleanField(t, QStringLiteral("BEZAHLT"), FieldKind::Data);
    CurrencyField* betrag = AddCurrencyField(t, QStringLiteral("BETRAG"), FieldKind::Data);
    EXPECT_TRUE(AddDateTimeField<DateField>(t, QStringLiteral("DATUM"), FieldKind::Data));
    EXPECT_TRUE(AddDateTimeField<TimeField>(t, QStringLiteral("ZEIT"), FieldKind::Data));
    // A class that is no date or time field is turned down with false, and the next line makes
    // sure that no half-added field stays behind in the table.
    EXPECT_FALSE(AddDateTimeField<StringField>(t, QStringLiteral("ANDERES"), FieldKind::Data));
    EXPECT_EQ(t.FindField(QStringLiteral("ANDERES")), nullptr);
    // STEMPEL has no entry in FieldDefs. It is added as a calculated field, so the record appended
    // below carries six values for seven fields.
    EXPECT_TRUE(AddDateTimeField<DateTimeField>(t, QStringLiteral("STEMPEL"), FieldKind::Calculated));

    EXPECT_EQ(nr->Name(), QStringLiteral("TAPostenNR"));
    EXPECT_EQ(name->DisplayLabel(), QStringLiteral("NAME"));
    EXPECT_EQ(name->Size(), 30);
    EXPECT_EQ(t.FieldByName(QStringLiteral("STEMPEL"))->FieldKind(), FieldKind::Calculated);

    t.CreateDataSet();
    // The values go to the data fields in the order of their definitions, so this list must follow
    // the FieldDefs above.
    t.AppendRecord({7, QStringLiteral("Huber"), true, 12.5, QDate(2024, 3, 15), QTime(14, 5, 30)});
    EXPECT_EQ(nr->AsInteger(), 7);
    EXPECT_EQ(name->AsString(), QStringLiteral("Huber"));
    EXPECT_TRUE(bezahlt->AsBoolean());
    EXPECT_EQ(t.FieldByName(QStringLiteral("DATUM"))->DisplayText(), QStringLiteral("15.03.24"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("ZEIT"))->DisplayText(), QStringLiteral("14:05"));

    t.Edit();
    // Right after Edit nothing differs yet. The check compares values rather than noting
    // assignments, which is why writing "Huber" over "Huber" below still counts as unchanged while
    // 12.5 to 13,75 does not.
    EXPECT_FALSE(FieldValueChanged(*betrag));
    betrag->SetAsString(QStringLiteral("13,75"));
    name->SetAsString(QStringLiteral("Huber"));
    EXPECT_TRUE(FieldValueChanged(*betrag));
    EXPECT_FALSE(FieldValueChanged(*name)) << "the same value again is no change";
    t.Post();
    EXPECT_EQ(betrag->AsString(), QStringLiteral("13,75"));
}

// A message names a field by its display label, else by the caption its window's control gives it (asked
// when the message is made), else by its column name.
TEST(FieldHelpers, MessagesNameTheFieldByLabelThenControlCaptionThenColumn)
{
    MemTable t;
    t.FieldDefs().Add(QStringLiteral("KENNUNG"), FieldType::String, 1);
    t.FieldDefs().Add(QStringLiteral("STUNDEN"), FieldType::SmallInt);
    t.CreateDataSet();
    t.AppendRecord({QStringLiteral("A"), 40});
    Field* kennung = t.FieldByName(QStringLiteral("KENNUNG"));
    Field* stunden = t.FieldByName(QStringLiteral("STUNDEN"));
    // Tries one value in an edit of its own and returns the refusal text, or an empty text if the
    // value was taken. The Cancel runs in both cases, so the next call starts from the record as
    // appended.
    auto message = [&t](Field* f, const QVariant& v) {
        t.Edit();
        QString text;
        try {
            f->SetValue(v);
        } catch (const std::exception& e) {
            // The exception carries its text as UTF-8 bytes; reading them any other way would
            // garble the umlauts in the comparison.
            text = QString::fromUtf8(e.what());
        }
        t.Cancel();
        return text;
    };
    EXPECT_EQ(
        message(kennung, QStringLiteral("KH")),
        QStringLiteral("Der Text für Feld 'KENNUNG' ist 2 Zeichen lang, erlaubt sind höchstens 1 Zeichen."));
    QString caption = QStringLiteral("Mitarbeiterkennung");
    // The function captures the variable by reference, so a later change of caption shows up
    // without setting the control label again. The switch to "Nummer" below relies on this.
    kennung->SetControlLabel([&caption] { return caption; });
    stunden->SetControlLabel([] { return QStringLiteral("Wochenarbeitszeit"); });
    EXPECT_EQ(
        message(kennung, QStringLiteral("KH")),
        QStringLiteral("Der Text für Feld 'Mitarbeiterkennung' ist 2 Zeichen lang, erlaubt sind höchstens 1 "
                       "Zeichen."));
    // 40000 fits an int but not the 16-bit column, whose largest value is 32767. The range in the
    // message comes from the field type, as no range was set here.
    EXPECT_EQ(
        message(stunden, 40000),
        QStringLiteral("40000 ist kein gültiger Wert für Feld 'Wochenarbeitszeit'. Der erlaubte Bereich ist "
                       "-32768 bis 32767"));
    // A text that is no number at all gets a different message, and without a range of its own the
    // field names none in it.
    EXPECT_EQ(message(stunden, QStringLiteral("vierzig")),
              QStringLiteral("'vierzig' ist kein gültiger Integerwert für Feld 'Wochenarbeitszeit'"));
    caption = QStringLiteral("Nummer");
    EXPECT_EQ(kennung->DisplayName(), QStringLiteral("Nummer"));
    // the grids' titles keep the display label
    EXPECT_EQ(kennung->DisplayLabel(), QStringLiteral("KENNUNG"));
    // The display label read "KENNUNG" before this call too, but only as the default taken from
    // the column name, and that did not outrank the caption. A label set explicitly does.
    kennung->SetDisplayLabel(QStringLiteral("Kennung"));
    EXPECT_EQ(kennung->DisplayName(), QStringLiteral("Kennung"));
    // a control that is gone gives no caption
    caption.clear();
    // The label has to be emptied as well, since it would otherwise win before the empty caption
    // is even considered. With both gone only the column name is left.
    kennung->SetDisplayLabel(QString());
    EXPECT_EQ(kennung->DisplayName(), QStringLiteral("KENNUNG"));
}

// A value given to a field of the table and the message that refuses it (empty: it is stored); a
// refused value leaves the field as it was.
struct ValueCase
{
    const char* field;
    QVariant value;
    QString message;
};

// Takes the array by reference so that its length N is deduced and the loop covers exactly the
// cases listed. Each case gets its own Edit and Cancel, so an accepted value is thrown away again
// and cannot influence the next one.
template <std::size_t N> void expectRefusals(MemTable& t, const ValueCase (&faelle)[N])
{
    for (const auto& f : faelle) {
        Field* field = t.FieldByName(QString::fromLatin1(f.field));
        // Read before Edit, as the reference for the check that a refused value left no trace.
        const QVariant before = field->Value();
        t.Edit();
        QString message;
        try {
            field->SetValue(f.value);
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(message, f.message) << f.field << " " << f.value.toString().toStdString();
        // An accepted value may well differ from the old one, so the comparison makes sense only
        // where a refusal is expected.
        if (!f.message.isEmpty()) {
            EXPECT_EQ(field->Value(), before) << f.field;
        }
        t.Cancel();
    }
}

// A number outside what its field holds is refused with the field's name and the range; nothing is
// stored. Amounts hold what the program's money arithmetic holds, exact decimals what their precision
// leaves beside the decimals.
TEST(FieldHelpers, NumbersOutsideTheirFieldsRangeAreRefused)
{
    MemTable t;
    t.FieldDefs().Add(QStringLiteral("BETRAG"), FieldType::Currency);
    t.FieldDefs().Add(QStringLiteral("MENGE"), FieldType::Float);
    t.FieldDefs().Add(QStringLiteral("PREIS"), FieldType::BCD, 2);
    t.CreateDataSet();
    t.AppendRecord({1.5, 2.5, 3.5});
    Field* betrag = t.FieldByName(QStringLiteral("BETRAG"));
    betrag->SetControlLabel([] { return QStringLiteral("Bruttopauschale"); });
    auto* preis = static_cast<FloatField*>(t.FieldByName(QStringLiteral("PREIS")));
    // Nine digits in all, two of them decimals, leave seven before the comma: 9999999,99 is the
    // largest price and 10000000 is one digit too long. The static_cast is unchecked and relies on
    // a BCD column having a FloatField.
    preis->SetPrecision(9);
    const QString geld =
        QStringLiteral("Der erlaubte Bereich ist -922.337.203.685.477,00 bis 922.337.203.685.477,00");
    // Texts and numbers take different ways into the message: a typed text is quoted as entered,
    // while the double -1e16 is formatted first and appears as "-1E16". The amount 922337203685477
    // is the upper bound itself and is still accepted. MENGE has no bound that 1e300 would exceed.
    const ValueCase faelle[] = {
        {"BETRAG", QStringLiteral("99999999999999999999"),
         QStringLiteral("99999999999999999999 ist kein gültiger Wert für Feld 'Bruttopauschale'. ") + geld},
        {"BETRAG", QStringLiteral("922337203685477"), {}},
        {"BETRAG", -1e16, QStringLiteral("-1E16 ist kein gültiger Wert für Feld 'Bruttopauschale'. ") + geld},
        {"BETRAG", QStringLiteral("12a"),
         QStringLiteral("'12a' ist kein gültiger Gleitkommawert für Feld "
                        "'Bruttopauschale'")},
        {"MENGE", 1e300, {}},
        {"PREIS", QStringLiteral("9999999,99"), {}},
        {"PREIS", QStringLiteral("10000000"),
         QStringLiteral("10000000 ist kein gültiger Wert für Feld 'PREIS'. Der erlaubte Bereich ist "
                        "-9.999.999,99 bis 9.999.999,99")},
    };
    expectRefusals(t, faelle);
}

// A field with a range of its own refuses what lies outside it, and a text that is no number, naming
// its label and that range; a date typed into it is no number of thousands. Nothing is stored.
TEST(FieldHelpers, AFieldsOwnRangeIsNamedWithEveryRefusal)
{
    MemTable t;
    t.FieldDefs().Add(QStringLiteral("AKONTO"), FieldType::Currency);
    t.FieldDefs().Add(QStringLiteral("SPESEN"), FieldType::Currency);
    t.FieldDefs().Add(QStringLiteral("JAHRE"), FieldType::SmallInt);
    t.CreateDataSet();
    t.AppendRecord({10.0, 5.0, 1});
    // Each entry gives column, lowest and highest value. The highest value belongs to the range:
    // JAHRE takes 30 and refuses 31.
    SetValueRanges(t, {{"AKONTO", -9999999.99, 9999999.99}, {"SPESEN", 0, 9999.99}, {"JAHRE", 0, 30}});
    t.FieldByName(QStringLiteral("AKONTO"))->SetControlLabel([] { return QStringLiteral("Saldo aus Vorpr."); });
    t.FieldByName(QStringLiteral("SPESEN"))->SetControlLabel([] { return QStringLiteral("Mahnspesen"); });
    t.FieldByName(QStringLiteral("JAHRE"))->SetControlLabel([] { return QStringLiteral("Alle … Jahre"); });
    const QString saldo = QStringLiteral(" für Feld 'Saldo aus Vorpr.'. Der erlaubte Bereich ist -9.999.999,99 bis "
                                         "9.999.999,99");
    // Bounds are printed in the manner of the field, so the 0 of an amount reads "0,00" while the
    // 0 of the whole-number field JAHRE reads "0".
    const QString spesen = QStringLiteral(" für Feld 'Mahnspesen'. Der erlaubte Bereich ist 0,00 bis 9.999,99");
    const QString jahre = QStringLiteral(" für Feld 'Alle … Jahre'. Der erlaubte Bereich ist 0 bis 30");
    // The first two texts hold the same digits. In "31.022.026" the points separate groups of
    // three, so it is the number 31022026 and fails on the range. In "31.02.2026" the groups have
    // two and four digits, so it is no number at all and must not be taken for 31022026.
    const ValueCase faelle[] = {
        {"AKONTO", QStringLiteral("31.02.2026"), QStringLiteral("'31.02.2026' ist kein gültiger Gleitkommawert") + saldo},
        {"AKONTO", QStringLiteral("31.022.026"), QStringLiteral("31.022.026 ist kein gültiger Wert") + saldo},
        {"AKONTO", QStringLiteral("-1.234,50"), {}},
        {"SPESEN", QStringLiteral("-5"), QStringLiteral("-5 ist kein gültiger Wert") + spesen},
        {"SPESEN", QStringLiteral("abc"), QStringLiteral("'abc' ist kein gültiger Gleitkommawert") + spesen},
        {"SPESEN", -0.01, QStringLiteral("-0,01 ist kein gültiger Wert") + spesen},
        {"SPESEN", QStringLiteral("12,50"), {}},
        {"JAHRE", QStringLiteral("-3"), QStringLiteral("-3 ist kein gültiger Wert") + jahre},
        {"JAHRE", QStringLiteral("31"), QStringLiteral("31 ist kein gültiger Wert") + jahre},
        {"JAHRE", QStringLiteral("drei"), QStringLiteral("'drei' ist kein gültiger Integerwert") + jahre},
        {"JAHRE", QStringLiteral("30"), {}},
    };
    expectRefusals(t, faelle);
}

} // namespace
