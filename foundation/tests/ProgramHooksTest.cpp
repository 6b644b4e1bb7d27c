/*
 * Tests the program-wide message hook and the global busy switch. A message goes from the send
 * functions through the installed handler to the sources registered with it, and the value comes
 * back to the sender, possibly replaced by a receiver. Handler and busy flag are global state, so
 * the tests set what they need and clear it again.
 */
#include "foundation/errors/GlobalBusy.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"

#include <gtest/gtest.h>

TEST(ProgramMessages, WithoutMessageModuleNothingIsSent)
{
    SetProgramMessageHandler(nullptr);
    // With no handler the value passed in comes back unchanged.
    EXPECT_EQ(SendProgramMessage(MSG_MODIFIED, 1, nullptr), QVariant(1));
}

TEST(ProgramMessages, SendReachesEverySourceWithTheSenderAndReturnsTheAnswer)
{
    TZPMessageHandler handler;
    SetProgramMessageHandler(&handler);
    QObject module;
    QObject window;
    TZPMessageSource first(&module, &handler);
    TZPMessageSource second(&window, &handler);
    QList<QObject*> senders;
    first.SetOnMessage([&](TZPMessage& m) { senders << m.Sender; });
    second.SetOnMessage([&](TZPMessage& m) {
        senders << m.Sender;
        m.Value = QStringLiteral("Antwort");
    });

    // The first source leaves the value alone and the second replaces it, so the reply shows the
    // change made along the way.
    EXPECT_EQ(SendProgramMessage(MSG_BUSY, 1, &module), QVariant(QStringLiteral("Antwort")));
    EXPECT_EQ(senders, (QList<QObject*>{&module, &module}));
    // Addressed to the window, only the window's source receives it.
    senders.clear();
    EXPECT_EQ(SendProgramMessageTo(MSG_BUSY, 1, &window, &module), QVariant(QStringLiteral("Antwort")));
    EXPECT_EQ(senders, (QList<QObject*>{&module}));
    first.SetOnMessage([&](TZPMessage&) { senders << nullptr; });
    senders.clear();
    // Now the module is the receiver and the window the sender. Had the second source been reached
    // too, it would have added the window to the list.
    SendProgramMessageTo(MSG_BUSY, 1, &module, &window);
    EXPECT_EQ(senders, (QList<QObject*>{nullptr}));
    // The handler is a local object, so it is uninstalled before it goes out of scope.
    SetProgramMessageHandler(nullptr);
}

TEST(ProgramMessages, AFreedHandlerIsForgotten)
{
    auto* handler = new TZPMessageHandler;
    SetProgramMessageHandler(handler);
    delete handler;
    EXPECT_EQ(ProgramMessageHandler(), nullptr);
}

TEST(GlobalBusy, Switch)
{
    SetGlobalBusy(true);
    EXPECT_TRUE(IsGlobalBusy());
    SetGlobalBusy(false);
    EXPECT_FALSE(IsGlobalBusy());
}
