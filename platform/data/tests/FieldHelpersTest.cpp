#include "platform/data/FieldHelpers.h"
#include "platform/data/MemTable.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace data;

namespace {

TEST(FieldHelpers, FieldsAddedAtRunTimeReadAndWriteTheirColumns)
{
    MemTable t;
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
    EXPECT_FALSE(AddDateTimeField<StringField>(t, QStringLiteral("ANDERES"), FieldKind::Data));
    EXPECT_EQ(t.FindField(QStringLiteral("ANDERES")), nullptr);
    EXPECT_TRUE(AddDateTimeField<DateTimeField>(t, QStringLiteral("STEMPEL"), FieldKind::Calculated));

    EXPECT_EQ(nr->Name(), QStringLiteral("TAPostenNR"));
    EXPECT_EQ(name->DisplayLabel(), QStringLiteral("NAME"));
    EXPECT_EQ(name->Size(), 30);
    EXPECT_EQ(t.FieldByName(QStringLiteral("STEMPEL"))->FieldKind(), FieldKind::Calculated);

    t.CreateDataSet();
    t.AppendRecord({7, QStringLiteral("Huber"), true, 12.5, QDate(2024, 3, 15), QTime(14, 5, 30)});
    EXPECT_EQ(nr->AsInteger(), 7);
    EXPECT_EQ(name->AsString(), QStringLiteral("Huber"));
    EXPECT_TRUE(bezahlt->AsBoolean());
    EXPECT_EQ(t.FieldByName(QStringLiteral("DATUM"))->DisplayText(), QStringLiteral("15.03.24"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("ZEIT"))->DisplayText(), QStringLiteral("14:05"));

    t.Edit();
    EXPECT_FALSE(FieldValueChanged(*betrag));
    betrag->SetAsString(QStringLiteral("13,75"));
    name->SetAsString(QStringLiteral("Huber"));
    EXPECT_TRUE(FieldValueChanged(*betrag));
    EXPECT_FALSE(FieldValueChanged(*name)) << "the same value again is no change";
    t.Post();
    EXPECT_EQ(betrag->AsString(), QStringLiteral("13,75"));
}

} // namespace
