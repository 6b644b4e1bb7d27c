/*
 * Exercises the message bus that hands a TZPMessage record to registered sources in registration
 * order, either to all of them or, when Target is set, to those owned by the target. The fixture
 * gives every test a fresh handler, owners that carry the sources as children, and a shared log in
 * which a called source writes its name, so the order of the log is the order of delivery. The
 * tests cover stopping a walk, changes to the list while a delivery runs, nested sends, and the
 * end of sources, owners and handler.
 */
#include "foundation/errors/TZPMessageHandler.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A handler with owners ("windows" and "modules") whose sources write their name into a log.
class MessageBusTest : public ::testing::Test
{
protected:
    // A new owner with one source registered on the bus; the source logs and runs `react` if given.
    QObject* AddOwner(const QString& name, std::function<void(TZPMessage&)> react = {})
    {
        auto owner = std::make_unique<QObject>();
        owner->setObjectName(name);
        AddSource(owner.get(), name, std::move(react));
        owners.push_back(std::move(owner));
        // The vector owns the object. The returned pointer survives growth of the vector, because
        // only the unique_ptr moves, and ends when the entry is erased.
        return owners.back().get();
    }
    TZPMessageSource* AddSource(QObject* owner, const QString& logName,
                                std::function<void(TZPMessage&)> react = {})
    {
        // The source is a child of its owner and is deleted with it, so the pointer is not kept
        // here.
        auto* source = new TZPMessageSource(owner, handler.get());
        source->SetOnMessage([this, logName, react](TZPMessage& m) {
            // The name is logged before the reaction runs, so a nested send shows up behind the
            // source that started it.
            log << logName;
            if (react) react(m);
        });
        return source;
    }
    // Dispatch works on the local record by reference; returning it lets a test see what the
    // receivers wrote into Handled, Result and Value.
    TZPMessage Send(int msg, QObject* target = nullptr, const QVariant& value = {})
    {
        TZPMessage m;
        m.Msg = msg;
        m.Target = target;
        m.Value = value;
        handler->Dispatch(m);
        return m;
    }

    // Declared before the owners and therefore destroyed after them: at the end of a test the
    // sources go while their handler still exists.
    std::unique_ptr<TZPMessageHandler> handler = std::make_unique<TZPMessageHandler>();
    std::vector<std::unique_ptr<QObject>> owners;
    QStringList log;
};

TEST_F(MessageBusTest, DeliversToEverySourceInRegistrationOrder)
{
    AddOwner("MM");
    QObject* kunde = AddOwner("FOKunde");
    AddOwner("DMKunde");
    AddSource(kunde, "FOKunde.second");

    const TZPMessage m = Send(8);

    // The second source of FOKunde comes last, since the order follows registration and is not
    // grouped by owner.
    EXPECT_EQ(log, QStringList({"MM", "FOKunde", "DMKunde", "FOKunde.second"}));
    EXPECT_FALSE(m.Handled);
}

TEST_F(MessageBusTest, TargetedRecordReachesOnlyTheSourcesOfItsTarget)
{
    AddOwner("MM");
    QObject* window = AddOwner("FOObjekt");
    AddOwner("FOKunde");
    AddSource(window, "FOObjekt.second");

    Send(11, window);

    EXPECT_EQ(log, QStringList({"FOObjekt", "FOObjekt.second"}));
}

TEST_F(MessageBusTest, TargetWithoutSourceGetsNothingAndTheRecordComesBackUnchanged)
{
    AddOwner("MM", [](TZPMessage& m) { m.Value = 99; });
    QObject silentWindow;

    // The target has no source on the bus. The record must not fall back to a delivery to
    // everyone, or MM would turn the 5 into 99.
    const TZPMessage m = Send(7, &silentWindow, 5);

    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(m.Handled);
    EXPECT_EQ(m.Value, QVariant(5));
    EXPECT_EQ(m.Result, 0);
}

TEST_F(MessageBusTest, HandledStopsTheWalkAndTheAnswerReachesTheSender)
{
    QObject* sender = AddOwner("Sender");
    AddOwner("Answerer", [](TZPMessage& m) {
        m.Value = QStringLiteral("4711");
        m.Result = 1;
        m.Handled = true;
    });
    AddOwner("After");

    TZPMessage m;
    m.Msg = 52;
    m.Sender = sender;
    m.Handled = true; // cleared by the dispatch
    handler->Dispatch(m);

    // The sender's own source is called too; only "After" is cut off, because it was registered
    // behind the source that set Handled.
    EXPECT_EQ(log, QStringList({"Sender", "Answerer"}));
    EXPECT_TRUE(m.Handled);
    EXPECT_EQ(m.Result, 1);
    EXPECT_EQ(m.Value, QVariant(QStringLiteral("4711")));
}

TEST_F(MessageBusTest, HandledStopsATargetedWalkToo)
{
    QObject* window = AddOwner("W1", [](TZPMessage& m) { m.Handled = true; });
    AddSource(window, "W2");

    Send(6, window);

    EXPECT_EQ(log, QStringList({"W1"}));
}

TEST_F(MessageBusTest, SourceWithoutEventIsSkipped)
{
    AddOwner("A");
    QObject quiet;
    new TZPMessageSource(&quiet, handler.get());
    AddOwner("B");

    Send(1);

    EXPECT_EQ(log, QStringList({"A", "B"}));
    // A source without an event still takes an entry, so A, the quiet one and B make 3.
    EXPECT_EQ(handler->SourceCount(), 3);
}

TEST_F(MessageBusTest, SettingTheSameHandlerTwiceKeepsOneEntry)
{
    QObject* owner = AddOwner("A");
    auto* source = owner->findChild<TZPMessageSource*>();
    // The constructor has already registered the source with this handler, so both calls repeat an
    // existing registration.
    source->SetMessageHandler(handler.get());
    source->SetMessageHandler(handler.get());

    Send(1);

    EXPECT_EQ(handler->SourceCount(), 1);
    EXPECT_EQ(log, QStringList({"A"}));
}

TEST_F(MessageBusTest, MovingToAnotherHandlerAppendsThereAndLeavesTheFirst)
{
    QObject* a = AddOwner("A");
    AddOwner("B");
    TZPMessageHandler other;
    a->findChild<TZPMessageSource*>()->SetMessageHandler(&other);

    Send(1);
    TZPMessage m;
    other.Dispatch(m);

    EXPECT_EQ(log, QStringList({"B", "A"}));
    EXPECT_EQ(handler->SourceCount(), 1);
    EXPECT_EQ(other.SourceCount(), 1);
}

TEST_F(MessageBusTest, DestroyedSourceOrOwnerLeavesTheList)
{
    AddOwner("A");
    QObject* b = AddOwner("B");
    AddOwner("C");
    // Two ways out are covered: B loses its source but lives on as an owner, while A goes together
    // with its source.
    delete b->findChild<TZPMessageSource*>();
    owners.erase(owners.begin()); // A with its source

    Send(1);

    EXPECT_EQ(log, QStringList({"C"}));
    EXPECT_EQ(handler->SourceCount(), 1);
}

TEST_F(MessageBusTest, FreeingTheHandlerLeavesEverySourceWithoutHandler)
{
    QObject* a = AddOwner("A");
    QObject* b = AddOwner("B");

    // The owners outlive the handler here, so their sources must have forgotten it before the
    // fixture destroys them.
    handler.reset();

    EXPECT_EQ(a->findChild<TZPMessageSource*>()->MessageHandler(), nullptr);
    EXPECT_EQ(b->findChild<TZPMessageSource*>()->MessageHandler(), nullptr);
}

TEST_F(MessageBusTest, BroadcastCarriesOnlyTheId)
{
    TZPMessage seen;
    // Broadcast takes only an id and builds the record itself, so the receiver has to copy it for
    // the checks below.
    AddOwner("MF", [&seen](TZPMessage& m) { seen = m; });

    handler->Broadcast(2);

    EXPECT_EQ(seen.Msg, 2);
    EXPECT_EQ(seen.Result, 0);
    EXPECT_EQ(seen.Sender, nullptr);
    EXPECT_EQ(seen.Target, nullptr);
    EXPECT_EQ(seen.Data, nullptr);
    EXPECT_EQ(seen.Receiver, nullptr);
    // A QVariant holding nullptr is valid and null, while a default-built one is null but invalid;
    // only both checks together tell them apart.
    EXPECT_TRUE(seen.Value.isValid() && seen.Value.isNull()); // Null, not unassigned
    EXPECT_FALSE(seen.Handled);
}

// A receiver that frees windows while the delivery runs: the freed ones are not called, nobody else is
// skipped or called twice, and the list is tidy afterwards.
TEST_F(MessageBusTest, SourcesFreedDuringADeliveryAreSkippedSafely)
{
    QObject* a = nullptr;
    QObject* c = nullptr;
    // The lambda refers to a and c, which are filled in after it is created but before the first
    // send. In the second send it finds no owner left to remove.
    AddOwner("Closer", [&](TZPMessage&) {
        std::erase_if(owners, [&](const auto& o) { return o.get() == a || o.get() == c; });
    });
    a = AddOwner("A");
    AddOwner("B");
    c = AddOwner("C");
    AddOwner("D");

    Send(7);
    EXPECT_EQ(log, QStringList({"Closer", "B", "D"}));
    EXPECT_EQ(handler->SourceCount(), 3);

    log.clear();
    Send(7);
    EXPECT_EQ(log, QStringList({"Closer", "B", "D"}));
}

TEST_F(MessageBusTest, ReceiverThatFreesEarlierSourcesDoesNotDisturbTheWalk)
{
    AddOwner("A");
    AddOwner("B");
    // With A and B gone, Closer moves from index 2 to 0 and Later from 3 to 1. A walk that simply
    // went on to index 3 would miss Later.
    AddOwner("Closer", [&](TZPMessage&) { owners.erase(owners.begin(), owners.begin() + 2); });
    AddOwner("Later");

    Send(7);

    EXPECT_EQ(log, QStringList({"A", "B", "Closer", "Later"}));
    EXPECT_EQ(handler->SourceCount(), 2);
}

TEST_F(MessageBusTest, SourceRegisteredDuringADeliveryGetsOnlyLaterRecords)
{
    QObject lateOwner;
    bool added = false;
    AddOwner("Opener", [&](TZPMessage&) {
        // The flag keeps the second send from adding another source, which would otherwise pile up
        // with every delivery.
        if (!added) AddSource(&lateOwner, "Late");
        added = true;
    });
    AddOwner("B");

    Send(44);
    EXPECT_EQ(log, QStringList({"Opener", "B"}));

    log.clear();
    Send(44);
    EXPECT_EQ(log, QStringList({"Opener", "B", "Late"}));
}

TEST_F(MessageBusTest, TargetedDeliveryStaysSafeWhenTheTargetsSourcesChange)
{
    TZPMessageSource* second = nullptr;
    QObject* window = nullptr;
    // Each delivery adds one more "Added" source, which is called only from the next delivery on.
    // That is why the second log shows the name once although two such sources exist by then.
    window = AddOwner("First", [&](TZPMessage&) {
        delete second;
        second = nullptr;
        AddSource(window, "Added");
    });
    second = AddSource(window, "Second");
    AddSource(window, "Third");

    Send(11, window);
    EXPECT_EQ(log, QStringList({"First", "Third"}));

    log.clear();
    Send(11, window);
    EXPECT_EQ(log, QStringList({"First", "Third", "Added"}));
}

TEST_F(MessageBusTest, OwnerThatLostAllItsSourcesGetsNothing)
{
    QObject* window = AddOwner("W");
    AddOwner("Other");
    delete window->findChild<TZPMessageSource*>();

    Send(11, window);

    // The window object still exists, but an emptied source list means no delivery, not a delivery
    // to Other.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(MessageBusTest, NestedSendInsideADeliveryWalksTheWholeList)
{
    AddOwner("A", [&](TZPMessage& m) {
        // The check on 15 ends the recursion: the nested record carries 8 and does not send again.
        if (m.Msg == 15) Send(8);
    });
    AddOwner("B");

    Send(15);

    // Record 15 reaches A, whose nested 8 then runs through A and B completely, before 15 goes on
    // to B.
    EXPECT_EQ(log, QStringList({"A", "A", "B", "B"}));
}

// The receiver interface travels with the record; the window opened on the sender's behalf answers
// through it.
TEST_F(MessageBusTest, ActionReceiverTravelsWithTheRecord)
{
    struct Picker : IActionReceiver
    {
        QObject self;
        QVariantList actions;
        void ReceiveAction(int action, const QVariant& value, QVariant& result) override
        {
            // The value arrives as one QVariant and is appended as one element, so the list
            // argument stays nested and the action leaves two entries.
            actions << action << value;
            result = 1;
        }
        QObject* GetReceiverOwner() override { return &self; }
    } picker;
    AddOwner("MF", [](TZPMessage& m) {
        QVariant result;
        m.Receiver->ReceiveAction(72, QVariantList{3, 17}, result);
        m.Result = result.toInt();
    });

    TZPMessage m;
    m.Msg = 69;
    m.Receiver = &picker;
    handler->Dispatch(m);

    EXPECT_EQ(m.Result, 1);
    EXPECT_EQ(picker.actions, QVariantList({72, QVariantList{3, 17}}));
    EXPECT_EQ(picker.GetReceiverOwner(), &picker.self);
}

} // namespace
