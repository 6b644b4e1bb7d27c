/*
 * Checks the message table and its lookup functions from three sides. The whole id range from 0 to
 * 127 is probed for presence, chosen entries are compared by name, payload kind and answer flag,
 * and the two payload readers get good and malformed values. The tests share no state and can run
 * in any order.
 */
#include "foundation/errors/MessageIds.h"

#include <gtest/gtest.h>
#include <set>

TEST(MessageIds, TableHoldsTheHundredAndNineBusIdsInOrder)
{
    const auto table = MessageTable();
    ASSERT_EQ(table.size(), 109u);
    EXPECT_EQ(table.front().Id, 1);
    EXPECT_EQ(table.back().Id, 126);
    // The gaps account for the table size: 126 possible ids less these 17 leave the 109 entries
    // asserted above.
    const std::set<int> neverOnTheBus = {13, 42,  50,  55,  56,  57,  71,  72, 74,
                                         78, 110, 111, 113, 114, 116, 124, 125};
    // Comparing two truth values checks both directions: a listed gap must have no entry, and an
    // id outside the list must have one.
    for (int id = 1; id <= 126; ++id)
        EXPECT_EQ(FindMessageInfo(id) == nullptr, neverOnTheBus.count(id) == 1) << id;
    EXPECT_EQ(FindMessageInfo(0), nullptr);
    EXPECT_EQ(FindMessageInfo(127), nullptr);
}

TEST(MessageIds, NamesAndPayloadsOfSomeIds)
{
    struct Case
    {
        int id;
        const char* name;
        TMessagePayload payload;
        bool answered;
    } cases[] = {
        {MSG_TOOLBAR_VISIBLE, "MSG_TOOLBAR_VISIBLE", TMessagePayload::None, false},
        {MSG_MODIFIED, "MSG_MODIFIED", TMessagePayload::Integer, false},
        {MSG_LOCATE, "MSG_LOCATE", TMessagePayload::Array, false},
        {MSG_OPTION_CHANGED, "MSG_OPTION_CHANGED", TMessagePayload::Option, false},
        {MSG_OPTION_INIT, "MSG_OPTION_INIT", TMessagePayload::Option, false},
        {MSG_GET_CURRENT_KEY, "MSG_GET_CURRENT_KEY", TMessagePayload::Text, true},
        {MSG_SEARCH_PANEL, "MSG_SEARCH_PANEL", TMessagePayload::Flag, false},
        {MSG_PDF_FORM, "MSG_PDF_FORM", TMessagePayload::Text, false},
        {MSG_TERMINE_UPDATE, "MSG_TERMINE_UPDATE", TMessagePayload::None, false},
    };
    for (const Case& c : cases) {
        const TMessageInfo* info = FindMessageInfo(c.id);
        // Fatal on purpose, because the pointer is dereferenced in the lines that follow.
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_STREQ(info->Name, c.name);
        EXPECT_STREQ(MessageName(c.id), c.name);
        EXPECT_EQ(info->Payload, c.payload) << c.name;
        EXPECT_EQ(info->Answered, c.answered) << c.name;
    }
    EXPECT_EQ(MSG_OPTION_CHANGED, 10);
    EXPECT_EQ(MSG_PDF_FORM, 100);
    // 13 is one of the gaps. The name of an unknown id is an empty string, not a null pointer,
    // which EXPECT_STREQ would tell apart.
    EXPECT_STREQ(MessageName(13), "");
}

TEST(MessageIds, OptionPayloadRoundTripAndMalformedValues)
{
    TOptionPayload p;
    ASSERT_TRUE(ReadOptionPayload(MakeOptionPayload(77, QStringLiteral("J")), p));
    EXPECT_EQ(p.Number, 77);
    EXPECT_EQ(p.Value, QVariant(QStringLiteral("J")));

    // A valid payload is a list of exactly two elements with a number first. These break that rule
    // in turn: no value, a bare number, one element, text in the number's place, three elements.
    for (const QVariant& bad :
         {QVariant(), QVariant(10), QVariant(QVariantList{1}), QVariant(QVariantList{QStringLiteral("x"), 1}),
          QVariant(QVariantList{1, 2, 3})})
        EXPECT_FALSE(ReadOptionPayload(bad, p)) << bad.toString().toStdString();
}

TEST(MessageIds, FlagPayloads)
{
    EXPECT_TRUE(PayloadFlag(true));
    EXPECT_TRUE(PayloadFlag(1));
    EXPECT_TRUE(PayloadFlag(QStringLiteral("J")));
    EXPECT_FALSE(PayloadFlag(false));
    EXPECT_FALSE(PayloadFlag(0));
    EXPECT_FALSE(PayloadFlag(QStringLiteral("N")));
    EXPECT_FALSE(PayloadFlag(QVariant()));
}
